// The album flow with music playing: following the playing album, and the info
// panel's rows playing their tracks (in the playing album, in another one, and
// a track the queue does not hold).
#include <gtest/gtest.h>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "library/scan.h"
#include "platform/headless/headless_screen.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "tests/app/finger.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/album_flow.h"
#include "views/flow_panel.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/view_state.h"

namespace {

constexpr int kTracks = 3;

class FlowPlay : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
  static AlbumFlowState& F() { return ::AlbumFlow(); }
  static const LayoutMetrics& M() { return Screen().layout; }
  static int PanelX() { return (M().ScreenWidth - Skin().FlowInfoPanel.width) / 2; }
  // The middle of a panel row on the screen (the panel at its top).
  static int RowY(int row) { return 32 + (row + 2) * 56 + 28; }
  static void TapRow(int row) { finger::Tap(PanelX() + 100, RowY(row)); }
  static int QueueIndexOf(int album, int track) { return (album - 1) * kTracks + track - 1; }
};

TEST_F(FlowPlay, FollowingThePlayingAlbumFromFiveToEightTurnsThreeTimesFastThenSettles) {
  ASSERT_TRUE(flow::Start(10, kTracks));
  flow::Play(5, 1, kTracks);
  flow::Enter(0);
  ASSERT_EQ(F().FlowPosition, 4);
  ASSERT_EQ(Views().FlowCentre, 5);
  finger::StopTicks();
  // The playing track moves to album 8 (a random track, say).
  SetQueueCursor(QueueIndexOf(8, 2));
  flow::Presented();
  FollowPlayingAlbum();
  EXPECT_EQ(flow::Presented(), 3 * 2 + 4);  // two frames per fast step, four to settle
  EXPECT_EQ(F().FlowPosition, 7);
  EXPECT_EQ(F().PlayingFlowPosition, 7);
  EXPECT_EQ(Views().FlowCentre, 8);
  EXPECT_EQ(FlowCentreEntry().turnSteps, 0);
  EXPECT_EQ(Kinetic().flowTurn, 0);
  // And back to album 6: two steps backward.
  SetQueueCursor(QueueIndexOf(6, 1));
  FollowPlayingAlbum();
  EXPECT_EQ(flow::Presented(), 2 * 2 + 4);
  EXPECT_EQ(F().FlowPosition, 5);
  // Outside the album flow nothing turns.
  LeaveAlbumFlow();
  SetQueueCursor(QueueIndexOf(9, 1));
  FollowPlayingAlbum();
  EXPECT_EQ(F().FlowPosition, 5);
}

TEST_F(FlowPlay, ARowOfAnotherAlbumPlaysItsTrackAndMovesThePlayingAlbum) {
  ASSERT_TRUE(flow::Start(5, kTracks));
  flow::Play(1, 1, kTracks);
  flow::Enter(0);
  FlowStepForward(false);
  FlowStepForward(false);  // album 3
  flow::FinishStep();
  ASSERT_EQ(F().FlowPosition, 2);
  OpenFlowPanel();
  ASSERT_TRUE(Views().FlowPanelShown);
  Playback().PlaybackPaused = 1;
  TapRow(1);
  EXPECT_TRUE(Views().FlowPanelShown);  // a row never flips back
  EXPECT_EQ(Queue().QueueIndex, QueueIndexOf(3, 2));
  EXPECT_EQ(std::u16string(QueueCursorPath()), flow::TrackPath(3, 2));
  EXPECT_EQ(F().PlayingFlowPosition, 2);
  EXPECT_EQ(Library().TrackIndex, 1);  // the folder track list follows
  EXPECT_EQ(Library().FolderTrackCount, kTracks);
  EXPECT_EQ(Playback().PlaybackPaused, 0);

  // In the playing album a row moves the cursor within the folder, and the
  // playing row carries the play mark (the pause mark while paused).
  TapRow(2);
  EXPECT_EQ(Queue().QueueIndex, QueueIndexOf(3, 3));
  EXPECT_EQ(Library().TrackIndex, 2);
  Playback().PlaybackPaused = 1;
  harness::RunFor(100);
  const Surface& mark = Skin().SmallPauseImage;
  ASSERT_GT(mark.width, 4);
  const int mx = PanelX() + 36 + mark.width / 2, my = 32 + (2 + 2) * 56 + mark.height / 2;
  EXPECT_EQ(harness::Pixel(mx, my), mark.pixels[size_t(mark.height / 2) * mark.width + mark.width / 2]);
}

TEST_F(FlowPlay, ATrackTheQueueDoesNotHoldPlaysNothing) {
  ASSERT_TRUE(flow::Start(4, kTracks));
  flow::Play(1, 1, kTracks);
  // A track added to album 3 after the queue was built.
  harness::MakeDeviceFile(flow::AlbumFolder(3) + u"\\00 New.mp3", "x");
  flow::Enter(0);
  FlowStepForward(false);
  FlowStepForward(false);
  OpenFlowPanel();
  ASSERT_EQ(Library().AlbumTrackCount, kTracks + 1);
  const int before = Queue().QueueIndex;
  TapRow(0);  // "00 New.mp3" sorts first
  EXPECT_EQ(Queue().QueueIndex, before);
  EXPECT_EQ(std::u16string(QueueCursorPath()), flow::TrackPath(1, 1));
  EXPECT_EQ(F().PlayingFlowPosition, 0);
  TapRow(1);  // the album's own first track is there
  EXPECT_EQ(Queue().QueueIndex, QueueIndexOf(3, 1));
}

}  // namespace
