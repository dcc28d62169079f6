// The play queue and the transport over a generated library on the simulated
// player: next and previous with the repeat modes, the folder moves, shuffle
// draws and play counts, the start from a tapped row, the resume at start-up,
// the volume and the values published for other programs.
#include <gtest/gtest.h>

#include <set>

#include "app/track_start.h"
#include "core/settings.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_commands.h"
#include "playback/player_host.h"
#include "playback/transport.h"
#include "tests/app/playback_fixture.h"

namespace {

// Library: A 01 02 03 (entries 0-2), B 01 02 (3-4), C 01 02 (5-6).
class Transport : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pb::Start(spec_)); }
  void TearDown() override { harness::Stop(); }
  // Runs the harness for no simulated time. The moves below are checked only after this call, so
  // that what a command queued is handled without adding playing time.
  static void Settle() { harness::RunFor(0); }
  pb::LibrarySetup spec_;
};

TEST_F(Transport, NothingMovesBeforeAnyTrackWasStarted) {
  // The moves share one signature, so they run through a function pointer. With no track started,
  // index -1 and an empty call list must survive each of them.
  for (void (*op)() : {NextTrack, PreviousTrack, RandomTrack, NextAlbum, PreviousAlbum, ShuffleAwareNext}) {
    op();
    Settle();
    EXPECT_EQ(pb::Index(), -1);
    EXPECT_TRUE(pb::Calls().empty());
  }
  // The same rule for moves that arrive as posted window messages instead of direct calls.
  harness::Post(plat::WM_COMMAND, CMD_NEXT_IF_LOADED);
  harness::Post(plat::WM_COMMAND, CMD_RANDOM);
  Settle();
  EXPECT_EQ(pb::Index(), -1);
  EXPECT_FALSE(Playback().TrackLoaded);
}

TEST_F(Transport, TapStartsTheRowPlayingAndPublishesItsTitle) {
  // Entry 4 is B's second track, hence TrackIndex 1 of FolderTrackCount 2 below: TrackIndex counts
  // from 0 inside the folder, while pb::Index counts through the whole queue.
  pb::Begin(4);
  EXPECT_EQ(pb::Current(), pb::Track('B', 2));
  EXPECT_EQ(pb::Calls().front(), "open " + plat::ToUtf8(pb::Track('B', 2)));
  EXPECT_EQ(plat::SimMediaCurrent().state, plat::PlayStatePlaying);
  EXPECT_TRUE(Playback().TrackLoaded);
  EXPECT_EQ(pb::Dword(u"Status"), 0u);
  EXPECT_EQ(pb::String(u"CurrentTitle"), u"02");
  // The value holds the library root, not the track's own folder \Music\B.
  EXPECT_EQ(pb::String(u"LastFolder"), u"\\Music");
  EXPECT_EQ(Library().TrackIndex, 1);
  EXPECT_EQ(Library().FolderTrackCount, 2);
  EXPECT_EQ(Queue().QueueCursor->entry.playCount, 1);
}

struct NextCase {
  int from;
  // 0 plays through the queue, 1 stays inside the folder, 2 repeats the track.
  uint8_t repeat;
  int to;
  const char* what;
};

TEST_F(Transport, NextFollowsTheRepeatModeAtTheEndOfAFolderAndOfTheQueue) {
  const NextCase cases[] = {
      {0, 0, 1, "inside a folder"},
      {2, 0, 3, "last of a folder: the next folder's first"},
      {2, 1, 0, "last of a folder, repeat folder: its first"},
      {6, 0, 0, "last entry: the first entry"},
      {6, 1, 5, "last entry, repeat folder: the last folder's first"},
      {6, 2, 6, "repeat track: the same track again"},
      {1, 2, 1, "repeat track inside a folder"},
  };
  for (const NextCase& c : cases) {
    AppSettings().RepeatAlbum = c.repeat;
    pb::Begin(c.from);
    // Five seconds of playing make the position check for repeat track meaningful: it could not
    // tell a restart from no change if the track still stood at 0.
    harness::RunFor(5000);
    // Drops the calls made by the start, so that the first call seen afterwards belongs to the
    // move.
    pb::ClearCalls();
    NextTrack();
    Settle();
    EXPECT_EQ(pb::Index(), c.to) << c.what;
    // First queue entry of the folder that holds c.to. For c.to = 6 this is 5, so the track's
    // index inside folder C must be 1.
    const int folderStart = c.to < 3 ? 0 : c.to < 5 ? 3 : 5;
    EXPECT_EQ(Library().TrackIndex, c.to - folderStart) << c.what;
    // Repeat track rewinds the file already open with stop and play. The other modes open the file
    // at the queue's cursor, so their first call must be an open.
    if (c.repeat == 2) {
      EXPECT_EQ(pb::Calls(), (std::vector<std::string>{"stop", "play"})) << c.what;
      EXPECT_EQ(Playback().PlaybackPosition, 0) << c.what;
    } else {
      EXPECT_EQ(pb::Calls().front(), "open " + plat::ToUtf8(QueueCursorPath())) << c.what;
    }
  }
}

