// The player host and the transport on the GStreamer back end, in real time and
// without sound, over files GStreamer's own encoders make at test time.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "app/track_start.h"
#include "core/settings.h"
#include "device/power.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/media.h"
#include "platform/media/gstreamer/gst_media.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_commands.h"
#include "playback/player_host.h"
#include "playback/transport.h"
#include "tests/support/gst_tone.h"
#include "tests/support/temp_folder.h"

namespace {

// GStreamer's leak tracer, for the messages alive at a moment (read when GStreamer
// starts, so set before any test runs; a value given from outside is kept).
const bool kLeaksTracer = [] {
  setenv("GST_TRACERS", "leaks(filters=\"GstMessage\",stack-traces-flags=none)", 0);
  return true;
}();

// The GstMessages alive now, or -1 without the leak tracer.
int LiveMessages() {
  int count = -1;
  GList* tracers = gst_tracing_get_active_tracers();
  for (GList* t = tracers; t; t = t->next) {
    if (count >= 0 || std::string(G_OBJECT_TYPE_NAME(t->data)) != "GstLeaksTracer") continue;
    GstStructure* info = nullptr;
    g_signal_emit_by_name(t->data, "get-live-objects", &info);
    if (!info) continue;
    const GValue* list = gst_structure_get_value(info, "live-objects-list");
    count = list ? static_cast<int>(gst_value_list_get_size(list)) : 0;
    gst_structure_free(info);
  }
  g_list_free_full(tracers, gst_object_unref);
  return count;
}

using Clock = std::chrono::steady_clock;
constexpr uintptr_t kTickTimer = 1;
// Constant bit rate, so that the file probe's duration is the real one.
const std::string& kMp3 = tone::kMp3Encoder;

plat::LRESULT MainProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  if (message == plat::WM_COMMAND && OnPlayStateCommand(static_cast<uint32_t>(w))) ShuffleAwareNext();
  if (message == plat::WM_TIMER && w == PositionTimer) PollPlayerPosition();
  return 0;
}


class GstPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::GstMediaAvailable()) GTEST_SKIP() << "GStreamer with playbin is not installed";
    plat::ClockUseVirtual(false);
    plat::WindowSystemReset();
    ResetSettings();
    ResetPlaybackState();
    ResetLibraryState();
    ResetMediaProbe();
    ResetPowerState();
    mkdir((dir_.path + "/cfg").c_str(), 0700);
    mkdir((dir_.path + "/Music").c_str(), 0700);
    ASSERT_TRUE(plat::RegistryOpen(dir_.path + "/cfg"));
    plat::FilesSetDeviceRoot(dir_.path);
    plat::SetMediaBackend(plat::GstMediaBackend(false));
    plat::RegisterWindowClass(u"Orvane", MainProc);
    main_ = plat::CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
    ASSERT_EQ(InitPlayer(main_), 0);
    ASSERT_TRUE(GetPlayerControls());
    ApplyPlayerSettings();
    Playback().OsMinorVersion = 2;
    plat::SetTimer(main_, kTickTimer, 20);
  }
  void TearDown() override {
    PlayerStop();
    DisconnectPlayerEvents();
    ClosePlayer();
    ForgetPlayerHostWindow();
    plat::MediaReset();
    plat::WindowSystemReset();
    plat::RegistryClose();
    ResetPlaybackState();
    ResetLibraryState();
  }

  std::string Host(const std::string& relative) const { return dir_.path + "/Music/" + relative; }
  // Lists "\Music" as the library.
  void ScanMusic() {
    Library().LibraryRoot = u"\\Music";
    Library().LibraryTrackCount = ScanLibrary(u"\\Music");
  }
  // The message loop in real time until done() or ms have passed.
  bool RunUntil(const std::function<bool()>& done, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    plat::Msg msg;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      if (!plat::GetMessage(&msg)) return false;
      plat::DispatchMessage(&msg);
    }
    return true;
  }
  void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
  }
  static int32_t State() { return plat::MediaPlayState(PlayerHost().player); }
  static double Position() { return plat::MediaCurrentPosition(PlayerHost().player); }
  static uint32_t Status() {
    uint32_t value = 99;
    plat::RegReadDword(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"Status", &value);
    return value;
  }

  TempFolder dir_;
  plat::HWND main_ = 0;
};

