// The album flow's state: the album table's centre and its neighbours, the
// positions kept for the other views, the neighbour preparation counter, the
// previous tap on the bottom band and the album whose info panel is rendered.
// The centre index itself (FlowCentre), the held buttons and the info panel's
// scrolling are in ViewState; the finger's state is the KineticState.
#pragma once
#include <cstdint>

#include "library/album_table.h"
#include "views/flow_direction.h"
#include "views/view_state.h"

// The centre's six neighbours: the albums 1, 2, 3 places before it (towards the
// left side) and after it (towards the right side).
enum FlowNeighbourSlot : int32_t {
  FlowPrev = 0,
  FlowPrev2 = 1,
  FlowPrev3 = 2,
  FlowNext = 3,
  FlowNext2 = 4,
  FlowNext3 = 5,
  FlowNeighbourCount = 6
};
// The slot distance (1 ... 3) places towards side (0 left: before, 1 right: after).
constexpr FlowNeighbourSlot FlowNeighbourOn(int32_t side, int32_t distance) {
  return static_cast<FlowNeighbourSlot>(side * 3 + distance - 1);
}

// A step animation under way: the window's FlowStepTimer runs its rounds, so
// that input is taken between them.
struct FlowStepRun {
  FlowDirection way = FlowNone;  // FlowNone: no step under way
  bool fast = false;
  int32_t round = 0;                 // the next round, 0 ... 4
  int32_t centre = 0, arriving = 0;  // table indices
  int32_t centreX = 0, arrivingX = 0;
  int32_t centreStep = 0, arrivingStep = 0;  // x moved per round
};

struct AlbumFlowState {
  bool AlbumFlowReady = false;  // the table has been asked for at least once
  // The folders of a table asked for (a new play queue, a resume) and not built
  // yet: it is built when the album flow first needs it.
  bool albumTableDue = false;
  AlbumFolders dueFolders;
  int32_t FlowNeighbours[FlowNeighbourCount] = {};  // table indices, 0 = none
  int32_t FlowPosition = 0;         // FlowCentre - 1, the 0-based position the other views use
  int32_t PlayingFlowPosition = 0;  // the position of the album the now-playing view belongs to
  int32_t FlowMinY = 0;             // the smallest y a cover may take
  uint8_t FlowPrepareCount = 0;     // FlowPrepareTimer ticks run since the view was entered
  // A fast step left the new centre cover turned (the way it stepped) and no
  // settle has straightened it yet.
  FlowDirection turnedCentre = FlowNone;
  TapMemory lastTap;  // the previous tap on the bottom band, for double taps
  // The position of the album whose panel FlowInfoPanel holds; -1 none.
  int32_t FlowPanelAlbum = -1;
  FlowStepRun step;
};

AlbumFlowState& AlbumFlow();
void ResetAlbumFlowState();

// The current album table (null before the first BuildAlbumFlow; a table asked
// for and not built yet is built here), its number of albums (0 without a table)
// and one of its entries: index 0 (no album) for an index outside the table.
AlbumTable* FlowTable();
int32_t AlbumCount();
AlbumEntry& FlowEntry(int32_t index);
// The centre album's entry.
AlbumEntry& FlowCentreEntry();

// Centre = index clamped to 1 ... AlbumCount, the six neighbours from it.
void SetFlowCentre(int32_t index);
// FlowPosition = the position of the playing track's folder; unchanged when no
// album is that folder.
void FindPlayingAlbum();
