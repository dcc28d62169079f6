// The window procedure's tables: keys, state notifications, commands, timers.
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "app/app_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "device/power.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "platform/clock.h"
#include "platform/headless/headless_screen.h"
#include "platform/media/sim/sim_media.h"
#include "playback/playback_state.h"
#include "playback/transport.h"
#include "tests/app/harness.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace {

constexpr uint32_t VK_RETURN = 0x0D, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_F3 = 0x72, VK_F6 = 0x75,
                   VK_BACKLIGHT = 0xC3;

// Each test gets a freshly started program and is free to write its shared state directly through
// Views(), Playback(), App() and the like, because TearDown stops the program again.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Options o;
    o.prepare = [] { harness::WriteSettingDword(u"SaveLastMusic", 1); };
    ASSERT_TRUE(harness::Start(o));
    harness::RunFor(200);
    // Clears the counters only after the first 200 ms, so that calls made while the program starts
    // are not counted and a test can expect exact numbers.
    harness::Counted() = harness::Calls{};
  }
  void TearDown() override { harness::Stop(); }

  // Writes the three fields directly instead of switching views the way a user would. Only
  // controls without the panel make the arrow keys seek; the other three combinations make them
  // change the track.
  static void ShowNowPlaying(bool controls, bool panel) {
    Views().ViewMode = NowPlayingView;
    Views().ControlsShown = controls;
    Views().TrackPanelShown = panel;
  }
};

TEST_F(Dispatch, HoldingRightSeeksFurtherWithEveryKeyDownAndReleasingSeeksOnce) {
  ShowNowPlaying(true, false);
  for (int i = 0; i < 5; ++i) harness::KeyDown(VK_RIGHT);
  EXPECT_EQ(App().KeyRepeatCount, 5);
  // Each pair holds the direction (true is forward) and the repeat count from before that
  // key-down, so five presses give 0 to 4 while the counter itself ends at 5.
  const std::vector<std::pair<bool, int>> steps = {{true, 0}, {true, 1}, {true, 2}, {true, 3}, {true, 4}};
  EXPECT_EQ(harness::Counted().seekSteps, steps);
  EXPECT_EQ(harness::Counted().applyPendingSeek, 0);  // the player is not touched before key-up

  // What the seek steps left behind: the knob is held with a target.
  Views().SeekDragging = true;
  Playback().SeekTarget = 125;
  harness::KeyUp(VK_RIGHT);
  EXPECT_EQ(App().KeyRepeatCount, 0);
  EXPECT_FALSE(Views().SeekDragging);
  EXPECT_EQ(Playback().PlaybackPosition, 125);
  EXPECT_EQ(harness::Counted().applyPendingSeek, 1);
  // The seek reached the player at once (paused around it) and is no longer pending.
  const std::vector<std::string> calls = plat::SimMediaCurrent().calls;
  // Compares the last three player calls only, since starting the program may have made others.
  // The min keeps the iterator inside the vector when there are fewer than three, so that case
  // fails as a mismatch rather than reading before begin().
  EXPECT_EQ(std::vector<std::string>(calls.end() - std::min<size_t>(calls.size(), 3), calls.end()),
            (std::vector<std::string>{"pause", "seek 125", "play"}));
  EXPECT_FALSE(Playback().PendingSeek);
  EXPECT_EQ(harness::Counted().shuffleAwareNext, 0);  // a seek does not change the track
}

TEST_F(Dispatch, LeftSeeksBackwards) {
  ShowNowPlaying(true, false);
  harness::KeyDown(VK_LEFT);
  ASSERT_EQ(harness::Counted().seekSteps.size(), 1u);
  EXPECT_EQ(harness::Counted().seekSteps[0], std::make_pair(false, 0));
  harness::KeyUp(VK_LEFT);
  // The key-up that ends a seek must not also count as a track change, although the same key does
  // change the track when the controls are hidden.
  EXPECT_EQ(harness::Counted().previousTrack, 0);
}

struct ArrowCase {
  bool controls;
  bool panel;
};

