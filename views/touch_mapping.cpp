// The rotation mapping of touch points and arrow keys: the system's display
// orientation against the angle the program draws at (0, 1 = 90 degrees,
// 4 = 270 degrees; 2 = 180 degrees counts as 0, as it does for the display).
#include <cstdint>

#include "gfx/program_screen.h"
#include "platform/keys.h"
#include "views/list_views.h"

namespace {

// The three turns between the system orientation s and the drawing angle d.
enum class Turn { None, Quarter, BackQuarter, Half };

// The display draws at 180 degrees as at 0, and the system reports its points
// at 180 degrees as at 0: a system turned upside down must not stop the album
// flow's landscape from being mapped.
int32_t Upright180(int32_t angle) { return angle == Orientation180 ? Orientation0 : angle; }

Turn TurnOf(int32_t system, int32_t draw) {
  const int32_t s = Upright180(system), d = Upright180(draw);
  if ((s == 0 && d == 1) || (s == 4 && d == 0)) return Turn::Quarter;
  if ((s == 0 && d == 4) || (s == 1 && d == 0)) return Turn::BackQuarter;
  if ((s == 1 && d == 4) || (s == 4 && d == 1)) return Turn::Half;
  return Turn::None;
}

Turn ScreenTurn() {
  const ProgramScreen& screen = Screen();
  return TurnOf(screen.SystemOrientation, screen.DrawAngle);
}

}  // namespace

void MapTouchPoint(int32_t& x, int32_t& y) {
  const LayoutMetrics& m = Screen().layout;
  const int32_t w = m.ScreenWidth, h = m.ScreenHeight;
  const int32_t px = x, py = y;
  switch (ScreenTurn()) {
    case Turn::Quarter:
      x = w - py;
      y = px;
      break;
    case Turn::BackQuarter:
      x = py;
      y = h - px;
      break;
    case Turn::Half:
      x = w - px;
      y = h - py;
      break;
    case Turn::None:
      break;
  }
}

void MapArrowKey(unsigned& key) {
  using namespace plat;
  if (key < VK_LEFT || key > VK_DOWN) return;
  // Left, up, right, down as they come out of each turn.
  static constexpr unsigned kQuarter[4] = {VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT};
  static constexpr unsigned kBackQuarter[4] = {VK_DOWN, VK_LEFT, VK_UP, VK_RIGHT};
  static constexpr unsigned kHalf[4] = {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP};
  const unsigned i = key - VK_LEFT;
  switch (ScreenTurn()) {
    case Turn::Quarter:
      key = kQuarter[i];
      break;
    case Turn::BackQuarter:
      key = kBackQuarter[i];
      break;
    case Turn::Half:
      key = kHalf[i];
      break;
    case Turn::None:
      break;
  }
}
