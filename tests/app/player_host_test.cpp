// The media player host on the simulated player: creation and its failures, the
// settings, the two event variants' reactions, the pending seek, the media-info
// refresh and the player part of shutdown.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/track_start.h"
#include "app/app_state.h"
#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/window_internal.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_commands.h"
#include "playback/player_host.h"
#include "playback/transport.h"
#include "tests/app/playback_fixture.h"
#include "views/view_state.h"

namespace {

constexpr const char16_t* kSkins = u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins";

class PlayerHost_ : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so no test leaves a program behind for the next one. Tests
  // that loop over cases also call Stop themselves, so it can be reached with the program already
  // stopped.
  void TearDown() override { harness::Stop(); }
};

int CountOf(const std::vector<uint32_t>& ids, uint32_t id) { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }

// A start that failed ends the message loop at once.
bool StartsAndRuns(const pb::LibrarySetup& setup) {
  // A failed start shows in one of two ways: Start returns false, or it returns true and the
  // message loop has quit once it is run. Both count as not started.
  if (!pb::Start(setup)) return false;
  harness::RunFor(100);
  return !harness::Quit();
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(PlayerHost_, StartCreatesAHiddenDisabledHostAndAppliesTheSettings) {
  pb::LibrarySetup setup;
  setup.debugLog = true;
  setup.prepare = [] { harness::WriteSettingDword(u"MusicVolume", 64); };
  ASSERT_TRUE(pb::Start(setup));
  const PlayerHostState& host = PlayerHost();
  ASSERT_NE(host.PlayerHostWindow, 0u);
  {
    plat::detail::WindowState& s = plat::detail::Windows();
    // The window table is read directly, so its lock is needed. The inner block ends the lock
    // before the calls into the platform that follow.
    std::lock_guard<std::mutex> guard(s.lock);
    const plat::detail::WindowEntry& e = s.windows.at(host.PlayerHostWindow);
    EXPECT_EQ(e.className, u"AtlAxWin80");
    EXPECT_EQ(e.title, u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}");
    EXPECT_EQ(e.parent, harness::MainWindow());
    EXPECT_FALSE(e.visible);
    EXPECT_FALSE(e.enabled);
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.height, 0);
  }
  const plat::SimMediaSnapshot player = plat::SimMediaCurrent();
  EXPECT_EQ(player.volume, 64);
  EXPECT_FALSE(player.autoStart);
  EXPECT_FALSE(player.errorDialogs);
  const std::vector<std::string> log = harness::LogMessages();
  const std::vector<std::string> steps = {"Init WMP",   "Init WMP 0", "Init WMP 1", "Init WMP 2",
                                          "Init WMP 3", "WMP Simulated player 1.0", "Init WMP 4",
                                          "Init WMP 5", "Init WMP 7", "Init WMP Finish"};
  auto at = log.begin();
  for (const std::string& step : steps) {
    // Each search begins where the last step was found, so the steps must come in this order while
    // other lines may stand between them.
    at = std::find(at, log.end(), step);
    ASSERT_NE(at, log.end()) << step;
  }
  // This step belongs to the path that uses the dispatch events alone; the failure table below
  // expects it when the first events interface is missing.
  EXPECT_FALSE(Contains(log, "Init WMP 6"));
}

// One row of the creation failures. The failures are bits and can be combined, as in the row that
// takes away both kinds of events.
struct FailureCase {
  uint32_t failures;
  bool starts;
  const char* what;
};

TEST_F(PlayerHost_, EveryFailingCreationStepEndsTheStartExceptAMissingEventsInterface) {
  const FailureCase cases[] = {
      {plat::SimMediaFailCreate, false, "no control"},
      {plat::SimMediaNoPlayer, false, "no player interface"},
      {plat::SimMediaNoSettings, false, "no settings"},
      {plat::SimMediaNoContainer, false, "no connection points"},
      {plat::SimMediaNoEvents | plat::SimMediaNoOcxEvents, false, "no events at all"},
      {plat::SimMediaAdviseFails, false, "advise refused"},
      {plat::SimMediaNoControls, false, "no controls"},
      {plat::SimMediaNoEvents, true, "the dispatch events only"},
  };
  for (const FailureCase& c : cases) {
    pb::LibrarySetup setup;
    setup.debugLog = true;
    // The failures are set in the prepare hook, before the program creates its player. Capturing
    // the row by reference is fine because the start happens within the same pass of the loop.
    setup.prepare = [&c] { plat::SimMediaSetFailures(c.failures); };
    EXPECT_EQ(StartsAndRuns(setup), c.starts) << c.what;
    if (c.starts) {
      EXPECT_TRUE(Contains(harness::LogMessages(), "Init WMP 6")) << c.what;
    }
    // Each row needs a new program, since the player is created only during a start.
    harness::Stop();
  }
}

