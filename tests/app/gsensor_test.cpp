// The G-sensor on the simulated phone: turning the phone to landscape opens the
// album flow from the now-playing view when it still lies so 500 ms later, and
// turning it upright leaves it; a shake (three strong polls in a row) acts on
// ShakeAction, at most once in 1.5 s, never while the screen is dark.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "core/settings.h"
#include "device/gsensor.h"
#include "device/power.h"
#include "platform/clock.h"
#include "platform/module.h"
#include "platform/sim/gsensor.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/app/playback_fixture.h"
#include "views/view_state.h"

namespace {

struct SensorSetup {
  int shakeAction = 0;
  bool service = true;
};

bool StartWithSensor(const SensorSetup& sensor) {
  pb::LibrarySetup setup;
  setup.debugLog = true;
  setup.prepare = [sensor] {
    harness::WriteSettingDword(u"ShakeAction", sensor.shakeAction);
    plat::SimSetGSensorPresent(true, 2);
    plat::SimGSensorServiceRun(sensor.service);
    plat::SetModuleFolder(ORVANE_DEFAULT_BUILD_DIR);
    plat::SimSensorInstall();
  };
  return pb::Start(setup);
}

uint8_t Mode() { return Views().ViewMode; }

// Runs the program's loop until done() holds or 10 s of real time passed.
template <typename Done>
bool RunUntilReal(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    harness::RunFor(0);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Turn(uint32_t code) {
  ASSERT_TRUE(plat::SimTurnPhone(code));
  harness::RunFor(0);
}

class Orientation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartWithSensor({}));
    pb::Begin(0);
    harness::RunFor(2000);
    ASSERT_EQ(Mode(), NowPlayingView);
    // The service answers the program's subscription from a thread of its own, in
    // real time: the tests begin once that first report has arrived.
    ASSERT_TRUE(RunUntilReal([] { return Sensor().OrientationState != OrientationUnknown; }));
  }
  void TearDown() override { harness::Stop(); }
};

TEST_F(Orientation, LandscapeOpensTheAlbumFlowOnlyWhenItStillHoldsHalfASecondLater) {
  // The service answered the subscription with the position the phone starts in;
  // that first report was only remembered.
  EXPECT_EQ(Sensor().OrientationState, 2);

  // Turned and back within the half second: nothing happens.
  Turn(1);
  harness::RunFor(200);
  Turn(3);
  harness::RunFor(600);
  EXPECT_EQ(Mode(), NowPlayingView);

  // Turned, then upright again while the screen was dark (a report the program
  // ignored): the value no longer says landscape half a second later.
  Turn(0);
  harness::RunFor(100);
  Power().BacklightOff = 1;
  Turn(2);
  Power().BacklightOff = 0;
  harness::RunFor(600);
  EXPECT_EQ(Mode(), NowPlayingView);

  Turn(0);
  harness::RunFor(490);
  EXPECT_EQ(Mode(), NowPlayingView);
  harness::RunFor(20);
  EXPECT_EQ(Mode(), AlbumFlowView);
  EXPECT_EQ(Sensor().OrientationState, 0);

  Turn(2);
  harness::RunFor(600);
  EXPECT_EQ(Mode(), NowPlayingView);
}

TEST_F(Orientation, AZeroReportForgetsThePositionAndTheNextIsOnlyRemembered) {
  Turn(2);
  harness::RunFor(600);
  harness::Post(kGSensorMessage, 0, 0);
  harness::RunFor(0);
  EXPECT_EQ(Sensor().OrientationState, OrientationUnknown);
  Turn(0);
  harness::RunFor(1000);
  EXPECT_EQ(Mode(), NowPlayingView);
  EXPECT_EQ(Sensor().OrientationState, 0);
}

TEST_F(Orientation, ReportsWhileDarkOrInTheBackgroundAreIgnored) {
  Turn(2);
  harness::RunFor(600);
  Power().BacklightOff = 1;
  Turn(0);
  harness::RunFor(1000);
  EXPECT_EQ(Mode(), NowPlayingView);
  Power().BacklightOff = 0;

  plat::ShowWindow(harness::MainWindow(), plat::SW_MINIMIZE);
  Turn(1);
  harness::RunFor(1000);
  EXPECT_EQ(Mode(), NowPlayingView);
  EXPECT_EQ(Sensor().OrientationState, 2);
}

TEST(SensorService, WithoutTheServiceNothingIsSubscribedAndTheStartLineSaysSo) {
  ASSERT_TRUE(StartWithSensor({0, false}));
  EXPECT_EQ(Sensor().notification, 0u);
  harness::Stop();
  ASSERT_TRUE(StartWithSensor({1, true}));
  EXPECT_NE(Sensor().notification, 0u);
  EXPECT_NE(App().ShakeThread, nullptr);
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(100);
  EXPECT_TRUE(plat::SimGSensorStopRequested());
  const std::vector<std::string> lines = harness::LogMessages();
  // Subscribed, the value read then (an upright code), the library opened.
  const auto init = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    unsigned subscribed = 0, value = 0, opened = 0;
    return std::sscanf(l.c_str(), "Init GSensor %u(%u) %u", &subscribed, &value, &opened) == 3 && subscribed == 1 &&
           (value & 0xF) == 2 && opened == 1;
  });
  EXPECT_NE(init, lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Close GSensor 1 1"), lines.end());
  harness::Stop();
}