TEST_F(Dispatch, ArrowsWithoutTheControlsOrWithThePanelChangeTheTrackOnKeyUp) {
  const ArrowCase cases[] = {{false, false}, {true, true}, {false, true}};
  for (const ArrowCase& c : cases) {
    // The expectations below are absolute counts of 1, so each round has to start from zero.
    harness::Counted() = harness::Calls{};
    ShowNowPlaying(c.controls, c.panel);
    harness::KeyDown(VK_RIGHT);
    // The counter stays at 0 here: this key-down is not the start of a held seek, and the key-up
    // is left to change the track.
    EXPECT_EQ(App().KeyRepeatCount, 0);
    EXPECT_TRUE(harness::Counted().seekSteps.empty());
    harness::KeyUp(VK_RIGHT);
    EXPECT_EQ(harness::Counted().shuffleAwareNext, 1);
    harness::Key(VK_LEFT);
    EXPECT_EQ(harness::Counted().previousTrack, 1);
  }
}

TEST_F(Dispatch, WrappedKeyRepeatCounterSeeksNowhere) {
  ShowNowPlaying(true, false);
  App().KeyRepeatCount = INT32_MAX;
  harness::KeyDown(VK_RIGHT);
  // 2147483647 + 1 is expected to come out as -2147483648, and a negative count gives no seek
  // step. C++ does not promise this wrap for plain signed addition, so the handler's increment has
  // to be written or built to wrap.
  EXPECT_EQ(App().KeyRepeatCount, INT32_MIN);
  EXPECT_TRUE(harness::Counted().seekSteps.empty());
}

TEST_F(Dispatch, TransportKeysActOnlyInNowPlayingAndAlbumFlow) {
  Views().ViewMode = TrackListView;
  harness::Key(VK_RETURN);
  EXPECT_EQ(harness::Counted().togglePause, 0);
  Views().ViewMode = AlbumFlowView;
  harness::Key(VK_RETURN);
  // The counter was not reset in between, so 1 means that the press in the list view did nothing
  // and the one in the album flow toggled once.
  EXPECT_EQ(harness::Counted().togglePause, 1);
}

TEST_F(Dispatch, KeyBlockIgnoresKeyUpsForOneSecondExceptVolumeAndBacklight) {
  ShowNowPlaying(false, false);
  harness::Post(plat::WM_SETFOCUS, 1);
  // RunFor(0) handles the posted messages without moving the virtual clock, so the one-second
  // block is measured from this point.
  harness::RunFor(0);
  EXPECT_EQ(App().KeyBlock, 1);
  harness::Key(VK_RETURN);
  EXPECT_EQ(harness::Counted().togglePause, 0);

  SetVolume(37);
  harness::Key(VK_F6);  // volume keys are stored even now: 37 + 6
  uint32_t volume = 0, size = 0;
  ASSERT_TRUE(harness::ReadDword(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"MusicVolume", &volume, &size));
  EXPECT_EQ(volume, 43u);
  EXPECT_EQ(size, 4u);
  harness::Key(VK_BACKLIGHT);
  EXPECT_EQ(App().BacklightKeyOff, 1);

  // The two waits bracket the end of the block: at 999 ms the key is still ignored, at 1001 ms
  // KeyBlock is 0 and the key works.
  harness::RunFor(999);
  harness::Key(VK_RETURN);
  EXPECT_EQ(harness::Counted().togglePause, 0);
  harness::RunFor(2);
  EXPECT_EQ(App().KeyBlock, 0);
  harness::Key(VK_RETURN);
  EXPECT_EQ(harness::Counted().togglePause, 1);
}