TEST_F(GstPlayback, AnMp3AndAWavePlayToTheirEndAndTheNextTrackStarts) {
  ASSERT_TRUE(tone::Encode(kMp3, Host("01.mp3"), 20));
  ASSERT_TRUE(tone::Encode("wavenc", Host("02.wav"), 10));
  ASSERT_TRUE(tone::Encode(kMp3, Host("03.mp3"), 10));
  ScanMusic();
  ASSERT_EQ(Library().LibraryTrackCount, 3);
  const auto start = Clock::now();
  StartFromBrowseList(0);
  EXPECT_EQ(Playback().TrackDuration, 2);  // from the file probe
  ASSERT_TRUE(RunUntil([] { return State() == plat::PlayStatePlaying; }, 5000));
  ASSERT_TRUE(RunUntil([] { return Queue().QueueIndex == 1; }, 8000));
  const auto mp3Ended = Clock::now();
  EXPECT_GE(mp3Ended - start, std::chrono::milliseconds(1800));  // it played in real time
  EXPECT_EQ(Playback().TrackDuration, 1);
  ASSERT_TRUE(RunUntil([] { return Queue().QueueIndex == 2; }, 6000));
  EXPECT_GE(Clock::now() - mp3Ended, std::chrono::milliseconds(800));
  ASSERT_TRUE(RunUntil([] { return State() == plat::PlayStatePlaying; }, 5000));
  EXPECT_EQ(std::u16string(QueueCursorPath()), u"\\Music\\03.mp3");
}

TEST_F(GstPlayback, APendingSeekAndADirectSeekLandWithinASecond) {
  ASSERT_TRUE(tone::Encode(kMp3, Host("long.mp3"), 80));
  ScanMusic();
  Playback().SeekTarget = 5;
  ASSERT_EQ(PlayTrack(u"\\Music\\long.mp3", Playback().SeekTarget, false), 1);
  ASSERT_TRUE(RunUntil([] { return !Playback().PendingSeek && State() == plat::PlayStatePlaying; }, 5000));
  RunFor(200);
  EXPECT_GE(Position(), 5.0);
  EXPECT_LT(Position(), 6.0);
  // The player's duration replaced the probe's (encoder padding lets it differ a little).
  EXPECT_GE(Playback().TrackDuration, 7);
  EXPECT_LE(Playback().TrackDuration, 8);

  PlayerSeek(2);
  RunFor(300);
  EXPECT_GE(Position(), 2.0);
  EXPECT_LT(Position(), 3.0);
  EXPECT_EQ(State(), plat::PlayStatePlaying);
}

TEST_F(GstPlayback, ACorruptAndAMissingFileMoveOnToTheNextTrack) {
  std::ofstream(Host("01.mp3")) << std::string(20000, 'x');
  ASSERT_TRUE(tone::Encode(kMp3, Host("02.mp3"), 10));
  ASSERT_TRUE(tone::Encode(kMp3, Host("03.mp3"), 10));
  ScanMusic();
  ASSERT_EQ(Library().LibraryTrackCount, 3);
  ASSERT_EQ(remove(Host("02.mp3").c_str()), 0);  // listed, then gone
  StartFromBrowseList(0);
  ASSERT_TRUE(RunUntil([] { return Queue().QueueIndex == 2 && State() == plat::PlayStatePlaying; }, 8000));
}

TEST_F(GstPlayback, PauseAndResumeChangeStatusAndStopTheClock) {
  ASSERT_TRUE(tone::Encode(kMp3, Host("01.mp3"), 40));
  ScanMusic();
  StartFromBrowseList(0);
  ASSERT_TRUE(RunUntil([] { return State() == plat::PlayStatePlaying && Position() > 0.3; }, 5000));
  EXPECT_EQ(Status(), 0u);
  TogglePause();
  EXPECT_EQ(Status(), 1u);
  EXPECT_EQ(State(), plat::PlayStatePaused);
  RunFor(100);
  const double pausedAt = Position();
  RunFor(500);
  EXPECT_NEAR(Position(), pausedAt, 0.05);
  TogglePause();
  EXPECT_EQ(Status(), 0u);
  EXPECT_EQ(State(), plat::PlayStatePlaying);
  RunFor(500);
  EXPECT_GT(Position(), pausedAt + 0.3);
}

}  // namespace

// Track after track (a track change makes a new decoding bin, a typefinder and
// queues, and a hundred or so bus messages naming them): the messages of the
// tracks before are all released, so nothing of them stays alive. Each change
// once kept about 140 messages and, through them, its elements (170 KB a change).
TEST_F(GstPlayback, TrackChangesReleaseEveryMessageOfTheTracksBefore) {
  (void)kLeaksTracer;
  for (const char* name : {"01.mp3", "02.mp3", "03.mp3"}) ASSERT_TRUE(tone::Encode(kMp3, Host(name), 3));
  ScanMusic();
  auto change = [&](int i) {
    StartFromBrowseList(i % 3);
    return RunUntil([] { return State() == plat::PlayStatePlaying; }, 5000);
  };
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(change(i)) << i;
  RunFor(100);
  const int after10 = LiveMessages();
  if (after10 < 0) GTEST_SKIP() << "GStreamer's leak tracer is not there";
  for (int i = 10; i < 50; ++i) ASSERT_TRUE(change(i)) << i;
  RunFor(100);
  const int after50 = LiveMessages();
  EXPECT_LT(after50 - after10, 20) << after10 << " messages alive after 10 changes, " << after50 << " after 50";
}