// DetectShake over sequences of angles, on the window thread with no poller.
struct ShakeCase {
  const char* name;
  std::vector<std::pair<int, int>> angles;  // readings after the start (0, 0)
  std::vector<int> results;
};

class ShakeDetection : public ::testing::TestWithParam<ShakeCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartWithSensor({0, true}));
    ASSERT_EQ(SensorOpen(), 1);
    plat::SimSetSensorAngles(0, 0);
    ReadShakeStartAngles();
    plat::Sleep(2000);  // the first shake is not close to tick 0
  }
  void TearDown() override { harness::Stop(); }
};

TEST_P(ShakeDetection, StrongPollsInARowMakeAShake) {
  std::vector<int> results;
  for (const auto& [a, b] : GetParam().angles) {
    plat::SimSetSensorAngles(a, b);
    results.push_back(DetectShake());
    plat::Sleep(100);
  }
  EXPECT_EQ(results, GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShakeDetection,
    ::testing::Values(
        ShakeCase{"OneJolt", {{90, 90}, {90, 90}, {90, 90}}, {0, 0, 0}},
        ShakeCase{"TwoStrongPolls", {{90, 90}, {0, 0}, {0, 0}, {90, 90}}, {0, 0, 0, 0}},
        ShakeCase{"ThreeStrongPolls", {{90, 90}, {0, 0}, {90, 90}}, {0, 0, 1}},
        // A move of over 200 degrees on both axes counts twice.
        ShakeCase{"OneHugeAndOneStrong", {{260, 260}, {110, 110}, {40, 40}}, {0, 1, 0}},
        // Angles past 180 count from the other side: 350 to 10 is a move of 20.
        ShakeCase{"AcrossZeroIsSmall", {{350, 350}, {10, 10}, {350, 350}}, {0, 0, 0}},
        ShakeCase{"TheWeakerAxisLimits", {{120, 10}, {0, 20}, {120, 10}}, {0, 0, 0}},
        // A second shake within 1.5 s of the last (a suppressed one counts too) is
        // ignored; a later one is a shake again.
        ShakeCase{"SecondShakeTooSoon",
                  {{90, 90}, {0, 0}, {90, 90}, {0, 0}, {90, 90}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                   {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {90, 90}, {0, 0}, {90, 90}},
                  {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<ShakeCase>& info) { return std::string(info.param.name); });

TEST(ShakeDetectionDark, NothingIsDetectedWhileTheBacklightIsOff) {
  ASSERT_TRUE(StartWithSensor({0, true}));
  ASSERT_EQ(SensorOpen(), 1);
  plat::Sleep(2000);
  Power().BacklightOff = 1;
  const int readings = plat::SimSensorReadings();
  for (int i = 0; i < 4; ++i) {
    plat::SimSetSensorAngles(i % 2 ? 0 : 90, i % 2 ? 0 : 90);
    EXPECT_EQ(DetectShake(), 0);
  }
  EXPECT_EQ(plat::SimSensorReadings(), readings);  // the sensor is not even read
  harness::Stop();
}

// The poller on the running program: a shake of the simulated phone.
struct ActionCase {
  const char* name;
  int shakeAction;
  int expectedIndex;  // the queue entry playing afterwards (-2: any other than 0)
  bool shuffleOn;
};

class ShakeAction : public ::testing::TestWithParam<ActionCase> {
 protected:
  void TearDown() override { harness::Stop(); }
};

TEST_P(ShakeAction, AShakeActsOnTheSetting) {
  const ActionCase& c = GetParam();
  ASSERT_TRUE(StartWithSensor({c.shakeAction, true}));
  pb::Begin(0);
  harness::RunFor(3000);
  ASSERT_EQ(pb::Index(), 0);
  const int beeps = plat::SystemBeeps();
  plat::SimShakePhone();
  harness::RunFor(1000);
  EXPECT_EQ(plat::SystemBeeps(), beeps + 1);
  if (c.expectedIndex == -2)
    EXPECT_NE(pb::Index(), 0);
  else
    EXPECT_EQ(pb::Index(), c.expectedIndex);
  EXPECT_EQ(AppSettings().PlayShuffle != 0, c.shuffleOn);
  EXPECT_EQ(pb::Dword(u"PlayShuffle"), 0u);  // in memory only

  // Shaken again at once: ignored.
  const int index = pb::Index();
  plat::SimShakePhone();
  harness::RunFor(1000);
  EXPECT_EQ(plat::SystemBeeps(), beeps + 1);
  EXPECT_EQ(pb::Index(), index);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShakeAction,
                         ::testing::Values(ActionCase{"Next", 1, 1, false}, ActionCase{"Random", 2, -2, false},
                                           ActionCase{"ShuffleThenNext", 3, -2, true},
                                           ActionCase{"Unknown", 7, 0, false}),
                         [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

}  // namespace
