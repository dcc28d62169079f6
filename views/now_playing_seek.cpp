// The key seek of the now-playing view: every key-down of Left or Right moves the
// seek target five seconds further from the playing position; the key-up (in the
// key table) hands it to the player.
#include <algorithm>

#include "core/dispatch.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "playback/playback_state.h"
#include "views/now_playing_texts.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {
constexpr int64_t SeekKeyStep = 5;  // seconds per key-down
}

void SeekStep(bool right, int n) {
  Views().SeekDragging = true;
  PlaybackState& playback = Playback();
  const int64_t duration = playback.TrackDuration;
  const int64_t step = SeekKeyStep * std::max(n, 0) + SeekKeyStep;
  int64_t target = int64_t(playback.PlaybackPosition) + (right ? step : -step);
  target = right ? std::min(target, duration) : std::max<int64_t>(target, 0);
  playback.SeekTarget = int32_t(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX));

  const SkinState& skin = Skin();
  const LayoutMetrics& m = Screen().layout;
  // Without a known duration the knob stays at the bar's start.
  int64_t offset = 0;
  if (duration > 0) offset = int64_t(playback.SeekTarget) * skin.SmallBarOnImage.width / duration;
  Views().SeekKnobX = int32_t(std::clamp<int64_t>(offset, 0, skin.SmallBarOnImage.width)) + m.SeekBarX -
                           skin.SmallBarKnobImage.width / 2;
  Dispatch().UpdateTimeTexts(playback.SeekTarget);
}
