// A user's way through the album flow, by finger only, on a library of 30
// generated albums (a third with folder.jpg, a third with the cover embedded in
// their first track, a third with neither): a track tapped in the track list,
// the album flow entered from the now-playing view with the swipe at its left
// edge (the screen turns to landscape), flung through, the centre cover tapped
// into its info panel, a track played from there, back to the cover and out of
// the view with the double tap on the bottom band.
#include <gtest/gtest.h>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "library/scan.h"
#include "playback/play_queue.h"
#include "tests/app/finger.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/view_state.h"

namespace {

constexpr int kAlbums = 30, kTracks = 2;

class FlowJourney : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
  static const LayoutMetrics& M() { return Screen().layout; }
  // The landscape view is turned by 90 degrees: the finger's physical point for a
  // logical point (the touch mapping takes physical (y, 640 - x) to (x, y)).
  static void Down(int x, int y) { finger::Down(y, 640 - x); }
  static void Move(int x, int y, uint32_t ms) { finger::Move(y, 640 - x, ms); }
  static void Up(int x, int y, uint32_t ms) { finger::Up(y, 640 - x, ms); }
  static void Tap(int x, int y) {
    Down(x, y);
    Up(x, y, 50);
  }
};

TEST_F(FlowJourney, EnterFlingOpenAPanelPlayATrackAndLeave) {
  ASSERT_TRUE(flow::Start(kAlbums, kTracks));
  // The first track of the list starts and the now-playing view comes in.
  finger::Tap(200, 100 + 28);
  harness::RunFor(300);
  ASSERT_EQ(Views().ViewMode, NowPlayingView);
  ASSERT_EQ(std::u16string(QueueCursorPath()), flow::TrackPath(1, 1));

  // A finger drawn down along the left edge over the cover: the album flow in landscape.
  finger::Down(40, 250);
  for (int i = 1; i <= 8; ++i) finger::Move(40, 250 + 20 * i, 20);
  finger::Up(40, 410, 20);
  ASSERT_EQ(Views().ViewMode, AlbumFlowView);
  ASSERT_EQ(Screen().DrawAngle, 1);
  ASSERT_EQ(M().ScreenWidth, 640);
  harness::RunFor(300);  // the neighbours, and the covers of the others in the background
  EXPECT_EQ(::AlbumFlow().FlowPosition, 0);

  // A quick flick to the left (70 pixels every 10 ms): a step at each move, and
  // what the steps left of the travel glides on.
  Down(560, 240);
  for (int i = 1; i <= 3; ++i) Move(560 - 70 * i, 240, 10);
  Up(350, 240, 10);
  const int duringDrag = ::AlbumFlow().FlowPosition;
  EXPECT_EQ(duringDrag, 3);
  harness::RunFor(1500);
  const int position = ::AlbumFlow().FlowPosition;
  EXPECT_GT(position, duringDrag);
  EXPECT_EQ(Kinetic().flowTurn, 0);
  EXPECT_EQ(FlowCentreEntry().turnSteps, 0);  // the glide ended with the centre flat
  const int album = position + 1;

  // A tap on the centre cover flips it over to its info panel.
  Tap(M().ScreenWidth / 2, FlowCentreEntry().y + 100);
  harness::RunFor(100);
  ASSERT_TRUE(Views().FlowPanelShown);
  EXPECT_EQ(Library().AlbumTrackCount, kTracks);

  // Its second row plays that album's second track.
  const int px = (M().ScreenWidth - Skin().FlowInfoPanel.width) / 2;
  Tap(px + 120, 32 + 3 * 56 + 28);
  harness::RunFor(100);
  EXPECT_EQ(std::u16string(QueueCursorPath()), flow::TrackPath(album, 2));
  EXPECT_EQ(::AlbumFlow().PlayingFlowPosition, position);
  EXPECT_TRUE(Views().FlowPanelShown);

  // The header flips back to the cover; a double tap on the bottom band leaves.
  Tap(M().ScreenWidth / 2, 32 + 40);
  harness::RunFor(100);
  EXPECT_FALSE(Views().FlowPanelShown);
  Tap(M().ScreenWidth / 2, M().ScreenHeight - 40);
  harness::RunFor(100);
  Tap(M().ScreenWidth / 2, M().ScreenHeight - 40);
  harness::RunFor(300);
  EXPECT_EQ(Views().ViewMode, NowPlayingView);
  EXPECT_EQ(Screen().DrawAngle, 0);
}

}  // namespace