TEST_F(PlayerHost_, MissingClassIdEndsTheStart) {
  pb::LibrarySetup setup;
  setup.prepare = [] {
    plat::HKEY key;
    ASSERT_EQ(plat::RegOpenKeyEx(plat::HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", &key), plat::ERROR_SUCCESS);
    // A null name means the default value of the key, which holds the class id. The key itself
    // stays, so opening it still works and only reading the id fails.
    plat::RegDeleteValue(key, nullptr);
    plat::RegCloseKey(key);
  };
  EXPECT_FALSE(StartsAndRuns(setup));
}

// The simulated player refuses to be hosted until a skin value is there. The program is expected
// to copy DefaultPortraitSkin to OCXSkin and try a second time, which then succeeds.
TEST_F(PlayerHost_, SkinValueIsCopiedOnceWhenTheFirstHostFails) {
  pb::LibrarySetup setup;
  setup.prepare = [] {
    plat::SimMediaSetFailures(plat::SimMediaNeedsSkin);
    plat::HKEY key;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, kSkins, &key, nullptr), plat::ERROR_SUCCESS);
    const char16_t skin[] = u"\\Windows\\portrait.wmz";
    // The size is in bytes and includes the closing null, as a REG_SZ value wants it; sizeof on
    // the array gives both.
    plat::RegSetValueEx(key, u"DefaultPortraitSkin", plat::REG_SZ, reinterpret_cast<const uint8_t*>(skin), sizeof skin);
    plat::RegCloseKey(key);
  };
  ASSERT_TRUE(StartsAndRuns(setup));
  char16_t value[260] = {};
  ASSERT_TRUE(plat::RegReadString(plat::HKEY_LOCAL_MACHINE, kSkins, u"OCXSkin", value, 260));
  EXPECT_EQ(std::u16string(value), u"\\Windows\\portrait.wmz");
  harness::Stop();

  // Without a default skin the second host fails too, and nothing is written.
  setup.prepare = [] { plat::SimMediaSetFailures(plat::SimMediaNeedsSkin); };
  EXPECT_FALSE(StartsAndRuns(setup));
  // This also relies on each start having a fresh registry, or the OCXSkin value of the first run
  // would still be found here.
  EXPECT_FALSE(plat::RegReadString(plat::HKEY_LOCAL_MACHINE, kSkins, u"OCXSkin", value, 260));
}

TEST_F(PlayerHost_, DispatchEventsAloneStillMoveToTheNextTrackAtTheEnd) {
  pb::LibrarySetup setup;
  setup.prepare = [] { plat::SimMediaSetFailures(plat::SimMediaNoEvents); };
  ASSERT_TRUE(pb::Start(setup));
  // The track lasts 2000 ms and the loop runs 2100 ms, so the end is reported within the run and
  // the cursor goes from entry 0 to 1.
  plat::SimMediaSetItem(pb::Track('A', 1).c_str(), pb::Lasting(2000));
  pb::Begin(0);
  EXPECT_EQ(plat::SimMediaCurrent().state, plat::PlayStatePlaying);
  harness::RunFor(2100);
  EXPECT_EQ(pb::Index(), 1);
}

// On the older variant the end of a track is a Stopped report; one 1500 ms or
// less after the start is ignored, one at 1501 ms moves on; the Stopped that
// opening the next file causes does not skip it.
TEST_F(PlayerHost_, OlderVariantMovesOnAtAStoppedReportOnlyAfter1500Ms) {
  struct Case {
    uint32_t durationMs;
    int indexAfter;
  };
  for (const Case c : {Case{1500, 1}, Case{1501, 2}}) {
    pb::LibrarySetup setup;
    setup.variant = 1;
    ASSERT_TRUE(pb::Start(setup));
    // The length under test belongs to the second track, because NextTrack moves there from entry
    // 0. At 1500 ms the cursor stays on 1; at 1501 ms it goes on to 2.
    plat::SimMediaSetItem(pb::Track('A', 2).c_str(), pb::Lasting(c.durationMs));
    pb::Begin(0);
    NextTrack();  // started without the slide of a tap, so the player starts at once
    harness::RunFor(3000);
    EXPECT_EQ(pb::Index(), c.indexAfter) << c.durationMs;
    // One Stopped report comes from opening the second file over the playing first one, another
    // from the end of the second. Seeing both shows that the first was received and ignored, not
    // merely absent.
    EXPECT_GE(CountOf(harness::Counted().commands, CMD_STOPPED), 2) << c.durationMs;
    harness::Stop();
  }
}

