// Drawing the status bar: where the icons, texts, signal bars and battery gauge
// stand, the fade, and the charging pulse.
#include <gtest/gtest.h>

#include <vector>

#include "tests/device/status_fixture.h"

namespace {

using statusbar_test::CellColour;
using statusbar_test::kIconColours;
using statusbar_test::StatusScreen;

class StatusBarDraw : public StatusScreen {
 protected:
  void Settled() { StatusBar().StatusBarFade = 32; }
  // Icon icon spans [x, x + width) of every row 0..31, with nothing just left of it.
  void ExpectIcon(int icon, int x) {
    const uint16_t c = OverBlack(kIconColours[icon], 28);
    const int w = 2 * kSystemIcons.halfWidth[icon];
    EXPECT_EQ(At(x, 1), c) << "icon " << icon << " at " << x;
    EXPECT_EQ(At(x + w - 1, 31), c) << "icon " << icon;
    EXPECT_NE(At(x - 1, 16), c) << "icon " << icon;
    if (x + w < width_) {
      EXPECT_NE(At(x + w, 16), c) << "icon " << icon;
    }
  }
  void ExpectNoIcon(int icon) {
    const uint16_t c = OverBlack(kIconColours[icon], 28);
    for (int x = 0; x < width_; ++x) ASSERT_NE(At(x, 16), c) << "icon " << icon << " at " << x;
  }
};

TEST_F(StatusBarDraw, RightHandIconsStandLeftOfTheBatteryInTheirOrderAtEveryWidth) {
  for (int w : {480, 1080}) {
    Open(w);
    statusbar_test::SystemIcons(Skin().SystemIconsImage);
    Settled();
    StatusIcons& icons = StatusBar().icons;
    icons = StatusIcons{IconRingMode1, IconBluetooth, IconWifi, IconHeadset, 0};
    Frame();
    ExpectIcon(IconBatteryFrame, w - 42);
    ExpectIcon(IconRingMode1, w - 40 - 40);        // 36 wide, 4 apart
    ExpectIcon(IconBluetooth, w - 80 - 30);        // 26 wide
    ExpectIcon(IconWifi, w - 110 - 46);            // 42 wide
    ExpectIcon(IconHeadset, w - 156 - 38);         // 34 wide
    EXPECT_EQ(At(w - 195, 16), 0) << "nothing further left";

    // Without ring mode and Wi-Fi the others close up to the battery.
    icons = StatusIcons{0, IconBluetooth, 0, IconHeadset, 0};
    Frame();
    ExpectIcon(IconBluetooth, w - 40 - 30);
    ExpectIcon(IconHeadset, w - 70 - 38);
    ExpectNoIcon(IconRingMode1);
    ExpectNoIcon(IconWifi);
  }
}

TEST_F(StatusBarDraw, RingModeIconFollowsItsValue) {
  statusbar_test::SystemIcons(Skin().SystemIconsImage);
  Settled();
  for (uint8_t icon : {IconRingOther, IconRingMode0, IconRingMode1}) {
    StatusBar().icons.ringMode = icon;
    Frame();
    ExpectIcon(icon, 480 - 80);
  }
}

TEST_F(StatusBarDraw, OperatorNetworkCellAndDataIconFollowTheOperatorText) {
  SkinState& k = Skin();
  statusbar_test::SystemIcons(k.SystemIconsImage);
  statusbar_test::ConnectionIcons(k);
  statusbar_test::Solid(k.OperatorText, 50, 20, 0x07E0);
  Settled();
  StatusBarState& bar = StatusBar();
  bar.operatorX = 44;
  bar.cellularType = 3;
  bar.icons.connections = IconDataConnection;
  Frame();
  EXPECT_EQ(At(45, 2), 0x07E0);  // the text at (44, 2), its key transparent
  EXPECT_EQ(At(44, 2), 0);
  EXPECT_EQ(At(93, 21), 0x07E0);
  // Cell 2 of the network types at (44 + 50 + 2, 2); the type wins over the data icon.
  const uint16_t cell = OverBlack(CellColour(2), 28);
  EXPECT_EQ(At(96, 2), cell);
  EXPECT_EQ(At(105, 29), cell);
  EXPECT_NE(At(106, 10), cell);
  EXPECT_NE(At(96, 1), cell);
  ExpectNoIcon(IconDataConnection);

  // A type beyond the seven cells draws no cell (nothing read past the picture).
  bar.cellularType = 9;
  Frame();
  for (int x = 96; x < 140; ++x) ASSERT_EQ(At(x, 10), 0) << x;

  // No type: the data icon at y 0.
  bar.cellularType = 0;
  Frame();
  ExpectIcon(IconDataConnection, 96);

  // Without an operator name (x 2) the data icon follows the text, and no signal bars.
  bar.operatorX = 2;
  bar.signalBars = 5;
  Frame();
  ExpectIcon(IconDataConnection, 2 + 50 + 2);
  for (int x = 0; x < 44; ++x) ASSERT_EQ(At(x, 25), 0) << x;
}

TEST_F(StatusBarDraw, SignalBarsAndStubs) {
  const uint16_t grey = FilledOverBlack(Skin().LightGreyBrush.colour, 28);
  Settled();
  StatusBarState& bar = StatusBar();
  bar.operatorX = 44;
  struct Case {
    uint8_t bars;
    int full;  // bars drawn in full; the rest of the five are stubs
  };
  // 100 / 17 = 5 bars; 50 / 17 = 2 bars and 3 stubs; a raw strength above 101
  // gives more than five, still drawn as five.
  for (const Case c : {Case{5, 5}, Case{2, 2}, Case{0, 0}, Case{15, 5}}) {
    bar.signalBars = c.bars;
    Frame();
    for (int i = 0; i < 5; ++i) {
      const int top = i < c.full ? 20 - 4 * i : 24;
      EXPECT_EQ(At(8 * i + 2, top), grey) << int(c.bars) << " bar " << i;
      EXPECT_EQ(At(8 * i + 7, 25), grey) << int(c.bars) << " bar " << i;
      EXPECT_EQ(At(8 * i + 2, top - 1), 0) << int(c.bars) << " bar " << i;
      EXPECT_EQ(At(8 * i + 8, 25), 0) << int(c.bars) << " bar " << i;
      EXPECT_EQ(At(8 * i + 1, 25), 0) << int(c.bars) << " bar " << i;
      EXPECT_EQ(At(8 * i + 2, 26), 0) << int(c.bars) << " bar " << i;
    }
    EXPECT_EQ(At(42, 25), 0) << "no sixth position";
  }
}

TEST_F(StatusBarDraw, ClockIsCentred) {
  for (int w : {480, 1080}) {
    Open(w);
    statusbar_test::Solid(Skin().ClockText, 60, 24, 0xFFFF);
    Settled();
    Frame();
    const int x = w / 2 - 30;
    EXPECT_EQ(At(x + 1, 1), 0xFFFF) << w;
    EXPECT_EQ(At(x + 59, 24), 0xFFFF) << w;
    EXPECT_EQ(At(x - 1, 10), 0) << w;
    EXPECT_EQ(At(x + 60, 10), 0) << w;
    EXPECT_EQ(At(x + 1, 0), 0) << w;
  }
}

TEST_F(StatusBarDraw, GaugeLengthFollowsThePercentageAndAnUnknownOneDrawsNone) {
  const uint16_t green = MakeColor(Screen().display, 0, 230, 20);
  struct Case {
    int percent;
    int length;  // (percent + 2) x 14 / 50
  };
  for (int w : {480, 1080}) {
    Open(w);
    Settled();
    for (const Case c : {Case{0, 0}, Case{50, 14}, Case{100, 28}, Case{20, 6}}) {
      UpdateBattery(c.percent, 1);  // external power: full opacity at first
      Frame();
      const int gx = w - 36;
      for (int x = gx - 2; x < gx + 32; ++x) {
        const bool inside = x >= gx && x < gx + c.length;
        ASSERT_EQ(At(x, 10) == green, inside) << w << " " << c.percent << "% x " << x;
        ASSERT_EQ(At(x, 21) == green, inside) << w << " " << c.percent << "% x " << x;
      }
      EXPECT_NE(At(gx, 9), green);
      EXPECT_NE(At(gx, 22), green);
    }
    UpdateBattery(255, 255);
    Frame();
    for (int x = w - 40; x < w; ++x) ASSERT_EQ(At(x, 15), 0) << x;
  }
}

TEST_F(StatusBarDraw, FadesInWhileShownAndOutWhileHidden) {
  statusbar_test::Solid(Skin().ClockText, 60, 24, 0xF800);
  StatusBarState& bar = StatusBar();
  // Hidden and faded out: nothing is drawn, the fade stays.
  bar.StatusBarShown = 0;
  bar.StatusBarFade = 0;
  Frame(0xFF);
  for (int x = 0; x < 480; x += 7) ASSERT_EQ(At(x, 5), 0xFFFF) << x;
  EXPECT_EQ(bar.StatusBarFade, 0);

  // Shown: 4 more at every frame up to 32; the band follows up to alpha 15.
  bar.StatusBarShown = 1;
  std::vector<int> fades;
  std::vector<uint16_t> band;
  for (int i = 0; i < 10; ++i) {
    Frame(0xFF);
    fades.push_back(bar.StatusBarFade);
    band.push_back(At(5, 30));
  }
  EXPECT_EQ(fades, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 32, 32}));
  EXPECT_EQ(band[0], 0xFFFF);  // drawn at fade 0
  EXPECT_NE(band[1], band[2]);
  EXPECT_NE(band[2], band[3]);  // fade 8, then 12
  EXPECT_EQ(band[4], band[9]);  // from fade 16 on the band stays at 15
  EXPECT_EQ(At(210 + 1, 1), 0xF800);  // the clock at full opacity

  // Hidden: 4 less at every frame down to 0, then nothing is drawn.
  bar.StatusBarShown = 0;
  fades.clear();
  for (int i = 0; i < 9; ++i) {
    Frame(0xFF);
    fades.push_back(bar.StatusBarFade);
  }
  EXPECT_EQ(fades, (std::vector<int>{28, 24, 20, 16, 12, 8, 4, 0, 0}));
  EXPECT_EQ(At(211, 1), 0xFFFF);
}

