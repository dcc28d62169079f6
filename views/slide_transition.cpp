// The horizontal slide between two screens, drawn frame by frame on the window
// thread while the animation timer stands still.
#include <algorithm>
#include <cstdint>

#include "core/window_timers.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/now_playing.h"

namespace {

constexpr int32_t SlideGap = 4;

// Gives the x of a part drawn along with the slide: that of the screen it is tied to, or the
// standing value when it is tied to neither.
int32_t Follower(SlideFollower follows, int32_t x1, int32_t x2, int32_t standing) {
  if (follows == SlideWithFirst) return x1;
  if (follows == SlideWithSecond) return x2;
  return standing;
}

}  // namespace

void SlideTransition(const Slide& slide) {
  const Surface& first = slide.first;
  const Surface& second = slide.second;
  const SlideDirection direction = slide.direction;
  const bool fast = slide.fast;
  const int32_t y1 = slide.y1, y2 = slide.y2;
  int32_t x1 = slide.x1, x2 = slide.x2;
  ProgramScreen& screen = Screen();
  Display& display = screen.display;
  SkinState& skin = Skin();
  plat::KillTimer(display.window, AnimationTimer);
  const int32_t w = screen.layout.ScreenWidth;
  const int32_t r = fast ? w / 4 : w / 8;
  const int frames = fast ? 4 : 8;
  auto centred = [w](const Surface& s) { return s.width > 0 ? (w - s.width) / 2 : 0; };
  // An x of 0 means not given: the screen is centred, and the incoming one starts a screen width
  // and the gap further out. An empty Surface counts as starting at 0.
  if (x1 == 0) x1 = centred(first) - (direction == SlideFirstFromLeft ? w + SlideGap : 0);
  if (x2 == 0) x2 = centred(second) + (direction == SlideSecondFromRight ? w + SlideGap : 0);
  HighlightBox& box = ListScreen().RowHighlightBox;

  for (int frame = 0; frame < frames; ++frame) {
    const bool last = frame == frames - 1;
    plat::Sleep(slide.delayMs);
    BeginDraw(display);
    ClearBackBuffer(display, 0);
    bool arrived;
    if (direction == SlideSecondFromRight) {
      const int32_t u = centred(first);
      x2 -= r;
      // The steps alone fall short of the gap: on a screen 480 wide, x2 starts at 484 and eight
      // steps of 60 leave it at 4. The last frame therefore sets the end position outright.
      if (x2 <= u || last) x2 = u;
      x1 -= r;
      arrived = x2 == u;
      // Once the incoming screen has arrived, the outgoing one is left out of that frame.
      if (!arrived) BlitSurface(first, display, x1, y1, OpCopy, 32);
      BlitSurface(second, display, x2, y2, OpCopy, 32);
      if (slide.moveHighlight) {
        // Moves the list's own box in step with the first screen; the shift remains after the
        // slide.
        box.rect.left -= r;
        box.rect.right -= r;
        Brush* previous = SelectBrush(display, &skin.BlackBrush);
        FillRect(display, box.rect.left, box.rect.top, box.rect.right, box.rect.bottom, RowHighlightAlpha,
                 screen.DrawAngle);
        // The brush selected before is put back, so that the drawing after this is not done with
        // the highlight's.
        if (previous) SelectBrush(display, previous);
      }
    } else {
      const int32_t u = centred(second);
      x1 = std::min(u, x1 + r);
      x2 += r;
      arrived = x1 == u;
      if (!arrived) BlitSurface(second, display, x2, y2, OpCopy, 32);
      BlitSurface(first, display, x1, y1, OpCopy, 32);
    }
    DrawListMenu(Follower(slide.menuFollows, x1, x2, 0));
    const bool standing = slide.nowPlayingFollows == SlideStanding && direction == SlideSecondFromRight;
    // -w puts the view just off the left edge and means not drawn. Standing at 0 applies only when
    // the second screen comes in from the right.
    const int32_t nowPlayingX = Follower(slide.nowPlayingFollows, x1, x2, standing ? 0 : -w);
    if (nowPlayingX > -w) DrawNowPlaying(nowPlayingX);
    DrawStatusBar();
    EndDraw(display);
    Present(display);
    // A start position given closer to the end arrives early and needs no further frames.
    if (arrived) break;
  }
  plat::SetTimer(display.window, AnimationTimer, AnimationPeriodMs);
}