TEST_F(Dispatch, BacklightKeyTogglesAndAnyOtherKeyClearsItWhileTheLightIsOn) {
  harness::KeyUp(VK_BACKLIGHT);
  EXPECT_EQ(App().BacklightKeyOff, 1);
  harness::KeyUp(VK_BACKLIGHT);
  EXPECT_EQ(App().BacklightKeyOff, 0);
  harness::KeyUp(VK_BACKLIGHT);
  // The third press has set the flag to 1 again. With the light marked as off, the next key must
  // leave it at 1; once the light is on, the same key clears it.
  Power().BacklightOff = 1;
  harness::KeyUp(VK_RETURN);
  EXPECT_EQ(App().BacklightKeyOff, 1);
  Power().BacklightOff = 0;
  harness::KeyUp(VK_RETURN);
  EXPECT_EQ(App().BacklightKeyOff, 0);
}

TEST_F(Dispatch, QuitKeyClosesTheProgram) {
  EXPECT_FALSE(harness::Quit());
  harness::KeyDown(VK_F3);  // the 0 ms quit timer posts the close request
  // No RunFor comes before this check, so the timer and the close request must already have been
  // handled by the time KeyDown returns.
  EXPECT_TRUE(harness::Quit());
  EXPECT_FALSE(Screen().displayOpen);
}

TEST_F(Dispatch, HeadsetPulledDuringPlaybackPausesItAndWhilePausedOnlyChangesTheIcon) {
  harness::Post(AppMsgHeadset, 1);
  harness::RunFor(0);
  EXPECT_EQ(StatusBar().icons.headset, 6);
  Playback().PlaybackPaused = 0;
  harness::Post(AppMsgHeadset, 0);
  harness::RunFor(0);
  EXPECT_EQ(StatusBar().icons.headset, 0);
  EXPECT_EQ(harness::Counted().togglePause, 1);

  // This message is judged by bit 2 of its parameter, not by zero or non-zero: 4 (binary 100)
  // means plugged in, 3 (binary 011) means pulled out.
  harness::Post(AppMsgStereoHeadset, 4);
  harness::RunFor(0);
  EXPECT_EQ(StatusBar().icons.headset, 6);
  Playback().PlaybackPaused = 1;
  harness::Post(AppMsgStereoHeadset, 3);  // bit 2 clear
  harness::RunFor(0);
  EXPECT_EQ(StatusBar().icons.headset, 0);
  // Still 1 from the first pull. Toggling here would have resumed the paused music instead of
  // pausing it.
  EXPECT_EQ(harness::Counted().togglePause, 1);
}

// One row of the table below. Exactly one of field and icon must be set: the loop reads icon
// whenever field is null, so a row with neither would go through a null member pointer.
struct StateCase {
  uint32_t message;
  plat::WPARAM wParam;
  uint8_t StatusBarState::*field;
  uint8_t StatusIcons::*icon;
  uint8_t expected;
};

TEST_F(Dispatch, StateNotificationsSetTheStatusBarFields) {
  // Signal strength arrives as 17 per bar in the low byte: 0xFF is 255 = 15 * 17, and 0x1233 keeps
  // 0x33 = 51 = 3 * 17. The rows run in order on one program, so each icon row expecting 0 follows
  // a row that set that icon, and the 0 shows a real change.
  const StateCase cases[] = {
      {AppMsgSignalStrength, 0xFF, &StatusBarState::signalBars, nullptr, 15},
      {AppMsgSignalStrength, 0x1233, &StatusBarState::signalBars, nullptr, 3},  // low byte only
      {AppMsgBluetooth, 1, nullptr, &StatusIcons::bluetooth, 4},
      {AppMsgBluetooth, 2, nullptr, &StatusIcons::bluetooth, 0},
      {AppMsgWifi, 2, nullptr, &StatusIcons::wifi, 5},
      {AppMsgWifi, 1, nullptr, &StatusIcons::wifi, 0},
      {AppMsgConnections, 3, nullptr, &StatusIcons::connections, 7},
      {AppMsgConnections, 0, nullptr, &StatusIcons::connections, 0},
      {AppMsgCellular, 0x105, &StatusBarState::cellularType, nullptr, 5},
  };
  for (const StateCase& c : cases) {
    harness::Post(c.message, c.wParam);
    harness::RunFor(0);
    StatusBarState& bar = StatusBar();
    const uint8_t value = c.field ? bar.*(c.field) : bar.icons.*(c.icon);
    EXPECT_EQ(value, c.expected) << std::hex << c.message << " " << c.wParam;
  }
}

