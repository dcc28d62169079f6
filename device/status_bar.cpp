// Drawing the status bar: the black band, the texts, the icons of "system.png",
// the network-type cell of "conicon.png", the signal bars and the battery gauge;
// then the fade and the charging pulse step once per frame.
#include <algorithm>

#include "device/battery.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"

namespace {

constexpr int32_t kBandAlphaMax = 15;
constexpr int32_t kIconAlphaMax = 28;
constexpr int32_t kFullAlpha = 32;
constexpr int32_t kSignalPositions = 5;
constexpr int32_t kConnectionCells = 7;
constexpr uint8_t kFadeStep = 4;
constexpr uint8_t kPulseTop = 45;
constexpr uint8_t kPulseRestart = 3;

int32_t IconWidth(uint8_t icon) { return 2 * kSystemIcons.halfWidth[icon]; }

// System icon icon at (x, y).
void DrawSystemIcon(const Display& display, uint8_t icon, int32_t x, int32_t y, int32_t alpha) {
  if (icon >= kSystemIconCount) return;
  BlitSurface(Skin().SystemIconsImage, display, x, y, IconWidth(icon), 0, 2 * kSystemIcons.halfX[icon], 0, OpKeyed,
              alpha);
}

void Fill(Display& display, Brush& brush, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha,
          int32_t angle) {
  if (brush.kind != BrushKind) return;  // not made yet
  Brush* previous = SelectBrush(display, &brush);
  FillRect(display, x1, y1, x2, y2, alpha, angle);
  if (previous) SelectBrush(display, previous);
}

// The network-type cell, or the data-connection icon, after the operator name,
// then the signal bars and the stubs of the positions above them.
void DrawNetwork(Display& display, int32_t angle, const StatusBarState& bar, int32_t x, int32_t a) {
  SkinState& skin = Skin();
  if (bar.cellularType != 0) {
    // A type beyond the seven cells (a message can carry any byte) has no cell.
    if (bar.cellularType <= kConnectionCells) {
      const int32_t w = skin.ConnectionIconWidth;
      BlitSurface(skin.ConnectionIconsImage, display, x, 2, w, 0, (bar.cellularType - 1) * w, 0, OpKeyed, a);
    }
  } else if (bar.icons.connections != 0) {
    DrawSystemIcon(display, IconDataConnection, x, 0, a);
  }
  // At most the five positions of the gauge: a raw strength above 101 would give
  // bars over the operator name.
  const int32_t bars = std::min<int32_t>(bar.signalBars, kSignalPositions);
  for (int32_t i = 0; i < bars; ++i) Fill(display, skin.LightGreyBrush, 8 * i + 2, 20 - 4 * i, 8 * i + 8, 26, a, angle);
  for (int32_t i = bars; i < kSignalPositions; ++i)
    Fill(display, skin.LightGreyBrush, 8 * i + 2, 24, 8 * i + 8, 26, a, angle);
}

}  // namespace

void DrawStatusBar() {
  StatusBarState& bar = StatusBar();
  if (!bar.StatusBarShown && bar.StatusBarFade == 0) return;
  ProgramScreen& screen = Screen();
  Display& display = screen.display;
  SkinState& skin = Skin();
  const int32_t angle = screen.DrawAngle;
  const int32_t width = screen.layout.ScreenWidth;
  const int32_t fade = bar.StatusBarFade;
  const int32_t a = std::min(fade, kIconAlphaMax);

  Fill(display, skin.BlackBrush, 0, 0, width, StatusBarHeight, std::min(fade, kBandAlphaMax), angle);
  DrawSystemIcon(display, IconBatteryFrame, width - 42, 0, a);
  BlitSurface(skin.OperatorText, display, bar.operatorX, 2, OpKeyed, fade);
  const int32_t afterOperator = bar.operatorX + skin.OperatorText.width + 2;
  if (bar.operatorX == 2) {
    if (bar.icons.connections != 0) DrawSystemIcon(display, IconDataConnection, afterOperator, 0, a);
  } else if (bar.operatorX == 44) {
    DrawNetwork(display, angle, bar, afterOperator, a);
  }
  BlitSurface(skin.ClockText, display, width / 2 - skin.ClockText.width / 2, 1, OpKeyed, fade);

  PowerStatusRecord& power = PowerStatus();
  const int32_t percent = power.batteryPercent.load(std::memory_order_relaxed);
  if (percent <= 100) {
    const int32_t pulse = power.batteryPulse.load(std::memory_order_relaxed);
    const int32_t gaugeX = width - 36;
    skin.BatteryBrush = CurrentBatteryBrush();
    Fill(display, skin.BatteryBrush, gaugeX, 10, gaugeX + (percent + 2) * 14 / 50, 22,
         std::min({pulse, kFullAlpha, fade}), angle);
  }

  // The ring-mode icon next to the battery, the others following to the left.
  int32_t x = width - 40;
  for (uint8_t icon : {bar.icons.ringMode, bar.icons.bluetooth, bar.icons.wifi, bar.icons.headset}) {
    if (icon == 0 || icon >= kSystemIconCount) continue;
    x -= IconWidth(icon) + 4;
    DrawSystemIcon(display, icon, x, 0, a);
  }

  if (bar.StatusBarShown && bar.StatusBarFade < kFullAlpha) {
    bar.StatusBarFade = static_cast<uint8_t>(std::min<int32_t>(bar.StatusBarFade + kFadeStep, kFullAlpha));
  } else if (!bar.StatusBarShown && bar.StatusBarFade > 0) {
    bar.StatusBarFade = static_cast<uint8_t>(std::max<int32_t>(bar.StatusBarFade - kFadeStep, 0));
  }

  if (power.acStatus.load(std::memory_order_relaxed) == 1) {
    uint8_t pulse = static_cast<uint8_t>(power.batteryPulse.load(std::memory_order_relaxed) + 1);
    if (pulse > kPulseTop) pulse = kPulseRestart;
    power.batteryPulse.store(pulse, std::memory_order_relaxed);
  }
}
