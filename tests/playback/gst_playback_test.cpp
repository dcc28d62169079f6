// The player host and the transport on the GStreamer back end, in real time and
// without sound, over files GStreamer's own encoders make at test time.
#include "tests/playback/gst_fixture.h"

namespace {

using namespace gst_fixture;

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

// Constant bit rate, so that the file probe's duration is the real one.
const std::string& kMp3 = tone::kMp3Encoder;

TEST_F(GstPlayback, AnMp3AndAWavePlayToTheirEndAndTheNextTrackStarts) {
  // Lengths are in tenths of a second: 20 gives 2 s, 10 gives 1 s.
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
  // The lower bounds leave 200 ms of slack: 1800 ms for the 2 s file, and 800 ms for the 1 s file
  // below. A track skipped without playing would finish far sooner.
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
  // Waiting for Playing alone could sample the position before the pending seek has been carried
  // out.
  ASSERT_TRUE(RunUntil([] { return !Playback().PendingSeek && State() == plat::PlayStatePlaying; }, 5000));
  RunFor(200);
  EXPECT_GE(Position(), 5.0);
  EXPECT_LT(Position(), 6.0);
  // The player's duration replaced the probe's (encoder padding lets it differ a little).
  EXPECT_GE(Playback().TrackDuration, 7);
  EXPECT_LE(Playback().TrackDuration, 8);

  // Seeks backwards, so the upper bound of 3 s fails if the seek is ignored and playback carries
  // on beyond 5 s.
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
  // The count of 3 confirms that the corrupt file is listed, so the queue really has to get past
  // it.
  ASSERT_EQ(Library().LibraryTrackCount, 3);
  ASSERT_EQ(remove(Host("02.mp3").c_str()), 0);  // listed, then gone
  StartFromBrowseList(0);
  // Two failures in a row must be passed, index 0 to 1 to 2. The state is checked too, because the
  // index can move before the track plays.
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
  // Lets the pause settle before the reference position is taken.
  RunFor(100);
  const double pausedAt = Position();
  RunFor(500);
  // A clock still running would have moved about 0.5 s, ten times the tolerance.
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
  // No follower is handed to playbin (shuffling leaves the next track unknown): the
  // leak tracer's list of live objects takes references to messages that playbin's
  // own threads may be freeing as it sets a follower up, and then frees them twice.
  AppSettings().PlayShuffle = 1;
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