TEST_F(Transport, EndOfEveryTrackPlaysTheWholeQueueInOrderAndWraps) {
  // The lengths must be set before the first track is opened. At 1000 ms each, one run of the loop
  // below ends exactly one track.
  for (const PathNode* n = Library().LibraryTrackList.head; n; n = n->next)
    plat::SimMediaSetItem(n->path.str().c_str(), pb::Lasting(1000));
  pb::Begin(0);
  // The starting entry plus seven track ends give eight values. The seventh end leaves entry 6 and
  // must wrap to 0.
  std::vector<int> seen = {pb::Index()};
  for (int i = 0; i < 7; ++i) {
    harness::RunFor(1000);
    seen.push_back(pb::Index());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0}));
  EXPECT_EQ(pb::String(u"CurrentTitle"), u"01");
}

struct PreviousCase {
  int from;
  uint32_t playedMs;
  int to;
  bool restart;
  const char* what;
};

// The cases bracket the limit: 2500 ms of playing still steps back, 3000 ms restarts. Stepping
// back crosses folder borders and wraps from entry 0 to 6.
TEST_F(Transport, PreviousRestartsFromThreeSecondsOnElseStepsBack) {
  const PreviousCase cases[] = {
      {1, 2500, 0, false, "2 s in: the previous track"},
      {1, 3000, 1, true, "3 s in: the same track from its start"},
      {3, 500, 2, false, "a folder's first: the previous folder's last"},
      {0, 500, 6, false, "the first entry: the last entry"},
  };
  for (const PreviousCase& c : cases) {
    pb::Begin(c.from);
    harness::RunFor(c.playedMs);
    pb::ClearCalls();
    PreviousTrack();
    Settle();
    EXPECT_EQ(pb::Index(), c.to) << c.what;
    const int folderStart = c.to < 3 ? 0 : c.to < 5 ? 3 : 5;
    EXPECT_EQ(Library().TrackIndex, c.to - folderStart) << c.what;
    // A restart keeps the file open, so no open call may appear. For a step back only the entry
    // and its place in the folder are checked.
    if (c.restart) {
      EXPECT_EQ(pb::Calls(), (std::vector<std::string>{"stop", "play"})) << c.what;
      EXPECT_EQ(plat::SimMediaCurrent().positionMs, 0u) << c.what;
    }
  }
}

// Unlike next, previous ignores the folder limit: from B's first track, entry 3, it goes to A's
// last, entry 2, and not round to B's last, entry 4.
TEST_F(Transport, RepeatFolderDoesNotKeepPreviousInsideTheFolder) {
  AppSettings().RepeatAlbum = 1;
  pb::Begin(3);
  PreviousTrack();
  Settle();
  EXPECT_EQ(pb::Index(), 2);
}

struct AlbumCase {
  int from;
  bool next;
  uint8_t repeat;
  int to;
  const char* what;
};

// The repeat mode changes only the meaning of next folder here: mode 1 returns to the folder's
// first track, and mode 2 goes to its last, so entry 0 leads to 2.
TEST_F(Transport, FolderMovesGoToTheFirstTrackOfTheNextOrPreviousFolder) {
  const AlbumCase cases[] = {
      {1, true, 0, 3, "next folder from the middle of one"},
      {6, true, 0, 0, "next folder from the last: the first"},
      {1, true, 1, 0, "next folder, repeat folder: the same folder's first"},
      {0, true, 2, 2, "next folder, repeat track: the folder's last track again"},
      {4, false, 0, 0, "previous folder from a second track"},
      {3, false, 0, 0, "previous folder from a first track"},
      {1, false, 0, 5, "previous folder in the first folder: the last folder's first"},
  };
  for (const AlbumCase& c : cases) {
    AppSettings().RepeatAlbum = c.repeat;
    pb::Begin(c.from);
    (c.next ? NextAlbum : PreviousAlbum)();
    Settle();
    EXPECT_EQ(pb::Index(), c.to) << c.what;
    const int folderStart = c.to < 3 ? 0 : c.to < 5 ? 3 : 5;
    EXPECT_EQ(Library().TrackIndex, c.to - folderStart) << c.what;
    // The current track and the queue's cursor must name the same file after the move; the index
    // alone would not show them drifting apart.
    EXPECT_EQ(pb::Current(), QueueCursorPath());
  }
}