TEST_F(PlayerHost_, NewerVariantIgnoresStoppedAndMovesOnAtMediaEnded) {
  ASSERT_TRUE(pb::Start({}));
  plat::SimMediaSetItem(pb::Track('A', 1).c_str(), pb::Lasting(1000));
  pb::Begin(0);
  // The track lasts 1000 ms: after 900 ms it is still playing, and the next 200 ms take it past
  // the end.
  harness::RunFor(900);
  EXPECT_EQ(pb::Index(), 0);
  harness::RunFor(200);
  EXPECT_EQ(pb::Index(), 1);
  // A stop by the user reports Stopped: nothing happens on this variant.
  PlayerStop();
  harness::RunFor(2000);
  EXPECT_EQ(pb::Index(), 1);
}

TEST_F(PlayerHost_, MediaErrorMovesOnOnlyOnTheNewerVariant) {
  for (const int variant : {2, 1}) {
    pb::LibrarySetup setup;
    setup.variant = variant;
    ASSERT_TRUE(pb::Start(setup));
    plat::SimMediaItem broken;
    // Opening this item gives a media error instead of playing. Starting at row 1, the newer
    // variant goes on to entry 2 and the older one stays at 1.
    broken.undecodable = true;
    plat::SimMediaSetItem(pb::Track('A', 2).c_str(), broken);
    pb::Begin(1);
    harness::RunFor(100);
    EXPECT_EQ(pb::Index(), variant == 2 ? 2 : 1) << variant;
    harness::Stop();
  }
}

TEST_F(PlayerHost_, EveryOtherPlayingReportGivesAPlayingEdge) {
  ASSERT_TRUE(pb::Start({}));
  pb::Begin(0);
  std::vector<int> edges;
  for (int i = 0; i < 4; ++i) {
    // The count is taken before this pass pauses and plays again, so entry i shows the edges after
    // i + 1 Playing reports. The fifth report is checked after the loop.
    edges.push_back(CountOf(harness::Counted().commands, CMD_PLAYING_EDGE));
    PlayerPause();
    PlayerPlay();
    harness::RunFor(0);
  }
  EXPECT_EQ(CountOf(harness::Counted().commands, plat::PlayStatePlaying), 5);
  // Playing reports 1, 2, 3, 4, 5: edges after the first, third and fifth.
  EXPECT_EQ(edges, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(CountOf(harness::Counted().commands, CMD_PLAYING_EDGE), 3);
}

// One way of resuming: the settings that go in, then the player calls, the pending flag and the
// player state expected after the first run of the loop.
struct ResumeCase {
  int variant;
  bool paused;
  std::vector<std::string> calls;  // of the player after the open
  bool pendingAfter;
  int32_t state;
};

// Resume at the saved position: the seek reaches the player through the pending
// seek. Paused at start-up the seek is applied, playback stays paused and the
// seek stays pending.
TEST_F(PlayerHost_, ResumeAppliesThePendingSeekOnBothVariants) {
  const ResumeCase cases[] = {
      {2, false, {"play", "pause", "seek 30", "play"}, false, plat::PlayStatePlaying},
      {1, false, {"play", "pause", "seek 30", "play"}, false, plat::PlayStatePlaying},
      {2, true, {"seek 30"}, true, plat::PlayStateReady},
  };
  for (const ResumeCase& c : cases) {
    pb::LibrarySetup setup;
    setup.variant = c.variant;
    setup.prepare = [&c] {
      harness::WriteSettingString(u"LastMusic", pb::Track('B', 2).c_str());
      // The saved position is in whole seconds: 30 here becomes "seek 30" among the calls and
      // 30000 ms in the player.
      harness::WriteSettingDword(u"LastDuration", 30);
      harness::WriteSettingDword(u"LastPaused", c.paused ? 1 : 0);
    };
    ASSERT_TRUE(pb::Start(setup));
    harness::RunFor(0);
    EXPECT_EQ(harness::Counted().resumeLastTrack, 1);
    std::vector<std::string> calls = pb::Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "open " + plat::ToUtf8(pb::Track('B', 2)));
    // The open names the file and is checked by itself; without it the list holds just what the
    // row describes.
    calls.erase(calls.begin());
    EXPECT_EQ(calls, c.calls) << c.variant << c.paused;
    EXPECT_EQ(Playback().PendingSeek, c.pendingAfter) << c.variant << c.paused;
    EXPECT_EQ(Playback().PlaybackPaused != 0, c.paused);
    const plat::SimMediaSnapshot player = plat::SimMediaCurrent();
    EXPECT_EQ(player.state, c.state);
    EXPECT_EQ(player.positionMs, 30000u);
    // Folder A has three tracks, entries 0 to 2, so B's second track is entry 3 + 1 = 4.
    EXPECT_EQ(pb::Index(), 4);
    // Status tells other readers of the settings key about the pause: 1 when paused, 0 when
    // playing.
    EXPECT_EQ(pb::Dword(u"Status"), c.paused ? 1u : 0u);
    harness::Stop();
  }
}

