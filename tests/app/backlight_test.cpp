// The backlight and the power manager in the running program on the simulated
// phone: the backlight-off timers and their rule, drawing stopping while dark,
// the backlight key, the wake check of the media commands, the system's screen
// notifications, the power manager set-up and restore, the keep-awake period.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/main_window.h"
#include "core/window_timers.h"
#include "device/battery.h"
#include "device/power.h"
#include "platform/keys.h"
#include "platform/power_notify.h"
#include "platform/registry.h"
#include "platform/sim/display.h"
#include "platform/sim/power_status.h"
#include "platform/sim/power_system.h"
#include "playback/playback_state.h"
#include "tests/app/playback_fixture.h"

namespace {

constexpr uint32_t kNeutralKey = 0x41;  // a key without a reaction of its own
constexpr const char16_t* kTimeouts = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";

// The defaults describe a phone on battery at 50 percent, where OffLCD (25 s) is the timeout that
// counts; a test changes only the fields it is about.
struct Phone {
  uint8_t percent = 50;
  uint8_t line = plat::AC_LINE_OFFLINE;
  uint32_t offLcd = 25;
  uint32_t acOffLcd = 0;
  uint32_t safeMode = 0;
  bool escapeSupported = true;
};

class Backlight : public ::testing::Test {
 protected:
  // The ASSERTs here only leave this helper, not the calling test. Playback has already run for
  // 200 ms when it returns, which the waits in the tests have to allow for.
  void StartPlaying(const Phone& phone = Phone{}) {
    pb::LibrarySetup setup;
    setup.debugLog = true;
    // Captured by copy, so the settings do not depend on how long the caller's Phone lives.
    setup.prepare = [phone] {
      plat::SimSetPowerStatus(phone.percent, phone.line);
      harness::WriteSettingDword(u"OffLCD", phone.offLcd);
      harness::WriteSettingDword(u"ACOffLCD", phone.acOffLcd);
      harness::WriteSettingDword(u"SafeMode", phone.safeMode);
      plat::SimDisplaySetSupported(phone.escapeSupported);
    };
    ASSERT_TRUE(pb::Start(setup));
    pb::Begin(0);
    harness::RunFor(200);
    ASSERT_FALSE(Playback().PlaybackPaused);
  }
  // Several tests stop the program themselves, so this may be a second Stop in a row.
  void TearDown() override { harness::Stop(); }

  static bool Dark() { return Power().BacklightOff.load() != 0; }
  static bool Animating() { return plat::TimerRunning(harness::MainWindow(), AnimationTimer); }
  // Frames drawn during ms.
  static int FramesDuring(uint32_t ms) {
    // Running the harness advances the test's clock, so a call to this also uses up ms of any
    // backlight timeout being measured.
    const int before = harness::FrameCount();
    harness::RunFor(ms);
    return harness::FrameCount() - before;
  }
  static int LogCount(const std::string& line) {
    // Only whole lines equal to the text are counted, not lines that contain it.
    const std::vector<std::string> log = harness::LogMessages();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
};

// The key comes 10 s into the run. Without a restart the screen would go dark about 15 s into the
// next wait; with it, it is still lit after 24.9 s and dark after 25.1 s.
TEST_F(Backlight, GoesOffTwentyFiveSecondsAfterTheLastInputAndDrawingStops) {
  StartPlaying();
  harness::RunFor(10000);
  harness::KeyDown(kNeutralKey);  // the timer starts again from here
  harness::KeyUp(kNeutralKey);
  harness::RunFor(24900);
  EXPECT_FALSE(Dark());
  EXPECT_TRUE(plat::SimDisplay().on);
  harness::RunFor(200);
  EXPECT_TRUE(Dark());
  EXPECT_FALSE(plat::SimDisplay().on);
  EXPECT_FALSE(Animating());
  EXPECT_EQ(FramesDuring(3000), 0);
  EXPECT_EQ(LogCount("Off LCD 4"), 1);

  // A touch-up restarts the timers as a key-down does.
  harness::Stop();
  // The first half ended dark, so the touch case needs a fresh run. The release comes after about
  // 20 s; 24 s later the screen is still lit, and after 25.5 s it is dark.
  StartPlaying();
  harness::RunFor(20000);
  harness::Post(plat::WM_LBUTTONDOWN, 1, plat::MakeLParam(240, 5));
  harness::RunFor(100);
  harness::Post(plat::WM_LBUTTONUP, 0, plat::MakeLParam(240, 5));
  harness::RunFor(24000);
  EXPECT_FALSE(Dark());
  harness::RunFor(1500);
  EXPECT_TRUE(Dark());
}

// An ordinary key must not light the screen, yet the battery timer has to be running again
// afterwards; only the backlight key changes the state, and it toggles it.
TEST_F(Backlight, AKeyDownInTheDarkOnlyRestartsTheTimersAndTheBacklightKeyBringsItBack) {
  StartPlaying();
  harness::RunFor(25500);
  ASSERT_TRUE(Dark());
  // Comparing the count of switches also catches a quick on and off, which looking at the final
  // state alone would miss.
  const int switches = plat::SimDisplay().switches;
  harness::RunFor(5000);
  harness::KeyDown(kNeutralKey);
  harness::KeyUp(kNeutralKey);
  EXPECT_TRUE(Dark());
  EXPECT_EQ(plat::SimDisplay().switches, switches);
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), BatteryBacklightTimer));

  harness::Key(plat::VK_BACKLIGHT);
  EXPECT_FALSE(Dark());
  EXPECT_TRUE(plat::SimDisplay().on);
  EXPECT_TRUE(Animating());
  EXPECT_GT(FramesDuring(1000), 10);
  // Pressed again it switches the backlight off, and once more on.
  harness::Key(plat::VK_BACKLIGHT);
  EXPECT_TRUE(Dark());
  harness::Key(plat::VK_BACKLIGHT);
  EXPECT_FALSE(Dark());
}

