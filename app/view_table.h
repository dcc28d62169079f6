// The views as one table: one entry per view mode, holding what the finger
// tracker and the redraw do on that view. The finger tracker (app/touch.cpp) and
// the redraw walk it; nothing else picks a view's handler by its mode. The table
// is filled with the program's functions when the hooks are installed; tests put
// their own entries in.
#pragma once
#include <array>
#include <cstdint>

#include "app/main_window.h"
#include "views/kinetic.h"

// A scrollable area of a view as the drag, the release and the glide see it:
// its offset, resting minimum and bounce flag, and how the finger moves it.
struct Glider {
  int32_t* offset = nullptr;  // null: the view shows no scrollable area now
  int32_t minimum = 0;
  bool* bounce = nullptr;
  void (*scroll)(int32_t delta) = nullptr;  // moves the content up by delta within its limits
};

struct ViewEntry {
  // The finger going down and lifting at a logical point.
  void (*touchDown)(int x, int y) = nullptr;
  void (*touchUp)(int x, int y) = nullptr;
  // What a move of a drag means besides scrolling the area: the pressed row
  // following the finger, swipes, carousel steps.
  void (*gestures)(KineticState& k) = nullptr;
  // The scrollable area the view shows now (offset null: none).
  Glider (*area)() = nullptr;
  // A release over a view without a scrollable area shown: whether the sideways
  // travel glides on (rest: the pause before the release, in ms). Null: nothing glides sideways.
  void (*releaseSideways)(KineticState& k, uint32_t rest) = nullptr;
  // The presses that every release ends.
  void (*clearPresses)() = nullptr;
  // One glide step, run after every animation frame.
  void (*glide)(KineticState& k) = nullptr;
  // The whole view drawn into the back buffer.
  void (*draw)(ViewDrawing drawing) = nullptr;
  // The keys on this view: whether Left and Right seek now (null: never), and
  // whether the key releases reach the player (a key seek ends, the action and
  // arrow keys play).
  bool (*arrowsSeek)() = nullptr;
  bool playerKeys = false;
};

// Indexed by the view mode (FolderView ... AlbumFlowView).
using ViewEntries = std::array<ViewEntry, 4>;
ViewEntries& ViewTable();
// The table of the program's own functions.
ViewEntries ProgramViewTable();
// The entry of the view shown now; null for a mode without a view.
const ViewEntry* CurrentView();
