// The finger tracker: touch-down, move and touch-up turned into drags that scroll
// the area under the finger, knob drags, swipes and taps, and the glide step run
// after every animation frame. What each of them means on the view shown is
// its entry of the view table.
#include "app/touch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/dispatch_targets.h"
#include "app/touch_glide.h"
#include "app/view_table.h"
#include "core/log.h"
#include "device/power.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "platform/clock.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "views/kinetic.h"
#include "views/list_views.h"
#include "views/view_state.h"

namespace {

// The volume knob follows the finger along the bar.
void VolumeDrag(const KineticState& k) {
  const LayoutMetrics& m = Screen().layout;
  if (k.touchY < m.VolumeKnobY) return;
  const int32_t width = Skin().BarOnImage.width;
  if (width <= 0) return;  // no bar picture: nothing to drag along
  const int32_t x = std::max(0, std::min(k.touchX - m.VolumeBarX, width));
  Dispatch().SetVolume(x * 100 / width);
}

// The seek knob follows the finger while it stays near the bar; the target time
// follows the knob.
void SeekDrag(const KineticState& k) {
  const LayoutMetrics& m = Screen().layout;
  const SkinState& skin = Skin();
  ViewState& v = Views();
  const int32_t h = skin.SmallBarKnobImage.height;
  if (!(m.SeekKnobY - h < k.touchY && k.touchY < m.SeekKnobY + 2 * h)) return;
  const int32_t width = skin.SmallBarOnImage.width;
  const int32_t x = std::max(0, std::min(k.touchX - m.SeekBarX, width));
  if (x != v.LastSeekDragX) {
    PlaybackState& playback = Playback();
    playback.SeekTarget = width > 0 ? static_cast<int32_t>(int64_t(x) * playback.TrackDuration / width) : 0;
    Dispatch().UpdateTimeTexts(playback.SeekTarget);
    v.LastSeekDragX = x;
  }
  v.SeekKnobX = m.SeekBarX + x - skin.SmallBarKnobImage.width / 2;
}

}  // namespace

void TouchDown(int x, int y) {
  KineticState& k = Kinetic();
  k.touchX = x;
  k.touchY = y;
  MapTouchPoint(k.touchX, k.touchY);
  if (const ViewEntry* view = CurrentView()) view->touchDown(k.touchX, k.touchY);
}

void TouchMove(int x, int y) {
  KineticState& k = Kinetic();
  ViewState& v = Views();
  k.touchX = x;
  k.touchY = y;
  MapTouchPoint(k.touchX, k.touchY);
  if (v.VolumeDragging) {
    VolumeDrag(k);
    return;
  }
  if (v.SeekDragging) {
    SeekDrag(k);
    return;
  }
  if (!k.dragging) return;

  const uint32_t now = plat::GetTickCount();
  k.lastInterval = now - k.lastTick;
  const double dY = double(k.lastY) - k.touchY;
  const double dX = double(k.lastX) - k.touchX;
  k.prevSpeedX = k.speedX;
  k.prevSpeedY = k.speedY;
  if (k.lastInterval != 0) {
    k.speedY = std::fabs(dY * 1000.0 / k.lastInterval);
    k.speedX = std::fabs(dX * 1000.0 / k.lastInterval);
  } else {
    k.speedY = k.speedX = 0;
  }
  // A reversal of direction starts the accumulation again.
  if ((dY > 0 && k.distanceY < 0) || (dY < 0 && k.distanceY > 0)) {
    k.distanceY = 0;
    k.timeY = 0;
  }
  if ((dX > 0 && k.distanceX < 0) || (dX < 0 && k.distanceX > 0)) {
    k.distanceX = 0;
    k.timeX = 0;
  }
  k.distanceY += dY;
  k.timeY += k.lastInterval;
  k.distanceX += dX;
  k.timeX += k.lastInterval;
  LogDebug(u"cTn=%d dX=%f tX=%d dY=%f tY=%d", CurrentQueueIndex(), k.distanceX, static_cast<int>(k.timeX),
           k.distanceY, static_cast<int>(k.timeY));
  k.lastTick = now;
  const ViewEntry* view = CurrentView();
  const Glider area = view ? view->area() : Glider{};
  if (area.offset) area.scroll(k.lastY - k.touchY);
  k.lastY = k.touchY;
  k.lastX = k.touchX;
  if (view) view->gestures(k);
}

void TouchUp(int x, int y) {
  RestartBacklightTimers();
  int32_t rx = x, ry = y;
  MapTouchPoint(rx, ry);
  // The view the finger was on: its release handler may show another one, and
  // it is this view's presses that end.
  const ViewEntry* view = CurrentView();
  if (!view) return;
  KineticState& k = Kinetic();

  // The glide of the view's scrollable area: a spring-back when it is past its
  // ends; no glide after a slow finger or a pause.
  const uint32_t rest = plat::GetTickCount() - k.lastTick;
  const Glider g = view->area();
  if (g.offset) {
    if (*g.bounce) {
      const int32_t s = *g.offset, m = g.minimum;
      if (s > 0) {
        k.distanceY = s;
        k.timeY = static_cast<uint32_t>(Screen().layout.ScreenHeight - s);
      } else if (s < m) {
        k.distanceY = s - m;
        k.timeY = static_cast<uint32_t>(Screen().layout.ScreenHeight + (s - m));
      } else {
        *g.bounce = false;
      }
    } else if (GlideStops(k, k.speedY, k.prevSpeedY, GlideRestMs, rest)) {
      k.distanceY = 0;
      k.timeY = 0;
    }
  } else if (view->releaseSideways) {
    view->releaseSideways(k, rest);
  }

  view->touchUp(rx, ry);
  k.dragging = 0;
  view->clearPresses();
}

void InertiaStep() {
  if (const ViewEntry* view = CurrentView()) view->glide(Kinetic());
}

void ClearDragFlag() { Kinetic().dragging = 0; }

int FlowTurnDirection() { return Kinetic().flowTurn; }
