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

constexpr int32_t HighlightAlpha = 15;

void ScrollList(int32_t delta) { ScrollBy(ScrollArea::List, delta); }

Glider ListArea() {
  ListScreenState& in = ListScreen();
  return {&in.ListScroll, in.ListMinOffset, &in.ListBounce, ScrollList};
}

// A tapped track row starts its track.
void ListRelease(int x, int y) {
  const int32_t started = ListTouchUp(x, y);
  if (started >= 0) Dispatch().StartFromBrowseList(started);
}

// The list's pressed row follows the finger within the tap tolerance.
void FollowListRow(KineticState& k) {
  ListScreenState& in = ListScreen();
  const bool tracks = Views().ViewMode == TrackListView;
  HighlightBox& box = tracks ? in.RowHighlightBox : in.FolderHighlightBox;
  if (!box.on) return;
  if (!NearTouchDown(k.touchX, k.touchY)) {
    box.on = false;
    return;
  }
  box = tracks ? TrackRowBox(k.touchY) : FolderRowBox(k.touchY);
}

void ListGlide(KineticState& k) {
  if (k.dragging) return;
  GlideVertical(ListArea());
}

// The list screens stand on white, the first showing's fade-in included; an
// animation frame lays the pressed rows over them.
void DrawList(ViewDrawing drawing) {
  ProgramScreen& screen = Screen();
  Display& display = screen.display;
  ClearBackBuffer(display, 0xFF);
  DrawListView();
  if (drawing != ViewDrawing::AnimationFrame) return;
  const ListScreenState& in = ListScreen();
  if (!in.FolderHighlightBox.on && !in.RowHighlightBox.on) return;
  static Brush black{BrushKind, 0};  // black is 0 in both native formats
  Brush* previous = SelectBrush(display, &black);
  for (const HighlightBox* box : {&in.FolderHighlightBox, &in.RowHighlightBox}) {
    if (!box->on) continue;
    const Rect& r = box->rect;
    FillRect(display, r.left, r.top, r.right, r.bottom, HighlightAlpha, screen.DrawAngle);
  }
  if (previous) SelectBrush(display, previous);
}

}  // namespace

ViewEntry ListViewEntry() {
  ViewEntry e;
  e.touchDown = ListTouchDown;
  e.touchUp = ListRelease;
  e.gestures = FollowListRow;
  e.area = ListArea;
  e.clearPresses = ListClearPresses;
  e.glide = ListGlide;
  e.draw = DrawList;
  return e;
}
