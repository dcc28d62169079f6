/*
 * Scales the header column to the height its three texts need, then places the seek bar, knob and
 * repeat icon below it. Drawing, key seeks and touches have empty bodies here.
 */
#include "views/now_playing.h"

#include <algorithm>
#include <cstdint>

#include "gfx/program_screen.h"
#include "gfx/skin.h"

void DrawNowPlaying(int) {}
void SeekStep(bool, int) {}
void NowPlayingTouchDown(int, int) {}
void NowPlayingTouchUp(int, int) {}

void LayoutHeader() {
  SkinState& skin = Skin();
  LayoutMetrics& m = Screen().layout;
  const int32_t band = std::max<int32_t>(86, skin.TitleText.height + skin.AlbumText.height + skin.ArtistText.height);
  SurfaceScale(skin.HeaderBarColumn, skin.TopBarImage, 1, band, false);
  const int32_t h = skin.HeaderBarColumn.height;
  // With h = 86 and a bar picture 10 high this is 86 + 38 + 32 = 156.
  m.SeekBarY = h + (h - skin.SmallBarOnImage.height) / 2 + 32;
  m.SeekKnobY = m.SeekBarY + (skin.SmallBarOnImage.height - skin.SmallBarKnobImage.height) / 2;
  m.RepeatIconY = h + (h - skin.RepeatImage.height) / 2 + 32;
}
