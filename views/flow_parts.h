// The album flow's own operations that its files share: placing and projecting
// covers, the neighbour loads, the captions, the frames of its animations and
// the settle animations.
#pragma once
#include <cstdint>

#include "gfx/flow_projection.h"

struct AlbumEntry;
struct Surface;

// Sides of a turned cover.
enum : int32_t { FlowLeftSide = 0, FlowRightSide = 1 };
constexpr int32_t FlowFullTurn = 4;  // turn steps of a side cover

// The cover the entry shows: its own once loaded, else entry 0's default cover.
const Surface& FlowCoverOf(AlbumEntry& entry);
// PlaceFlowCover for the album at a table index (index 0, no album, is never placed).
void PlaceFlowAlbum(int32_t index, int32_t steps, int32_t side);
// The entry's cover flat at full size, fill 0, with its reflection (turnSteps 0).
void ProjectFlowFlat(AlbumEntry& entry);
// The hand-over of covers loaded in the background: each of the four neighbours
// in state 1 is projected turned and goes to state 2.
void ProjectFlowNeighbours();

// The four neighbour loads of the preparation steps.
void LoadPrevAF();
void LoadNextAF();
void LoadPPAF();
void LoadNNAF();

// FlowTitleText and FlowArtistText for the centre album (its folder path while it
// is not loaded), centred.
void RenderFlowTexts();
// The captions in the bottom band, at the status bar's fade level.
void DrawFlowTexts();
// The album at a table index drawn where it stands (nothing for index 0).
void DrawFlowAlbum(int32_t index, int32_t mode);

// A frame of a step or settle animation: BeginDraw and the black back buffer;
// then, after the covers, the status bar, the buttons, the captions, EndDraw and
// the paced present.
void BeginFlowFrame();
void EndFlowFrame();

// The entry at index becomes the flat centre cover (loaded first when it is not).
void FlattenFlowCentre(int32_t index);
// Straightens the new centre cover in four frames after forward (from the right)
// or backward (from the left) steps.
void SettleFromRight();
void SettleFromLeft();

// The zoom-turn between the now-playing cover and the album flow: six frames of
// the cover turned by 15 degrees more each (increasing) or less (decreasing),
// growing from fromSize towards toSize.
enum : int { ZoomIncreasing = 0, ZoomDecreasing = 1 };
void ZoomTurn(const Surface& cover, int32_t fromSize, int32_t toSize, int direction);