TEST_F(PlayerHost_, UntaggedTrackTakesItsTextsAndDurationFromThePlayerLiterally) {
  ASSERT_TRUE(pb::Start({}));
  plat::SimMediaItem item;
  item.durationMs = 232900;
  item.title = u"100% %s%d";
  item.album = u"An album";
  plat::SimMediaSetItem(pb::Track('A', 1).c_str(), item);
  pb::Begin(0);
  EXPECT_EQ(Playback().TrackDuration, 232);
  EXPECT_FALSE(Playback().NoTagInfo);
  // The file name is the title published; the player's title is what is shown.
  EXPECT_EQ(pb::String(u"CurrentTitle"), u"01");
  SurfaceHandle expected;
  ProgramScreen& screen = Screen();
  RenderText(expected, screen.display, screen.layout.TextHeight, 400, WhiteTextColour, u"100% %s%d", TextSingleLine, 0,
             0, 0, BlackBackgroundColour);
  const Surface& shown = Skin().TitleLineText;
  ASSERT_EQ(shown.width, expected.width);
  ASSERT_EQ(shown.height, expected.height);
  EXPECT_TRUE(std::equal(expected.pixels, expected.pixels + expected.width * expected.height, shown.pixels));
  EXPECT_GT(Skin().AlbumText.width, 0);
  EXPECT_EQ(Skin().ArtistText.width, 0);
}

TEST_F(PlayerHost_, PositionIsPolledEverySecondWhilePlaying) {
  ASSERT_TRUE(pb::Start({}));
  pb::Begin(0);
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), PositionTimer));
  harness::RunFor(4500);
  // With one poll a second, 4500 ms have passed the fourth poll but not the fifth; the next 1000
  // ms add one more.
  EXPECT_EQ(Playback().PlaybackPosition, 4);
  Views().ControlsShown = true;
  // The old text is dropped first, so a width above zero later can only come from a poll that drew
  // it again.
  SurfaceReset(Skin().ElapsedText, false);
  harness::RunFor(1000);
  EXPECT_EQ(Playback().PlaybackPosition, 5);
  EXPECT_GT(Skin().ElapsedText.width, 0);  // shown controls get their time texts
  PlayerStop();
  harness::RunFor(10);
  PlayTrack(pb::Track('A', 2).c_str(), 0, false);
  EXPECT_FALSE(plat::TimerRunning(harness::MainWindow(), PositionTimer));  // until Playing is reported
  harness::RunFor(0);
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), PositionTimer));
}

TEST_F(PlayerHost_, ShutdownStopsDisconnectsAndClosesThePlayer) {
  ASSERT_TRUE(pb::Start({}));
  pb::Begin(1);
  harness::RunFor(7000);
  // The calls so far are dropped, so the list checked below holds only what the shutdown did, and
  // in its order.
  pb::ClearCalls();
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(100);
  ASSERT_TRUE(harness::Quit());
  EXPECT_EQ(pb::Calls(), (std::vector<std::string>{"stop", "close"}));
  EXPECT_FALSE(PlayerHost().advised);
  EXPECT_EQ(PlayerHost().PlayerHostWindow, 0u);
  EXPECT_EQ(pb::String(u"LastMusic"), pb::Track('A', 2));
  // The track has played for 7000 ms, and the position is saved in seconds for the next start to
  // resume from.
  EXPECT_EQ(pb::Dword(u"LastDuration"), 7u);
}

}  // namespace
