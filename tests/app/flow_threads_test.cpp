// The album flow while the cover-cache thread loads the other albums: entering,
// browsing through the whole table (the window thread loading, projecting and
// drawing albums next to the pass), the info panel, leaving and a new table.
// scripts/tsan runs these under ThreadSanitizer.
//
// With the virtual clock the window thread's first wait lasts until the pass
// waits too (it never does while it loads), so the browsing that must overlap
// the pass is done without waits: the carousel is moved album by album as the
// steps leave it, the frames drawn as the animation timer draws them.
#include <gtest/gtest.h>

#include <memory>

#include "app/app_state.h"
#include "app/main_window.h"
#include "core/window_timers.h"
#include "gfx/program_screen.h"
#include "library/album_table.h"
#include "library/cover_cache.h"
#include "library/scan.h"
#include "platform/window.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/album_flow.h"
#include "views/flow_panel.h"
#include "views/flow_parts.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace {

constexpr int kAlbums = 30;

class FlowThreads : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }

  // Enters the album flow and runs both preparation steps at once, as the timer
  // does: the second one starts a caching pass, which then runs while the test
  // goes on.
  static void EnterAndStartThePass() {
    Views().ViewMode = NowPlayingView;
    EnterAlbumFlow(0);
    plat::KillTimer(harness::MainWindow(), FlowPrepareTimer);
    plat::KillTimer(harness::MainWindow(), AnimationTimer);
    FlowPrepareFirstStep();
    FlowPrepareSecondStep();
    ::AlbumFlow().FlowPrepareCount = 2;
    plat::PulseEvent(App().coverCacheEvents.start);
  }

  // The carousel moved to album c as a step leaves it, and a still frame drawn.
  static void ShowAlbum(int c) {
    ::AlbumFlow().FlowPosition = c - 1;
    SetFlowCentre(c);
    FlattenFlowCentre(c);
    LoadPrevAF();
    LoadNextAF();
    LoadPPAF();
    LoadNNAF();
    RenderFlowTexts();
    RedrawFrame();
  }
};

TEST_F(FlowThreads, BrowsingWhileThePassLoadsLoadsEveryAlbumOnceWithItsOwnTexts) {
  ASSERT_TRUE(flow::Start(kAlbums, 2));
  EnterAndStartThePass();
  for (int c = 2; c <= kAlbums; ++c) {
    ShowAlbum(c);
    if (c % 7 == 0) BuildFlowInfoPanel(FlowCentreEntry());  // probes under the probe's lock
  }
  for (int c = kAlbums - 1; c >= 1; c -= 3) ShowAlbum(c);
  // Stepping and leaving wait for their frames: the pass is done or stopped by then.
  FlowStepForward(true);
  FlowSettle();
  LeaveAlbumFlow();
  ASSERT_TRUE(flow::WaitForAllAlbums());
  for (int n = 1; n <= kAlbums; ++n) {
    SCOPED_TRACE(n);
    AlbumEntry& e = FlowEntry(n);
    EXPECT_EQ(std::u16string(e.album), flow::AlbumFolder(n).substr(7));  // "Album NN"
    EXPECT_EQ(e.cover.width, Screen().layout.FlowCoverSize);
  }
}

TEST_F(FlowThreads, ANewTableDuringAPassIsBuiltOnceThePassLetGoOfTheOldOne) {
  ASSERT_TRUE(flow::Start(kAlbums, 2));
  EnterAndStartThePass();
  ShowAlbum(2);
  const std::weak_ptr<AlbumTable> old = ShareAlbumTable();
  // The queue's library root changes while the pass loads: the table is rebuilt.
  BuildAlbumFlow();
  EXPECT_TRUE(old.expired()) << "the pass was stopped and waited for";
  EXPECT_EQ(AlbumCount(), Library().MusicFolderCount);
  for (int n = 1; n <= AlbumCount(); ++n) EXPECT_EQ(FlowEntry(n).state.load(), AlbumNotLoaded) << n;
  // The new table loads in a pass of its own.
  EnterAndStartThePass();
  EXPECT_TRUE(flow::WaitForAllAlbums());
  LeaveAlbumFlow();
}

}  // namespace