TEST_F(Transport, ARandomDrawNeverKeepsTheCurrentTrackWhenAnotherExists) {
  // Mode 0 draws from the whole queue, mode 1 only from the current track's folder.
  for (const uint8_t repeat : {0, 1}) {
    AppSettings().RepeatAlbum = repeat;
    pb::Begin(0);
    std::set<int> reached;
    for (int i = 0; i < 40; ++i) {
      const int before = pb::Index();
      harness::RunFor(7 + i);  // another tick, another seed
      RandomTrack();
      Settle();
      EXPECT_NE(pb::Index(), before);
      if (repeat == 1) {
        EXPECT_LT(pb::Index(), 3);  // inside folder A
      }
      // The start at entry 0 is not recorded, so a full set also proves that draws come back to
      // entry 0 once another track is current.
      reached.insert(pb::Index());
    }
    EXPECT_EQ(reached.size(), repeat == 1 ? 3u : 7u) << static_cast<int>(repeat);
  }
}

TEST_F(Transport, ADrawnTrackPlayedAsOftenAsTheCurrentOneGivesWayToOnePlayedLess) {
  for (const uint8_t repeat : {0, 1}) {
    AppSettings().RepeatAlbum = repeat;
    // Each seed shifts the clock by another 13 ms, so the first candidate can differ. The track
    // that ends up playing must not.
    for (uint32_t seed = 0; seed < 12; ++seed) {
      pb::Begin(0);
      harness::RunFor(seed * 13);
      // The current track becomes 5 when the draw counts it; all others but one are 5 already.
      const int fresh = repeat == 1 ? 2 : 4;
      // Overwrites the counts left by earlier passes, because a start in the same root keeps the
      // queue. The single entry with count 2 lies inside folder A for mode 1, where a draw may not
      // leave the folder.
      int i = 0;
      for (TrackNode* n = Queue().PlayQueue.head; n; n = n->next, ++i) n->entry.playCount = i == fresh ? 2 : 5;
      // Must come after the loop, which has just set this entry to 5 as well. The draw adds one, 4
      // + 1 = 5, and so ties it with the others.
      Queue().QueueCursor->entry.playCount = 4;
      RandomTrack();
      Settle();
      EXPECT_EQ(pb::Index(), fresh) << "seed " << seed << " repeat " << static_cast<int>(repeat);
      // The count of 2 plus the start of the drawn track.
      EXPECT_EQ(Queue().QueueCursor->entry.playCount, 3);
      EXPECT_EQ(QueueEntryAt(0)->entry.playCount, 5);
    }
  }
}

// The draw raises the current track from 8 to 9, level with the rest, so there is no less played
// track to give way to. The drawn one is kept, and its start makes 9 + 1 = 10.
TEST_F(Transport, WhenEveryTrackWasPlayedAsOftenTheDrawStands) {
  pb::Begin(0);
  for (TrackNode* n = Queue().PlayQueue.head; n; n = n->next) n->entry.playCount = 9;
  Queue().QueueCursor->entry.playCount = 8;
  RandomTrack();
  Settle();
  ASSERT_NE(pb::Index(), 0);
  EXPECT_EQ(Queue().QueueCursor->entry.playCount, 10);
}

TEST_F(Transport, ShuffleMakesNextAndEarlyPreviousRandom) {
  AppSettings().PlayShuffle = 1;
  pb::Begin(0);
  harness::RunFor(3);
  ShuffleAwareNext();
  Settle();
  EXPECT_NE(pb::Index(), 0);
  const int drawn = pb::Index();
  // Below the three-second limit, where previous would step back without shuffle; with shuffle it
  // draws instead of returning to the entry before.
  harness::RunFor(1000);  // within the first two seconds
  PreviousTrack();
  Settle();
  EXPECT_NE(pb::Index(), drawn);
  // A count of 1 means a track not played before: entry 0 has already been started once, so going
  // back to it would show at least 2.
  EXPECT_EQ(Queue().QueueCursor->entry.playCount, 1);
}

