// The list screens' scroll indicator and menu bar (or quit prompt), with their fades.
#include <cstdint>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "playback/playback_state.h"
#include "views/kinetic.h"
#include "views/list_screen.h"

namespace {

constexpr int32_t IndicatorWidth = 12;
constexpr uint8_t IndicatorFadeMax = 12;
// The step must divide MenuFadeMax, because DrawListMenu stops only on exactly 0 or 32: the fade
// runs 0, 8, 16, 24, 32.
constexpr uint8_t MenuFadeStep = 8;
constexpr uint8_t MenuFadeMax = 32;
constexpr int32_t QuitPromptBarRise = 40;   // the prompt's bar starts this far above the control bar
constexpr int32_t QuitPromptTextRise = 30;  // and its text this far
enum : int32_t { MenuFramePlain = 0, MenuFramePressed = 1, MenuFrameBack = 2 };

void MenuButton(int32_t x, int32_t frame, int32_t alpha) {
  const SkinState& skin = Skin();
  const ProgramScreen& screen = Screen();
  const Rect r = MenuButtonRect(x);
  if (r.Width() <= 0) return;
  // The frames lie side by side in the image, so with 150 pixel wide buttons frame 2 is copied
  // from x 300.
  BlitSurface(skin.MenuButtonImage, screen.display, r.left, r.top, r.Width(), 0, frame * r.Width(), 0, OpKeyed,
              alpha);
}

// A label on its button, hidden (alpha 0) while the button is held.
void Label(const Surface& text, int32_t x, int32_t y, bool pressed, int32_t alpha) {
  if (!pressed) BlitSurface(text, Screen().display, x, y, OpKeyed, alpha);
}

}  // namespace

void DrawListScrollIndicator() {
  ListScreenState& in = ListScreen();
  ProgramScreen& screen = Screen();
  const uint8_t f = in.ScrollIndicatorFade;
  // ListScrollLow is the divisor below, so a zero limit must not get past this test.
  if (f > 0 && in.ScrollThumbLength != 0 && in.ListScrollLow != 0) {
    const int32_t w = screen.layout.ScreenWidth;
    // Both offsets are negative when scrolled down. At -500 of -2000 on an 800 high screen the
    // centre is 200, and a thumb 100 long covers 150 to 250. The 64-bit product keeps height times
    // offset from overflowing.
    const int32_t c = static_cast<int32_t>(int64_t(screen.layout.ScreenHeight) * in.ListScroll / in.ListScrollLow);
    const int32_t top = c - in.ScrollThumbLength / 2;
    Brush* previous = SelectBrush(screen.display, &Skin().BlackBrush);
    FillRect(screen.display, w - IndicatorWidth, top, w, top + in.ScrollThumbLength, f, screen.DrawAngle);
    if (previous) SelectBrush(screen.display, previous);
  }
  const KineticState& k = Kinetic();
  // At rest the indicator fades by one per call, so a full 12 is gone after 12 calls.
  if (!k.dragging && k.distanceY == 0) {
    if (f > 0) in.ScrollIndicatorFade = static_cast<uint8_t>(f - 1);
    return;
  }
  const int next = f + 4;
  // While the list moves the fade rises faster: 0, 4, 8, 12. Anything above 8 becomes 12, so 7
  // goes straight there.
  in.ScrollIndicatorFade = static_cast<uint8_t>(next > 8 ? IndicatorFadeMax : next);
}

void DrawListMenu(int32_t x) {
  ListScreenState& in = ListScreen();
  const ProgramScreen& screen = Screen();
  const LayoutMetrics& m = screen.layout;
  const SkinState& skin = Skin();
  const Display& display = screen.display;
  // A bar moved fully off to the left returns before the fade, which then stays as it was.
  if (x <= -m.ScreenWidth) return;
  if (!in.MenuShown && in.MenuFade == 0) return;
  const int32_t a = in.MenuFade;
  if (in.QuitPromptShown) {
    // The prompt ignores x, and its buttons and text are drawn at 32; only the bar behind them
    // follows the fade.
    BlitColumn(skin.MenuBarColumn, display, 0, m.ControlBarTop - QuitPromptBarRise, m.ScreenWidth, 0, OpBlend, a);
    MenuButton(m.QuitOkButtonX, in.okPressed ? MenuFramePressed : MenuFramePlain, 32);
    MenuButton(m.QuitCancelButtonX, in.cancelPressed ? MenuFramePressed : MenuFramePlain, 32);
    Label(skin.OkLabelText, m.OkLabelX, m.OkLabelY, in.okPressed, 32);
    Label(skin.CancelLabelText, m.CancelLabelX, m.CancelLabelY, in.cancelPressed, 32);
    // The question and its mark, centred as a pair.
    const int32_t promptX = (m.ScreenWidth - skin.QuitPromptText.width - skin.QuitMarkText.width) / 2;
    const int32_t promptY = m.ControlBarTop - QuitPromptTextRise;
    BlitSurface(skin.QuitPromptText, display, promptX, promptY, OpKeyed, 32);
    BlitSurface(skin.QuitMarkText, display, promptX + skin.QuitPromptText.width, promptY, OpKeyed, 32);
  } else {
    BlitColumn(skin.MenuBarColumn, display, x, m.ControlBarTop, m.ScreenWidth, 0, OpBlend, a);
    MenuButton(x + m.MenuLeftButtonX, in.backPressed ? MenuFramePressed : MenuFrameBack, a);
    // MenuTouchDown makes the same test, so the middle button takes no press while no track is
    // loaded.
    if (Playback().TrackLoaded) {
      MenuButton(x + m.MenuMiddleButtonX, in.nowPlayingPressed ? MenuFramePressed : MenuFramePlain, a);
      Label(skin.NowPlayingLabelText, x + m.NowPlayingLabelX, m.NowPlayingLabelY, in.nowPlayingPressed, a);
    }
    MenuButton(x + m.MenuRightButtonX, in.quitPressed ? MenuFramePressed : MenuFramePlain, a);
    Label(skin.QuitLabelText, x + m.QuitLabelX, m.QuitLabelY, in.quitPressed, a);
  }
  // The fade moves after drawing, so the first call with MenuShown set and a fade of 0 draws at
  // alpha 0.
  if (in.MenuShown && in.MenuFade != MenuFadeMax) in.MenuFade = static_cast<uint8_t>(in.MenuFade + MenuFadeStep);
  if (!in.MenuShown && in.MenuFade != 0) in.MenuFade = static_cast<uint8_t>(in.MenuFade - MenuFadeStep);
}

Rect MenuButtonRect(int32_t left) {
  const SkinState& skin = Skin();
  // The width comes from the skin and not from the image, which holds several frames in a row.
  return RectSized(left, Screen().layout.MenuButtonTop, skin.MenuButtonWidth, skin.MenuButtonImage.height);
}
