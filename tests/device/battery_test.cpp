// The battery state and the gauge colour set from a percentage and a line status.
#include <gtest/gtest.h>

#include "core/log.h"
#include "tests/device/status_fixture.h"

namespace {

using statusbar_test::StatusScreen;

class Battery : public StatusScreen {
 protected:
  void TearDown() override {
    // `LogsBothValues` switches the shared capture on; resetting it here works even when a failed
    // ASSERT ends that test early.
    LogCaptureLines() = LogCapture{};
    StatusScreen::TearDown();
  }
};

TEST_F(Battery, ColourPulseAndLineStatusFollowThePercentageAndThePower) {
  struct Case {
    int percent, line;
    GaugeColour colour;
    uint8_t pulse, acStatus;
  };
  const Case cases[] = {
      {50, 0, BatteryNormalColour, 28, 0},    {21, 0, BatteryNormalColour, 28, 0},
      {20, 0, BatteryLowColour, 28, 0},       {0, 0, BatteryLowColour, 28, 0},
      {100, 0, BatteryNormalColour, 28, 0},   {20, 1, BatteryChargingColour, 32, 1},
      {99, 1, BatteryChargingColour, 32, 1},  {100, 1, BatteryChargingColour, 32, 2},  // full on external power
      {255, 255, BatteryNormalColour, 28, 255},  // not known (a notification's bytes)
  };
  const Display& d = Screen().display;
  for (const Case& c : cases) {
    UpdateBattery(c.percent, c.line);
    const PowerStatusRecord& p = PowerStatus();
    const std::string what = std::to_string(c.percent) + " " + std::to_string(c.line);
    EXPECT_EQ(p.batteryPercent.load(), uint8_t(c.percent)) << what;
    EXPECT_EQ(p.acStatus.load(), c.acStatus) << what;
    EXPECT_EQ(p.batteryPulse.load(), c.pulse) << what;
    EXPECT_EQ(CurrentBatteryBrush().kind, BrushKind) << what;
    // The brush holds a pixel value in the display's own format, so the expected colour goes
    // through the same conversion.
    EXPECT_EQ(CurrentBatteryBrush().colour, MakeColor(d, c.colour.r, c.colour.g, c.colour.b)) << what;
  }
}

TEST_F(Battery, LogsBothValues) {
  LogCaptureLines().on = true;
  UpdateBattery(42, 1);
  // Must stop the test on failure, since the next line indexes the first entry.
  ASSERT_EQ(LogCaptureLines().lines.size(), 1u);
  EXPECT_EQ(LogCaptureLines().lines[0], u"Battery:42 1");
}

}  // namespace