TEST_F(Transport, TheSameRootKeepsThePlayCountsAndAnotherRebuildsTheQueue) {
  pb::Begin(0);
  NextTrack();
  Settle();
  // Moving on with next counts the track it starts and adds nothing to the one it leaves.
  EXPECT_EQ(QueueEntryAt(0)->entry.playCount, 1);
  pb::Begin(0);
  // The second start adds to the old count. A rebuilt queue would show 1 here and 0 for entry 1.
  EXPECT_EQ(QueueEntryAt(0)->entry.playCount, 2);
  EXPECT_EQ(QueueEntryAt(1)->entry.playCount, 1);

  // Another library root: the queue is built anew from its tracks.
  harness::MakeDeviceFile(u"\\Other\\x.mp3", "x");
  // The root and the track list have to change together before the start, which builds the queue
  // from them.
  Library().LibraryRoot = u"\\Other";
  Library().LibraryTrackCount = ScanLibrary(u"\\Other");
  pb::Begin(0);
  EXPECT_EQ(Queue().QueueLength, 1);
  EXPECT_EQ(pb::Current(), u"\\Other\\x.mp3");
  EXPECT_EQ(QueueEntryAt(0)->entry.playCount, 1);
  EXPECT_EQ(Queue().QueueSourceFolder, u"\\Other");
}

// The folder on disk may hold more tracks than the queue scanned at start-up: the
// folder moves never step past the ends of the queue.
TEST_F(Transport, FolderMovesStayInsideTheQueueWhenTheFolderGrewOnDisk) {
  // Created after start-up, so the queue still has 7 entries while a start in folder C counts 9
  // tracks on disk.
  for (int n = 3; n <= 9; ++n) harness::MakeDeviceFile(pb::Track('C', n), "x");
  pb::Begin(5);
  EXPECT_EQ(Library().FolderTrackCount, 9);
  // Nine tracks on from entry 5 would be entry 14, far outside the queue; the move must wrap to
  // the first entry.
  NextAlbum();
  Settle();
  EXPECT_EQ(pb::Index(), 0);  // past the last entry: the first
  pb::Begin(6);
  PreviousAlbum();
  Settle();
  // The target is left open here. What must hold is that the cursor and the index name the same
  // entry.
  EXPECT_EQ(Queue().QueueCursor, QueueEntryAt(Queue().QueueIndex));
  AppSettings().RepeatAlbum = 1;  // draws inside the grown folder
  pb::Begin(5);
  for (int i = 0; i < 12; ++i) {
    harness::RunFor(5);
    RandomTrack();
    Settle();
    // Without this check the comparison below would also pass if both sides were null.
    ASSERT_NE(Queue().QueueCursor, nullptr);
    EXPECT_EQ(Queue().QueueCursor, QueueEntryAt(Queue().QueueIndex));
  }
}

TEST_F(Transport, ARowTheQueueDoesNotHoldStartsNothing) {
  // One below the first row, one past the last entry (6), and one far outside.
  for (const int row : {-1, 7, 1000}) {
    StartFromBrowseList(row);
    Settle();
    EXPECT_EQ(pb::Index(), -1) << row;
    EXPECT_TRUE(pb::Calls().empty()) << row;
  }
}

TEST_F(Transport, ARefusedFileStillMovesTheQueueAndKeepsTheOldTexts) {
  // Marked before anything plays, so that the player turns A 02 down when next tries to open it.
  plat::SimMediaItem refused;
  refused.refused = true;
  plat::SimMediaSetItem(pb::Track('A', 2).c_str(), refused);
  pb::Begin(0);
  NextTrack();
  Settle();
  EXPECT_EQ(pb::Index(), 1);
  EXPECT_EQ(pb::String(u"CurrentTitle"), u"01");
  // The player still holds the old file although the queue has moved on to entry 1. The following
  // next therefore counts from 1 and reaches 2, so a bad file cannot block the queue.
  EXPECT_EQ(plat::SimMediaCurrent().url, pb::Track('A', 1));
  NextTrack();
  Settle();
  EXPECT_EQ(pb::Index(), 2);
  EXPECT_EQ(pb::String(u"CurrentTitle"), u"03");
}