// A notification from the system has to bring the program's own state along: BacklightOff, the
// animation timer and the countdown, not just the display.
TEST_F(Backlight, AScreenOnNotificationRestartsDrawingAndTheTimer) {
  StartPlaying();
  harness::RunFor(25500);
  ASSERT_TRUE(Dark());
  harness::RunFor(10000);
  plat::SimScreenChange(plat::SimScreenEvent::ScreenOn);
  harness::RunFor(100);
  EXPECT_FALSE(Dark());
  EXPECT_TRUE(Animating());
  EXPECT_GT(FramesDuring(1000), 10);
  EXPECT_EQ(LogCount("LCD ON"), 1);
  // The 25 s start again from the notification.
  harness::RunFor(23000);
  EXPECT_FALSE(Dark());
  harness::RunFor(1500);
  EXPECT_TRUE(Dark());

  // The system switching the screen off stops drawing too.
  plat::SimScreenChange(plat::SimScreenEvent::ScreenOn);
  harness::RunFor(100);
  plat::SimScreenChange(plat::SimScreenEvent::ScreenOff);
  harness::RunFor(100);
  EXPECT_TRUE(Dark());
  EXPECT_EQ(FramesDuring(2000), 0);
}

// The two cases bracket the wake check: a command 1 s after the screen came on turns it dark
// again, while one 1.6 s after leaves it lit.
TEST_F(Backlight, AMediaCommandSoonAfterTheScreenWokeLeavesItDark) {
  StartPlaying();
  harness::RunFor(25500);
  ASSERT_TRUE(Dark());
  struct Case {
    uint32_t afterMs;
    bool dark;
  };
  for (const Case c : {Case{1000, true}, Case{1600, false}}) {
    plat::SimScreenChange(plat::SimScreenEvent::ScreenOn);  // the headset button lit the screen
    harness::RunFor(c.afterMs);
    ASSERT_FALSE(Dark());
    harness::Post(plat::WM_COMMAND, 102);  // next track
    harness::RunFor(10);
    EXPECT_EQ(Dark(), c.dark) << c.afterMs;
    // The first case ends dark; lighting the screen here gives the second case a lit start.
    SetBacklight(true);
  }
}

// Only the timeout of the present power source counts, and 0 turns it off. Each pair of cases
// gives the 25 s first to the source in use and then to the other one; at 100 percent on external
// power even two set timeouts do nothing.
TEST_F(Backlight, TheTimerOfThePowerSourceDecidesAndAFullBatteryOnExternalPowerNeverDarkens) {
  struct Case {
    const char* what;
    uint8_t percent, line;
    uint32_t offLcd, acOffLcd;
    bool dark;
  };
  const Case cases[] = {
      {"battery, OffLCD", 50, plat::AC_LINE_OFFLINE, 25, 0, true},
      {"battery, only ACOffLCD", 50, plat::AC_LINE_OFFLINE, 0, 25, false},
      {"charging, ACOffLCD", 80, plat::AC_LINE_ONLINE, 0, 25, true},
      {"charging, only OffLCD", 80, plat::AC_LINE_ONLINE, 25, 0, false},
      {"full on external power", 100, plat::AC_LINE_ONLINE, 25, 25, false},
      {"OffLCD 0 never", 50, plat::AC_LINE_OFFLINE, 0, 0, false},
  };
  for (const Case& c : cases) {
    Phone phone;
    phone.percent = c.percent;
    phone.line = c.line;
    phone.offLcd = c.offLcd;
    phone.acOffLcd = c.acOffLcd;
    StartPlaying(phone);
    // More than twice the 25 s timeout, so a screen still lit here was left lit by the rule and
    // not by a late timer.
    harness::RunFor(60000);
    EXPECT_EQ(Dark(), c.dark) << c.what;
    harness::Stop();
  }
}

