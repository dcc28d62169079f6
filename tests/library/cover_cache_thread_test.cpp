// The cover-cache thread on the virtual clock: its passes, the abort, the stop at
// shutdown, and loads of one album from both threads.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "core/log.h"
#include "library/album_table.h"
#include "views/album_flow.h"
#include "library/cover_cache.h"
#include "library/media_probe.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "tests/library/cover_world.h"

namespace fs = std::filesystem;

namespace {

struct VirtualClock {
  VirtualClock() { plat::ClockUseVirtual(true); }
  ~VirtualClock() { plat::ClockUseVirtual(false); }
};

const Bytes& Picture() {
  static const Bytes b = SolidPng(4, 4, 255, 0, 255);
  return b;
}

// A running cover-cache thread on its own two events, stopped as shutdown does.
struct Worker {
  CoverCacheEvents events{plat::CreateEvent(true, false, u"ThreadStart"),
                          plat::CreateEvent(true, false, u"ThreadStop")};
  plat::ThreadHandle thread = StartCoverCacheWorker(events);
  bool stopped = false;
  // Returns once the thread waits for its events (virtual time moves only then).
  void Park() { plat::Sleep(1); }
  void Pass() {
    Park();
    plat::PulseEvent(events.start);
    Park();  // the pass has ended and the thread waits again
  }
  bool Stop() {
    stopped = true;
    return StopCoverCacheWorker(thread);
  }
  ~Worker() {
    if (!stopped) Stop();
  }
};

// A table of count albums "\Music\Album N", each with one tagged track; with
// embedded pictures, every load extracts one and copies it to folder.jpg.
std::shared_ptr<AlbumTable> MusicTable(const CoverWorld& world, int count, bool pictures) {
  PathList folders;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "Music/Album " + std::to_string(i);
    world.root.File(name + "/t.mp3",
                    TaggedMp3("T", "Band", "Disc " + std::to_string(i), pictures ? Picture() : Bytes{}));
    AppendPath(folders, u"\\Music\\Album " + U(std::to_string(i)));
  }
  auto table = BuildAlbumTable(folders, count, ProgramAlbumTableLook());
  InstallAlbumTable(table);
  return table;
}

std::vector<int> States(const AlbumTable& table) {
  std::vector<int> out;
  for (int j = 1; j <= table.AlbumCount.load(); ++j) out.push_back(table.entries[j].state.load());
  return out;
}

}  // namespace

TEST(CoverCacheThread, APassSkipsTheCentreAndLoadsTheOthers) {
  VirtualClock clock;
  CoverWorld world;
  auto table = MusicTable(world, 5, false);
  table->FlowCentre.store(3);
  LoadAlbumEntry((*table)[1]);  // the window thread was first
  world.ClearLog();
  Worker worker;
  worker.Pass();
  EXPECT_EQ(std::vector<int>({2, 1, 0, 1, 1}), States(*table));
  EXPECT_EQ(u"Disc 4", std::u16string((*table)[4].album));
  const std::vector<std::string> expected = {"AF cache start", "AF cacheing 2", "AF cacheing 4", "AF cacheing 5",
                                             "AF cache end 6"};
  std::vector<std::string> pass;
  for (const std::string& line : world.Lines())
    if (line.rfind("AF cache", 0) == 0) pass.push_back(line);
  EXPECT_EQ(expected, pass);

  // Without a table a pass has nothing to do.
  InstallAlbumTable(nullptr);
  world.ClearLog();
  worker.Pass();
  EXPECT_TRUE(world.Logged("AF cache end 1"));
  const uint32_t before = plat::GetTickCount();
  EXPECT_TRUE(worker.Stop());
  EXPECT_LT(plat::GetTickCount() - before, kCoverCacheStopWaitMs);
}