TEST_F(Transport, VolumeStepsStayWithinTheRangeAndOtherProgramsSetItUnlimited) {
  // From 97 a step up must stop at 100, and from 2 a step down must stop at 0. The step from 50 to
  // 46 shows the unlimited size, 4.
  SetVolume(97);
  VolumeStep(true);
  EXPECT_EQ(AppSettings().MusicVolume, 100);
  EXPECT_EQ(plat::SimMediaCurrent().volume, 100);
  SetVolume(2);
  VolumeStep(false);
  EXPECT_EQ(AppSettings().MusicVolume, 0);
  SetVolume(50);
  VolumeStep(false);
  EXPECT_EQ(AppSettings().MusicVolume, 46);

  harness::Post(plat::WM_COMMAND, CMD_EXT_SET_VOLUME, 300);
  Settle();
  EXPECT_EQ(AppSettings().MusicVolume, 300);          // not limited
  // 300 - 256 = 44. The setting and the player disagree from here on.
  EXPECT_EQ(plat::SimMediaCurrent().volume, 44);      // the low 8 bits reach the player
  // Saving is a command of its own, and it stores the setting's 300, not the 44 the player got.
  harness::Post(plat::WM_COMMAND, CMD_EXT_SAVE_VOLUME);
  Settle();
  EXPECT_EQ(pb::Dword(u"MusicVolume"), 300u);
}

struct CommandCase {
  uint32_t id;
  int index;    // after the command, from entry 1 playing 10 s
  bool paused;
};

TEST_F(Transport, CommandsOfRemotesAndOtherProgramsDriveTheTransport) {
  // Ten seconds in, both previous commands restart entry 1 instead of stepping back. The unknown
  // id 999 must leave the track and its playing state alone.
  const CommandCase cases[] = {
      {CMD_PLAY_PAUSE, 1, true},     {CMD_NEXT, 2, false},          {CMD_PREVIOUS, 1, false},
      {CMD_NEXT_IF_LOADED, 2, false}, {CMD_FAST_REVERSE, 1, false},  {CMD_EXT_PLAY_PAUSE, 1, true},
      {CMD_EXT_NEXT, 2, false},      {CMD_EXT_PREVIOUS, 1, false},  {999, 1, false},
  };
  for (const CommandCase& c : cases) {
    pb::Begin(1);
    harness::RunFor(10000);
    harness::Post(plat::WM_COMMAND, c.id);
    Settle();
    EXPECT_EQ(pb::Index(), c.index) << c.id;
    EXPECT_EQ(Playback().PlaybackPaused != 0, c.paused) << c.id;
    // Play/pause toggles, so the same command is sent again to keep the pause out of the next
    // case.
    if (c.paused) {
      harness::Post(plat::WM_COMMAND, c.id);
      Settle();
    }
  }
  // Kept out of the table because a draw has no fixed target. The last case left entry 1 current,
  // and the draw must leave it.
  harness::Post(plat::WM_COMMAND, CMD_RANDOM);
  Settle();
  EXPECT_NE(pb::Index(), 1);
}

// Beyond the phone: the last track and its position are saved at every track
// change and every 30 s while playing, so a crash loses at most 30 s.
TEST_F(Transport, LastTrackIsSavedAtEveryChangeAndEveryThirtySecondsOfPlaying) {
  pb::Begin(2);
  EXPECT_EQ(pb::String(u"LastMusic"), pb::Track('A', 3));
  EXPECT_EQ(pb::Dword(u"LastDuration"), 0u);
  // Half a second short of the first periodic save, so the value still comes from the track
  // change.
  harness::RunFor(29500);
  EXPECT_EQ(pb::Dword(u"LastDuration"), 0u);
  // Now 65.5 s in: the saves fell at 30 s and 60 s, and the value, in whole seconds, is the later
  // one.
  harness::RunFor(36000);
  EXPECT_EQ(pb::Dword(u"LastDuration"), 60u);
  NextTrack();
  Settle();
  EXPECT_EQ(pb::String(u"LastMusic"), pb::Track('B', 1));
  EXPECT_EQ(pb::Dword(u"LastDuration"), 0u);
  // Paused, nothing more is written.
  harness::Post(plat::WM_COMMAND, CMD_EXT_PLAY_PAUSE);
  // Longer than the 30 s interval, so a save that ignored the pause would have come due.
  harness::RunFor(40000);
  EXPECT_EQ(pb::Dword(u"LastDuration"), 0u);
  EXPECT_EQ(pb::Dword(u"LastPaused"), 0u);
}

