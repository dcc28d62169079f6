// The scroll-by-delta of the folder and track list and of the now-playing track
// panel: one rule over an offset, its resting minimum, its limits and its bounce
// flag, with the finger's vertical travel.
#include <algorithm>
#include <cstdint>

#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/view_state.h"

namespace {

struct Scrolled {
  int32_t& offset;
  int32_t minimum;  // negative or 0
  int32_t low, high;
  bool& bounce;
};

Scrolled AreaOf(ScrollArea list) {
  if (list == ScrollArea::TrackPanel) {
    ViewState& v = Views();
    return {v.TrackPanelScroll, v.TrackPanelMinOffset, v.TrackPanelScrollLow, v.TrackPanelScrollHigh,
            v.TrackPanelBounce};
  }
  ListScreenState& in = ListScreen();
  return {in.ListScroll, in.ListMinOffset, in.ListScrollLow, in.ListScrollHigh, in.ListBounce};
}

}  // namespace

void ScrollBy(ScrollArea list, int32_t delta) {
  Scrolled a = AreaOf(list);
  if (a.minimum == 0) return;  // the list fits and never moves
  KineticState& k = Kinetic();
  const int64_t moved = std::max<int64_t>(a.low, std::min<int64_t>(a.high, int64_t(a.offset) - delta));
  int32_t o = static_cast<int32_t>(moved);
  if (!k.dragging && a.bounce) {
    // Springing back: back in range ends it exactly at the end it returns to.
    if ((k.distanceY > 0 && o < 0) || (k.distanceY < 0 && o > a.minimum)) {
      o = k.distanceY > 0 ? 0 : a.minimum;
      k.distanceY = 0;
      k.timeY = 0;
      a.bounce = false;
    }
  } else if (o < a.minimum || o > 0) {
    a.bounce = true;
    if (!k.dragging) k.distanceY = -k.distanceY;  // the glide turns back at the end
  } else {
    a.bounce = false;
  }
  a.offset = o;
}
