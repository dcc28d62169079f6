// The album flow's state: the album table's centre and its neighbours, the
// positions kept for the other views, the neighbour preparation counter, the
// previous tap on the bottom band and the album whose info panel is rendered.
// The centre index itself (FlowCentre), the held buttons and the info panel's
// scrolling are in ViewState; the finger's state is the KineticState.
#pragma once
#include <cstdint>

#include "views/flow_direction.h"
#include "views/view_state.h"

struct AlbumEntry;
struct AlbumTable;

struct AlbumFlowState {
  bool AlbumFlowReady = false;  // the table has been built at least once
  // The albums 1, 2, 3 places before and after the centre (table indices, 0 = none).
  int32_t FlowPrev = 0, FlowPrev2 = 0, FlowPrev3 = 0;
  int32_t FlowNext = 0, FlowNext2 = 0, FlowNext3 = 0;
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
};

AlbumFlowState& AlbumFlow();
void ResetAlbumFlowState();

// The current album table (null before the first BuildAlbumFlow), its number of
// albums (0 without a table) and one of its entries: index 0 (no album) for an
// index outside the table.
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