TEST_F(Transport, NoSavingWhenTheLastTrackIsNotKept) {
  // Set before the start, since a start saves the track at once. The 31 s that follow also pass
  // the first periodic save.
  AppSettings().SaveLastMusic = 0;
  pb::Begin(2);
  harness::RunFor(31000);
  EXPECT_EQ(pb::String(u"LastMusic"), u"");
}

struct ResumeCase {
  const char16_t* lastMusic;
  int index;  // -1: nothing resumed
  const char* what;
};

// Has no SetUp because each case needs its own settings in place before the program starts.
// TearDown still stops the harness when an ASSERT leaves a test early.
class Resume : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
};

TEST_F(Resume, LastMusicResumesOnlyWhenItIsAPresentTrackOfTheLibrary) {
  const ResumeCase cases[] = {
      {u"\\Music\\B\\01.mp3", 3, "a track of the library"},
      {u"\\MUSIC\\b\\01.MP3", 3, "spelled in other letter case"},
      {u"\\Music\\B\\09.mp3", -1, "a file that is gone"},
      {u"\\Elsewhere\\y.mp3", -1, "a file outside the library"},
  };
  for (const ResumeCase& c : cases) {
    pb::LibrarySetup setup;
    // LastMusic has to be written before start-up reads it. The file outside the library does
    // exist, so its case shows that presence on the device is not enough to resume.
    setup.prepare = [&c] {
      harness::MakeDeviceFile(u"\\Elsewhere\\y.mp3", "x");
      harness::WriteSettingString(u"LastMusic", c.lastMusic);
    };
    ASSERT_TRUE(pb::Start(setup));
    harness::RunFor(0);
    EXPECT_EQ(pb::Index(), c.index) << c.what;
    EXPECT_EQ(Playback().TrackLoaded, c.index >= 0) << c.what;
    if (c.index >= 0) {
      // The resume queues the whole library, not just the track or its folder, and counts as a
      // play.
      EXPECT_EQ(Queue().QueueLength, 7) << c.what;
      EXPECT_EQ(Queue().QueueCursor->entry.playCount, 1) << c.what;
      EXPECT_EQ(Queue().QueueSourceFolder, u"\\Music") << c.what;
      EXPECT_EQ(Library().TrackIndex, 0) << c.what;
      // A tap in the same root afterwards keeps the queue built by the resume.
      pb::Begin(3);
      EXPECT_EQ(Queue().QueueCursor->entry.playCount, 2) << c.what;
    }
    harness::Stop();
  }
}

TEST_F(Resume, AnEmptyLibraryResumesNothing) {
  pb::LibrarySetup setup;
  setup.folders = {};
  setup.prepare = [] {
    // The root folder exists but holds no tracks, and LastMusic names a file that is present, so
    // only the empty library can stop the resume.
    harness::MakeDeviceFolder(u"\\Music");
    harness::MakeDeviceFile(u"\\Elsewhere\\y.mp3", "x");
    harness::WriteSettingString(u"LastMusic", u"\\Elsewhere\\y.mp3");
  };
  ASSERT_TRUE(pb::Start(setup));
  harness::RunFor(0);
  // Proves that the resume was attempted; otherwise the silent player below could simply mean it
  // never ran.
  EXPECT_EQ(harness::Counted().resumeLastTrack, 1);
  EXPECT_FALSE(Playback().TrackLoaded);
  EXPECT_TRUE(pb::Calls().empty());
}

TEST(SingleTrack, ARandomDrawWithOneCandidateRestartsTheCurrentTrack) {
  for (const uint8_t repeat : {0, 1}) {
    pb::LibrarySetup setup;
    // Mode 1 gets a second folder with two tracks. The queue then has three entries, but a draw
    // limited to folder A still has one candidate.
    setup.folders = repeat == 1 ? std::vector<int>{1, 2} : std::vector<int>{1};
    ASSERT_TRUE(pb::Start(setup));
    AppSettings().RepeatAlbum = repeat;
    pb::Begin(0);
    pb::ClearCalls();
    RandomTrack();
    harness::RunFor(0);
    EXPECT_EQ(pb::Index(), 0);
    ASSERT_FALSE(pb::Calls().empty());
    // The file is opened anew, unlike repeat track, which only stops and plays.
    EXPECT_EQ(pb::Calls().front(), "open " + plat::ToUtf8(pb::Track('A', 1)));
    EXPECT_EQ(Queue().QueueCursor->entry.playCount, 3);  // started, counted by the draw, started again
    harness::Stop();
  }
}

}  // namespace