// Both waits of 30 s are longer than the 25 s timeout, so it is the pause, and then the lost
// foreground, that keeps the screen lit.
TEST_F(Backlight, NotWhilePausedNorInTheBackground) {
  StartPlaying();
  TogglePause();
  harness::RunFor(30000);
  EXPECT_FALSE(Dark());
  harness::Stop();

  StartPlaying();
  harness::RunFor(1000);
  plat::SetForegroundWindow(0);  // another program came to the front
  harness::RunFor(30000);
  EXPECT_FALSE(Dark());
}

// There are two occasions to switch, the 30 s without input and the backlight key, so at least two
// refusals are logged while the display's switch count stays 0.
TEST_F(Backlight, WithoutTheEscapeSupportTheProgramNeverSwitchesIt) {
  Phone phone;
  phone.escapeSupported = false;
  StartPlaying(phone);
  harness::RunFor(30000);
  harness::Key(plat::VK_BACKLIGHT);
  EXPECT_FALSE(Dark());
  EXPECT_EQ(plat::SimDisplay().switches, 0);
  EXPECT_GE(LogCount("h/w not support off LCD"), 2);
}

TEST_F(Backlight, BatteryNotificationsReachTheStatusBar) {
  StartPlaying();
  plat::SimSetPowerStatus(15, plat::AC_LINE_OFFLINE);
  harness::RunFor(100);
  EXPECT_EQ(PowerStatus().batteryPercent.load(), 15);
  EXPECT_EQ(PowerStatus().acStatus.load(), 0);
  plat::SimSetPowerStatus(100, plat::AC_LINE_ONLINE);
  harness::RunFor(100);
  EXPECT_EQ(PowerStatus().batteryPercent.load(), 100);
  // Here acStatus is not the platform's plain line value: external power with a full battery gives
  // 2.
  EXPECT_EQ(PowerStatus().acStatus.load(), 2);
  EXPECT_EQ(PowerStatus().batteryPulse.load(), 32);
  // An unknown value passes as the platform's byte.
  plat::SimSetPowerStatus(plat::BATTERY_PERCENTAGE_UNKNOWN, plat::AC_LINE_UNKNOWN);
  harness::RunFor(100);
  EXPECT_EQ(PowerStatus().batteryPercent.load(), 255);
  EXPECT_EQ(PowerStatus().acStatus.load(), 255);
}

TEST_F(Backlight, WithoutAPowerQueueTheProgramRunsWithoutFollowingTheSystem) {
  pb::LibrarySetup setup;
  setup.debugLog = true;
  setup.prepare = [] {
    plat::SimSetPowerStatus(50, plat::AC_LINE_OFFLINE);
    // Set before the program starts, so its very first attempt to create the queue fails.
    plat::PowerQueuesFailForTest(true);
  };
  ASSERT_TRUE(pb::Start(setup));
  harness::RunFor(500);
  EXPECT_EQ(LogCount("Error: couldn't create MsgQueue or request PowerNotifications"), 1);
  plat::SimSetPowerStatus(10, plat::AC_LINE_OFFLINE);
  harness::RunFor(500);
  // Still the level from before the start: the drop to 10 percent never arrives without the queue.
  EXPECT_EQ(PowerStatus().batteryPercent.load(), 50);
  harness::Stop();  // and the thread that ended early is joined at shutdown
}

// Idle resets are counted from a baseline: one at the notification, one more after a full period,
// and none in the period after the pause.
TEST_F(Backlight, UnattendedModeKeepsTheMachineAwakeWhilePlaying) {
  StartPlaying();
  const int resets = plat::SimPowerSystem().idleResets;
  plat::SimScreenChange(plat::SimScreenEvent::Unattended);
  harness::RunFor(100);
  EXPECT_TRUE(Dark());
  EXPECT_EQ(plat::SimPowerSystem().idleResets, resets + 1);
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), KeepAwakeTimer));
  // The timer was started within the 100 ms before this wait, so exactly one tick falls into it;
  // the next would be due a whole period later.
  harness::RunFor(KeepAwakePeriod());
  EXPECT_EQ(plat::SimPowerSystem().idleResets, resets + 2);
  TogglePause();
  harness::RunFor(KeepAwakePeriod());
  EXPECT_EQ(plat::SimPowerSystem().idleResets, resets + 2);
}