TEST(CoverCacheThread, AbortStopsThePassAfterItsCurrentAlbum) {
  VirtualClock clock;
  CoverWorld world;
  auto table = MusicTable(world, 4, true);
  Worker worker;
  worker.Park();
  // The probe is busy on the window thread when the pass reaches the tags of its
  // first album; the album flow is left meanwhile.
  world.root.File("prog/orvaneafbg.bmp", {'x'});  // the pass deletes it just before the tags
  ProbeLock();
  plat::PulseEvent(worker.events.start);
  for (int i = 0; i < 10000 && fs::exists(world.root.Host("prog/orvaneafbg.bmp")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  CoverCache().CoverCacheAbort.store(1);
  ProbeUnlock();
  worker.Park();
  EXPECT_EQ(std::vector<int>({1, 0, 0, 0}), States(*table));
  EXPECT_EQ(Picture(), world.root.Read("Music/Album 1/folder.jpg")) << "the album it was on is finished whole";
  EXPECT_FALSE(fs::exists(world.root.Host("Music/Album 2/orvane1.tag")));
  EXPECT_TRUE(world.Logged("AF cache end 1"));

  // The next pass (the album flow entered again) goes on with the others.
  worker.Pass();
  EXPECT_EQ(std::vector<int>({1, 1, 1, 1}), States(*table));
  const uint32_t before = plat::GetTickCount();
  EXPECT_TRUE(worker.Stop());
  EXPECT_LT(plat::GetTickCount() - before, kCoverCacheStopWaitMs);
}

TEST(CoverCacheThread, ShutdownDuringAPassEndsItWithin500ms) {
  VirtualClock clock;
  CoverWorld world;
  constexpr int kAlbums = 100;  // far more than a pass loads before the shutdown comes
  auto table = MusicTable(world, kAlbums, true);
  Worker worker;
  worker.Park();
  plat::PulseEvent(worker.events.start);
  // Once the pass is under way, the program shuts down.
  for (int i = 0; i < 10000 && !fs::exists(world.root.Host("Music/Album 1/orvane1.tag")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const uint32_t before = plat::GetTickCount();
  EXPECT_TRUE(worker.Stop());
  EXPECT_LT(plat::GetTickCount() - before, kCoverCacheStopWaitMs);
  int loaded = 0;
  for (int j = 1; j <= kAlbums; ++j) {
    const std::string folder = "Music/Album " + std::to_string(j);
    const bool tagFile = fs::exists(world.root.Host(folder + "/orvane1.tag"));
    loaded += (*table)[j].state.load() != AlbumNotLoaded;
    // An album the pass started on was finished whole (its picture copied) or not begun.
    EXPECT_EQ(tagFile, fs::exists(world.root.Host(folder + "/folder.jpg"))) << j;
    EXPECT_EQ(tagFile, (*table)[j].state.load() != AlbumNotLoaded) << j;
  }
  EXPECT_GE(loaded, 1);
  EXPECT_LT(loaded, kAlbums) << "the pass stopped at shutdown";
}

TEST(CoverCacheThread, AThreadStillBusyAtShutdownIsLeftToFinish) {
  VirtualClock clock;
  CoverWorld world;
  auto table = MusicTable(world, 3, true);
  Worker worker;
  worker.Park();
  world.root.File("prog/orvaneafbg.bmp", {'x'});
  ProbeLock();
  plat::PulseEvent(worker.events.start);
  for (int i = 0; i < 10000 && fs::exists(world.root.Host("prog/orvaneafbg.bmp")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The thread waits for the probe: shutdown gives it 500 ms, then lets it go.
  const uint32_t before = plat::GetTickCount();
  EXPECT_FALSE(worker.Stop());
  EXPECT_EQ(kCoverCacheStopWaitMs, plat::GetTickCount() - before);
  // The program forgets its table; the thread finishes its album on the table it holds.
  std::weak_ptr<AlbumTable> held = table;
  table.reset();
  ResetCoverCacheState();
  ProbeUnlock();
  bool gone = false;
  for (int i = 0; i < 10000 && !gone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gone = held.expired();
  }
  ASSERT_TRUE(gone) << "the thread let go of its table";
  EXPECT_EQ(Picture(), world.root.Read("Music/Album 1/folder.jpg"));
  EXPECT_FALSE(fs::exists(world.root.Host("Music/Album 2/orvane1.tag"))) << "and then stopped";
  // Its events were closed when it let go of them: the names are free again.
  bool existed = true;
  for (int i = 0; i < 10000 && existed; ++i) {
    plat::EventHandle stop = plat::CreateEvent(true, false, u"ThreadStop", &existed);
    plat::CloseEvent(stop);
    if (existed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(existed);
}

TEST(CoverCacheThread, LoadsOfOneAlbumFromBothThreadsNeverOverlap) {
  // Both threads load the same albums at the same time, over and over: the
  // window thread from the last album backwards, the pass from the first on.
  // Overlapping loads would race on an album's texts and cover (ThreadSanitizer)
  // or free a cover under the other thread (AddressSanitizer).
  VirtualClock clock;
  CoverWorld world;
  LogCaptureLines().on = false;  // both threads log
  Worker worker;
  for (int round = 0; round < 6; ++round) {
    auto table = MusicTable(world, 8, round % 2 == 0);
    table->FlowCentre.store(0);
    worker.Park();
    plat::PulseEvent(worker.events.start);
    for (int j = 8; j >= 1; --j) LoadAlbumEntry((*table)[j]);
    worker.Park();
    for (int j = 1; j <= 8; ++j) {
      const AlbumEntry& e = (*table)[j];
      EXPECT_NE(AlbumNotLoaded, e.state.load()) << round << " " << j;
      EXPECT_EQ(u"Disc " + U(std::to_string(j)), std::u16string(e.album)) << round << " " << j;
      EXPECT_EQ(table->coverSize, e.cover.width) << round << " " << j;
    }
    // The next round starts from scratch files and folders without cache files.
    for (int j = 1; j <= 8; ++j) fs::remove_all(world.root.Host("Music/Album " + std::to_string(j)));
  }
  EXPECT_TRUE(worker.Stop());
}