TEST_F(StatusBarDraw, GaugePulsesWhileChargingAndStaysLitWhenFullOrOnBattery) {
  Settled();
  const int gx = 480 - 36;
  UpdateBattery(50, 1);
  std::vector<int> pulse;
  std::vector<uint16_t> gauge;
  for (int frame = 0; frame < 50; ++frame) {
    Frame();
    gauge.push_back(At(gx, 15));
    pulse.push_back(PowerStatus().batteryPulse.load());
  }
  // 32 .. 45 lit, then back to 3 and up again: dim at first, lit again 29 frames later.
  EXPECT_EQ(pulse[0], 33);
  EXPECT_EQ(pulse[12], 45);
  EXPECT_EQ(pulse[13], 3);
  EXPECT_EQ(pulse[42], 32);
  const uint16_t lit = gauge[0];
  EXPECT_EQ(lit, MakeColor(Screen().display, 0, 230, 20));
  EXPECT_EQ(gauge[13], lit);  // drawn with 45: capped at 32
  EXPECT_EQ(gauge[14], FilledOverBlack(lit, 3));
  EXPECT_EQ(gauge[15], FilledOverBlack(lit, 4));
  EXPECT_EQ(gauge[43], lit);

  // Full on external power: lit, no pulse.
  UpdateBattery(100, 1);
  for (int frame = 0; frame < 50; ++frame) {
    Frame();
    ASSERT_EQ(PowerStatus().batteryPulse.load(), 32) << frame;
    ASSERT_EQ(At(gx, 15), lit) << frame;
  }
  // On battery: 28, no pulse.
  UpdateBattery(50, 0);
  const uint16_t grey = FilledOverBlack(MakeColor(Screen().display, 230, 230, 230), 28);
  for (int frame = 0; frame < 50; ++frame) {
    Frame();
    ASSERT_EQ(PowerStatus().batteryPulse.load(), 28) << frame;
    ASSERT_EQ(At(gx, 15), grey) << frame;
  }
}

TEST_F(StatusBarDraw, FollowsTheDrawingAngleOfALandscapeScreen) {
  // A 640 x 480 panel drawn turned by 90 degrees: the bar runs along the long side.
  ResetProgramScreen();
  ProgramScreen& s = Screen();
  ASSERT_TRUE(DisplayOpenMemory(s.display, 480, 640, plat::PixelFormat::Rgb565));
  s.displayOpen = true;
  s.DrawAngle = SetOrientation(s.display, Orientation90);
  s.layout.ScreenWidth = s.display.width;
  ASSERT_EQ(s.layout.ScreenWidth, 640);
  Settled();
  UpdateBattery(100, 1);
  Frame();
  // Logical (x, y) is physical (y, 639 - x) at 90 degrees.
  const uint16_t green = MakeColor(s.display, 0, 230, 20);
  auto logical = [&](int x, int y) { return s.display.backBuffer[size_t(639 - x) * 480 + y]; };
  EXPECT_EQ(logical(640 - 36, 10), green);
  EXPECT_EQ(logical(640 - 36 + 27, 21), green);
  EXPECT_NE(logical(640 - 36 + 28, 15), green);
}

}  // namespace