TEST_F(Dispatch, CommandsReachThePlayerWithTheirWholeIdAndUnknownOnesChangeNothing) {
  AppSettings().DebugOn = 1;
  SetLogDebug(true);
  harness::Post(plat::WM_COMMAND, 106);
  // Too large for 16 bits on purpose: a handler that kept only the low word would record 0x5678.
  harness::Post(plat::WM_COMMAND, 0x12345678);
  harness::Post(plat::WM_TIMER, 1033);        // an unused timer id
  harness::Post(0x8050, 1, 2);                 // not a state notification
  harness::RunFor(0);
  const std::vector<uint32_t> ids = {106, 0x12345678};
  EXPECT_EQ(harness::Counted().commands, ids);
  EXPECT_EQ(harness::Counted().togglePause, 0);
  const std::vector<std::string> lines = harness::LogMessages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WM_COMMAND 106"), lines.end());
  EXPECT_FALSE(harness::Quit());
  // Returning 1 to WM_ERASEBKGND tells the system that the background is taken care of, so it does
  // not paint one itself.
  EXPECT_EQ(plat::SendMessage(harness::MainWindow(), plat::WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(Dispatch, MessagePostedFromAnotherThreadIsHandledOnTheWindowThread) {
  std::thread poster([] { plat::PostMessage(harness::MainWindow(), AppMsgSignalStrength, 4 * 17, 0); });
  // Joining first ensures that the message is queued before RunFor(0) handles it on this thread.
  // Its 4 * 17 = 68 stands for four bars.
  poster.join();
  harness::RunFor(0);
  EXPECT_EQ(StatusBar().signalBars, 4);
}

TEST_F(Dispatch, FocusLostStopsTheStandingTimersButKeepsTheKeepAwakeTimer) {
  const plat::HWND w = harness::MainWindow();
  ASSERT_TRUE(plat::TimerRunning(w, AnimationTimer));
  harness::Post(plat::WM_KILLFOCUS);
  harness::RunFor(0);
  EXPECT_FALSE(plat::TimerRunning(w, AnimationTimer));
  EXPECT_FALSE(plat::TimerRunning(w, ClockTimer));
  EXPECT_FALSE(plat::TimerRunning(w, BatteryBacklightTimer));  // OffLCD 25 started it
  EXPECT_TRUE(plat::TimerRunning(w, KeepAwakeTimer));
  EXPECT_TRUE(Screen().display.suspended);
  EXPECT_EQ(plat::HeadlessWindow().fullScreenFlags, 0x11u);  // task bar and start icon back
  const int presents = harness::PresentCount();
  // At 66 ms a frame, 500 ms would bring about seven presents if the animation timer were still
  // running.
  harness::RunFor(500);
  EXPECT_EQ(harness::PresentCount(), presents);

  // Back in front: the display resumes, and 80 ms later the frame is redrawn and the timers run again.
  harness::Post(plat::WM_SETFOCUS, 0);
  // 79 ms and then 2 more bracket the 80 ms delay: the display has already resumed at 79, but the
  // timers must not be back until the delay has passed.
  harness::RunFor(79);
  EXPECT_FALSE(Screen().display.suspended);
  EXPECT_EQ(plat::HeadlessWindow().fullScreenFlags, 0x2Au);
  EXPECT_FALSE(plat::TimerRunning(w, AnimationTimer));
  harness::RunFor(2);
  EXPECT_TRUE(plat::TimerRunning(w, AnimationTimer));
  EXPECT_TRUE(plat::TimerRunning(w, BatteryBacklightTimer));
  EXPECT_GT(harness::PresentCount(), presents);
}

// Counting from a tick at 0, the next one is due at 66. Restarting at 60 moves it to 60 + 66 =
// 126, so nothing is presented up to 125 and exactly one frame comes at 126. Had the old timer
// kept its phase, the frame at 66 would show up in the first check.
TEST_F(Dispatch, StartingTheStandingTimersAgainRestartsThem) {
  const plat::HWND w = harness::MainWindow();
  // Line up just after an animation tick.
  int presents = harness::PresentCount();
  while (harness::PresentCount() == presents) harness::RunFor(1);
  presents = harness::PresentCount();
  harness::RunFor(60);
  SetAllTimers();  // 6 ms before the next tick: it moves 66 ms on
  harness::RunFor(65);
  EXPECT_EQ(harness::PresentCount(), presents);
  harness::RunFor(1);
  EXPECT_EQ(harness::PresentCount(), presents + 1);
  EXPECT_TRUE(plat::TimerRunning(w, ClockTimer));
}

TEST_F(Dispatch, AnimationTicksPresentTheListScreenOnWhiteAndNowPlayingOnBlack) {
  Views().ViewMode = TrackListView;
  // Slightly longer than the 66 ms frame interval, so at least one frame has been drawn in the new
  // view before the pixels are read.
  harness::RunFor(70);
  EXPECT_EQ(harness::Pixel(240, 300), 0xFFFF);  // the (empty) list below the status bar
  EXPECT_EQ(harness::Pixel(479, 500), 0xFFFF);
  Views().ViewMode = NowPlayingView;
  harness::RunFor(70);
  EXPECT_EQ(harness::Pixel(240, 320), 0x0000);
  const int frames = harness::FrameCount();
  harness::RunFor(1000);
  // 1000 / 66 is about 15.2, so 15 or 16 frames fit, depending on where in the interval the count
  // starts.
  EXPECT_GE(harness::FrameCount() - frames, 15);  // one frame every 66 ms
  EXPECT_LE(harness::FrameCount() - frames, 16);
}

TEST_F(Dispatch, DisplaySettingsChangeFollowsTheSystemOrientationOnlyWithoutTheSensor) {
  plat::HeadlessSetOrientation(1);
  harness::Post(plat::WM_WININICHANGE);
  harness::RunFor(0);
  EXPECT_EQ(Screen().SystemOrientation, 1);
  EXPECT_EQ(Screen().DrawAngle, 0);  // the rotation reaction decides what to draw

  App().GSensorPresent = true;  // the sensor reports turns itself
  plat::HeadlessSetOrientation(4);
  harness::Post(plat::WM_WININICHANGE);
  harness::RunFor(0);
  // The system now reports 4, but with the sensor present the message leaves the stored value at
  // 1.
  EXPECT_EQ(Screen().SystemOrientation, 1);
}

TEST_F(Dispatch, TheKeepAwakeTimerKeepsRunningAndTheQuitKeyIsTheOnlyOneThatCloses) {
  const plat::HWND w = harness::MainWindow();
  // 0x72, the quit key, is left out of this list. The 100 ms that follow would give a quit timer
  // started by one of the others time to fire.
  for (uint32_t key : {0x25u, 0x26u, 0x28u, 0x70u, 0x71u, 0x73u, 0x75u, 0x76u, 0xC3u, 0x0Du}) harness::Key(key);
  harness::RunFor(100);
  EXPECT_FALSE(harness::Quit());
  EXPECT_TRUE(plat::TimerRunning(w, KeepAwakeTimer));
}

TEST_F(Dispatch, AlbumFlowPreparationCountsItsSteps) {
  const plat::HWND w = harness::MainWindow();
  AlbumFlow().FlowPrepareCount = 0;
  // Starts the timer by hand from a count of 0. The first tick counts to 1 and leaves it running;
  // the second counts to 2 and stops it.
  plat::SetTimer(w, FlowPrepareTimer, 51);
  harness::RunFor(51);
  EXPECT_EQ(AlbumFlow().FlowPrepareCount, 1);
  EXPECT_TRUE(plat::TimerRunning(w, FlowPrepareTimer));
  harness::RunFor(51);
  EXPECT_EQ(AlbumFlow().FlowPrepareCount, 2);
  EXPECT_FALSE(plat::TimerRunning(w, FlowPrepareTimer));
}

}  // namespace
