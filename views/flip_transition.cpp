// The flip transition: shrink, turn away, turn in, grow; 18 frames.
#include "views/flip_transition.h"

#include <algorithm>

#include "core/window_timers.h"
#include "device/status_bar.h"
#include "gfx/flow_projection.h"
#include "gfx/pixel.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "platform/clock.h"
#include "views/album_flow.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {

constexpr int SizeSteps = 2;  // shrinking and growing frames
constexpr int TurnSteps = 7;  // turning frames on each side

FramePacingState g_pacing;

// A working copy of an image standing at y: of an image taller than the screen
// only the rows that can be seen (from -y on when y is negative, which then
// becomes 0), at most an eighth of a screen more than the screen's height.
void WorkingCopy(Surface& dst, const Surface& src, int32_t& y, const LayoutMetrics& m) {
  if (src.height <= m.ScreenHeight) {
    SurfaceCopy(dst, src, 0, 0, 0, 0, 0);
    return;
  }
  int32_t first = 0;
  if (y < 0) {
    first = int32_t(std::min(-int64_t(y), int64_t(src.height)));
    y = 0;
  }
  const int32_t rows = std::min(m.ScreenHeight + m.ScreenHeight / 8, src.height - first);
  const int32_t width = std::min(m.ScreenWidth, src.width);
  if (rows <= 0 || width <= 0) {
    SurfaceReset(dst, false);
    return;
  }
  SurfaceCopy(dst, src, width, rows, 0, first, 0);
}

struct Flip {
  Display& display;
  const LayoutMetrics& m;
  SkinState& skin;
  bool flowMode;
};

void BeginFrame(const Flip& f) {
  BeginDraw(f.display);
  ClearBackBuffer(f.display, 0);
  if (f.flowMode) DrawFlowNeighbours();
}

void EndFrame(const Flip& f, bool paced) {
  DrawStatusBar();
  if (f.flowMode) {
    DrawFlowButtons();
  } else {
    DrawHeaderPanel(0);
  }
  EndDraw(f.display);
  if (paced) {
    PresentPaced(f.display);
  } else {
    Present(f.display);
  }
}

// A shrinking or growing frame: the image scaled to w x h at y, with its reflection.
void SizeFrame(const Flip& f, const Surface& image, int32_t w, int32_t h, int32_t y, bool reflection) {
  BeginFrame(f);
  Surface& frame = f.skin.ScratchText;
  if (SurfaceHasPixels(image) && image.width > 0 && image.height > 0 && w > 0 && h > 0 &&
      SurfaceScale(frame, image, w, h, false)) {
    BlitSurface(frame, f.display, (f.m.ScreenWidth - frame.width) / 2, y, OpCopy, AlphaOpaque);
    if (reflection && SurfaceReflect(f.skin.ReflectionSurface, frame, 0)) {
      const Surface& r = f.skin.ReflectionSurface;
      BlitSurface(r, f.display, (f.m.ScreenWidth - r.width) / 2, y + frame.height, OpCopy, AlphaOpaque);
    }
  }
  EndFrame(f, false);
}

// A turning frame: the image projected onto the quad at y.
void TurnFrame(const Flip& f, const Surface& image, const FlowQuad& quad, int32_t y, bool reflection) {
  BeginFrame(f);
  Surface& frame = f.skin.ScratchText;
  const uint32_t fill = f.flowMode ? FlowFillTurned : FlowFillFlat;
  if (SurfaceProject(frame, f.display, image, quad, fill, reflection)) {
    BlitSurface(frame, f.display, (f.m.ScreenWidth - frame.width) / 2, y, f.flowMode ? OpKeyed : OpCopy, AlphaOpaque);
  }
  EndFrame(f, true);
}

FlowQuad AwayCorners(int32_t w, int32_t h, int32_t k, int direction) {
  const int32_t edge = w - k * (w / 8);
  if (direction == FlipRightEdgeAway) return {edge, 0, 0, k * (h / 32), edge, h, 0, h - k * (h / 32)};
  return {0, k * h / 32, edge, 0, 0, h - k * (h / 32), edge, h};
}

FlowQuad InCorners(int32_t w, int32_t h, int32_t k, int direction) {
  const int32_t edge = k * (w / 8);
  const int32_t top = h / 4 - (k - 1) * (h / 32), bottom = 3 * h / 4 + (k - 1) * (h / 32);
  if (direction == FlipRightEdgeAway) return {edge, top, 0, 0, edge, bottom, 0, h};
  return {0, 0, edge, top, 0, h, edge, bottom};
}

}  // namespace

FramePacingState& FramePacing() { return g_pacing; }
void ResetFramePacing() { g_pacing = FramePacingState{}; }

void PresentPaced(Display& display) {
  // A frame drawn within the same millisecond as the previous one waits the whole
  // 25 ms too: on a fast machine every frame may take less than 1 ms.
  const uint32_t since = plat::GetTickCount() - g_pacing.LastPresentTick;
  if (since <= PacedFrameMs) plat::Sleep(PacedFrameMs - since);
  // The pace runs from the start of one present to the start of the next: a
  // present that takes a few milliseconds (a desktop window's blit) must not
  // lengthen every frame by its own time.
  g_pacing.LastPresentTick = plat::GetTickCount();
  Present(display);
}

void FlipTransition(const Surface& from, const Surface& to, int32_t fromY, int32_t toY, bool fromReflection,
                    bool toReflection, int direction, bool flowMode) {
  ProgramScreen& screen = Screen();
  const Flip f{screen.display, screen.layout, Skin(), flowMode};
  plat::KillTimer(f.display.window, AnimationTimer);

  SurfaceHandle a, b;
  WorkingCopy(a, from, fromY, f.m);
  WorkingCopy(b, to, toY, f.m);

  const int32_t w = a.width, h = a.height;
  for (int k = 1; k <= SizeSteps; ++k) {
    fromY += h / 64;
    SizeFrame(f, a, w - k * (w / 32), h - k * (h / 32), fromY, fromReflection);
  }
  const int32_t w2 = w - SizeSteps * (w / 32), h2 = h - SizeSteps * (h / 32);
  for (int k = 1; k <= TurnSteps; ++k) TurnFrame(f, a, AwayCorners(w2, h2, k, direction), fromY, fromReflection);

  if (!flowMode) Views().TrackPanelShown = !Views().TrackPanelShown;

  const int32_t wb = b.width, hb = b.height;
  const int32_t wi = wb - wb / 16, hi = hb - hb / 16;
  int32_t y = toY + hb / 32;
  for (int k = 1; k <= TurnSteps; ++k) TurnFrame(f, b, InCorners(wi, hi, k, direction), y, toReflection);
  for (int k = 1; k <= SizeSteps; ++k) {
    y -= hb / 64;
    SizeFrame(f, b, wi + k * (wb / 32), hi + k * (hb / 32), y, toReflection);
  }

  plat::SetTimer(f.display.window, AnimationTimer, AnimationPeriodMs);
}
