// The folder and track list screens in the view table: the list under the
// finger, its pressed row following the finger, its glide, and its frame with
// the row highlights laid over it.
#include "app/dispatch_targets.h"
#include "app/touch_glide.h"
#include "app/view_entries.h"
#include "gfx/program_screen.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/view_state.h"

namespace {

void ScrollList(int32_t delta) { ScrollBy(ScrollArea::List, delta); }

Glider ListArea() {
  ListScreenState& in = ListScreen();
  return {&in.ListScroll, in.ListMinOffset, &in.ListBounce, ScrollList};
}

// A tapped track row starts its track.
void TrackListRelease(int x, int y) {
  const int32_t started = TrackListTouchUp(x, y);
  if (started >= 0) Dispatch().StartFromBrowseList(started);
}

// A pressed row follows the finger within the tap tolerance.
void FollowRow(KineticState& k, HighlightBox& box, HighlightBox (*rowBox)(int32_t y)) {
  if (!box.on) return;
  if (!NearTouchDown(k.touchX, k.touchY)) {
    box.on = false;
    return;
  }
  box = rowBox(k.touchY);
}

void FollowFolderRow(KineticState& k) { FollowRow(k, ListScreen().FolderHighlightBox, FolderRowBox); }
void FollowTrackRow(KineticState& k) { FollowRow(k, ListScreen().RowHighlightBox, TrackRowBox); }

void ListGlide(KineticState& k) {
  if (k.dragging) return;
  GlideVertical(ListArea());
}

// The list screens stand on white, the first showing's fade-in included; an
// animation frame lays the pressed rows over them.
void DrawList(ViewDrawing drawing) {
  ClearBackBuffer(Screen().display, 0xFF);
  DrawListView();
  if (drawing == ViewDrawing::AnimationFrame) DrawListHighlights();
}

// What both list screens share: the list, its glide and the frame.
ViewEntry ListEntry() {
  ViewEntry e;
  e.area = ListArea;
  e.clearPresses = ListClearPresses;
  e.glide = ListGlide;
  e.draw = DrawList;
  return e;
}

}  // namespace

ViewEntry FolderViewEntry() {
  ViewEntry e = ListEntry();
  e.touchDown = FolderTouchDown;
  e.touchUp = FolderTouchUp;
  e.gestures = FollowFolderRow;
  return e;
}

ViewEntry TrackListViewEntry() {
  ViewEntry e = ListEntry();
  e.touchDown = TrackListTouchDown;
  e.touchUp = TrackListRelease;
  e.gestures = FollowTrackRow;
  return e;
}