// The state is read right after each toggle with no time run in between, so it has to change
// within TogglePause itself and not at a later timer tick.
TEST_F(Backlight, TheMachineIsKeptAwakeExactlyWhileMusicPlays) {
  StartPlaying();
  EXPECT_TRUE(plat::SimPowerSystem().keptAwake);
  TogglePause();
  EXPECT_FALSE(plat::SimPowerSystem().keptAwake);
  TogglePause();
  EXPECT_TRUE(plat::SimPowerSystem().keptAwake);
}

class PowerManagerRun : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
  static bool Start(uint32_t safeMode) {
    pb::LibrarySetup setup;
    setup.prepare = [safeMode] {
      harness::WriteSettingDword(u"SafeMode", safeMode);
      // This call counts as the first state set, and its flags are the ones the program has to
      // bring back at exit.
      plat::SetSystemPowerState(nullptr, 0x12010000u, 0);  // the state before the program
    };
    return pb::Start(setup);
  }
  static void Close() {
    // Closing by message takes the program through its own exit, where the restore happens, and
    // leaves the simulated power system to be read before TearDown.
    harness::Post(plat::WM_CLOSE);
    harness::RunFor(1000);
  }
};

TEST_F(PowerManagerRun, SetUpAtStartAndRestoredAtExit) {
  ASSERT_TRUE(Start(0));
  harness::RunFor(100);
  plat::SimPowerSystemStatus s = plat::SimPowerSystem();
  // One set by the test and one by the program at start; the restore at exit makes three.
  // Unattended mode is likewise notified twice, once on and once off.
  EXPECT_EQ(s.stateSets, 2);
  EXPECT_EQ(s.lastSetFlags, plat::POWER_STATE_ON);
  EXPECT_TRUE(s.unattended);
  Close();
  s = plat::SimPowerSystem();
  EXPECT_EQ(s.stateSets, 3);
  EXPECT_EQ(s.lastSetFlags, 0x12010000u);
  EXPECT_FALSE(s.unattended);
  EXPECT_EQ(s.unattendedNotifications, 2);
}

TEST_F(PowerManagerRun, SafeModeTouchesNeitherStateNorModeAtStartOrExit) {
  ASSERT_TRUE(Start(1));
  harness::RunFor(100);
  Close();
  const plat::SimPowerSystemStatus s = plat::SimPowerSystem();
  EXPECT_EQ(s.stateSets, 1);  // the test's own
  EXPECT_EQ(s.unattendedNotifications, 0);
}

// The period is the smaller timeout that is not 0, less one second, in milliseconds: 60 and 300
// give 59 * 1000 = 59000, and 0 and 120 give 119000. With neither set it is 998000, the same as
// for a timeout of 999.
TEST(KeepAwakePeriod, TheShorterSuspendTimeoutLessASecond) {
  struct Case {
    // No value means the entry is absent from the registry, which is a different case from a
    // stored 0 even though both count as not set.
    std::optional<uint32_t> battery, external;
    uint32_t periodMs;
  };
  const Case cases[] = {
      {60, 300, 59000},          {300, 60, 59000},  {0, 120, 119000}, {std::nullopt, std::nullopt, 998000},
      {0, 0, 998000},            {2, 999, 1000},
      {1, 1, 1000},              // a period of 0 would fire without pause: at least a second
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu},  // no wrap to a short period
  };
  for (const Case& c : cases) {
    pb::LibrarySetup setup;
    setup.debugLog = true;
    setup.prepare = [c] {
      plat::HKEY key = nullptr;
      plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, kTimeouts, &key, nullptr);
      for (auto [name, value] : {std::pair{u"BattSuspendTimeout", c.battery}, std::pair{u"ACSuspendTimeout", c.external}}) {
        // An absent entry is deleted, not just left unwritten, so that a value from an earlier
        // case cannot count in this one.
        if (value) plat::RegSetValueEx(key, name, plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&*value), 4);
        else plat::RegDeleteValue(key, name);
      }
      plat::RegCloseKey(key);
    };
    ASSERT_TRUE(pb::Start(setup));
    harness::RunFor(100);
    EXPECT_EQ(KeepAwakePeriod(), c.periodMs);
    const std::vector<std::string> log = harness::LogMessages();
    // The log prints the period as a signed number, so the largest case, 0xFFFFFFFE, is looked for
    // as -2.
    EXPECT_NE(std::find(log.begin(), log.end(), "suspendTimout " + std::to_string(static_cast<int>(c.periodMs))),
              log.end());
    harness::Stop();
  }
}

}  // namespace
