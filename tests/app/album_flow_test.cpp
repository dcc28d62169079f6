// The album flow in the running program on a generated library: entering it
// (portrait and landscape), the neighbours, the steps with their refusals, the
// glide and the drag, the settle, the double tap that leaves and the fade.
#include <gtest/gtest.h>

#include "app/track_start.h"
#include "core/window_timers.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "tests/app/finger.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/album_flow.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/view_state.h"

namespace {

class AlbumFlow : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
  static AlbumFlowState& F() { return ::AlbumFlow(); }
  static const LayoutMetrics& M() { return Screen().layout; }
  static AlbumEntry& Entry(int i) { return FlowEntry(i); }
};

TEST_F(AlbumFlow, LandscapeEntryCentresTheFlatCoverAboveTheBottomBand) {
  ASSERT_TRUE(flow::Start(4));
  const uint32_t before = plat::GetTickCount();
  flow::Presented();
  Views().ViewMode = NowPlayingView;
  EnterAlbumFlow(1);
  // The zoom-turn: six frames 10 ms apart.
  EXPECT_EQ(flow::Presented(), 6);
  EXPECT_GE(plat::GetTickCount() - before, 60u);

  EXPECT_EQ(Views().ViewMode, AlbumFlowView);
  EXPECT_EQ(Screen().DrawAngle, 1);
  EXPECT_EQ(M().ScreenWidth, 640);
  EXPECT_EQ(M().ScreenHeight, 480);
  EXPECT_FALSE(Views().HeaderPanelShown);
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), FlowPrepareTimer));
  EXPECT_EQ(Views().FlowCentre, 1);
  AlbumEntry& centre = Entry(1);
  EXPECT_EQ(centre.state.load(), AlbumLoadedOnWindow);
  // 324 x 324 with FullScreenAlbum: centred in 640, standing on the bottom band.
  ASSERT_EQ(centre.cover.width, 324);
  ASSERT_EQ(centre.cover.height, 324);
  const int32_t header = Skin().HeaderBarColumn.height;
  ASSERT_GT(header, 0);
  EXPECT_EQ(centre.x, (640 - 324) / 2);
  EXPECT_EQ(centre.y, std::max(480 - header - 324, 32));
  EXPECT_EQ(F().FlowMinY, centre.y);
  // Flat at full size with its reflection: 324 wide, 324 + 163 rows.
  EXPECT_EQ(centre.turnSteps, 0);
  EXPECT_EQ(centre.projected.width, 324);
  EXPECT_EQ(centre.projected.height, 324 + 162);

  // The neighbours come 51 and 102 ms later, turned on their sides.
  EXPECT_EQ(Entry(2).state.load(), AlbumNotLoaded);
  harness::RunFor(51);
  EXPECT_EQ(F().FlowPrepareCount, 1);
  EXPECT_EQ(Entry(2).state.load(), AlbumLoadedOnWindow);
  EXPECT_EQ(Entry(2).turnSteps, 4);
  EXPECT_EQ(Entry(2).x, (M().FlowSlotWidth - Entry(2).projected.width) / 2 + 640 - M().FlowSlotWidth);
  harness::RunFor(51);
  EXPECT_EQ(F().FlowPrepareCount, 2);
  EXPECT_EQ(Entry(3).state.load(), AlbumLoadedOnWindow);
  EXPECT_EQ(Entry(3).x, Entry(2).x + (M().FlowSlotWidth >> 1));  // half a slot further out
  EXPECT_FALSE(plat::TimerRunning(harness::MainWindow(), FlowPrepareTimer));
}

TEST_F(AlbumFlow, TheFirstOfThreeAlbumsHasNoAlbumsBeforeIt) {
  ASSERT_TRUE(flow::Start(3));
  flow::Enter(0);
  EXPECT_EQ(Views().FlowCentre, 1);
  EXPECT_EQ(F().FlowNeighbours[FlowPrev], 0);
  EXPECT_EQ(F().FlowNeighbours[FlowPrev2], 0);
  EXPECT_EQ(F().FlowNeighbours[FlowPrev3], 0);
  EXPECT_EQ(F().FlowNeighbours[FlowNext], 2);
  EXPECT_EQ(F().FlowNeighbours[FlowNext2], 3);
  EXPECT_EQ(F().FlowNeighbours[FlowNext3], 0);
  // Entry 0 stands for no album and is never projected: the left side stays black.
  EXPECT_EQ(Entry(0).projected.width, 0);
  harness::RunFor(AnimationPeriodMs);
  // Left of the centre cover nothing stands; right of it the next album does.
  ASSERT_GT(FlowCentreEntry().x, 30);
  EXPECT_EQ(harness::Pixel(30, Entry(2).y + 80), 0);
  EXPECT_NE(harness::Pixel(M().ScreenWidth - 30, Entry(2).y + 80), 0);
}

TEST_F(AlbumFlow, StepsWaitForTheNeighboursAndStopAtTheEnds) {
  ASSERT_TRUE(flow::Start(3));
  Views().ViewMode = NowPlayingView;
  EnterAlbumFlow(0);
  harness::RunFor(101);  // one tick short of the second preparation step
  flow::Presented();
  FlowStepForward(false);
  EXPECT_EQ(F().FlowPosition, 0);
  EXPECT_EQ(flow::Presented(), 0);
  harness::RunFor(1);
  FlowStepForward(false);
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 1);
  EXPECT_EQ(Views().FlowCentre, 2);
  EXPECT_EQ(flow::Presented(), 5);  // a full step draws all five rounds
  EXPECT_EQ(Entry(2).turnSteps, 0);
  EXPECT_EQ(Entry(2).x, (M().ScreenWidth - Entry(2).projected.width) >> 1);

  FlowStepForward(false);
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 2);
  flow::Presented();
  FlowStepForward(true);  // the last album: nothing
  FlowStepForward(false);
  EXPECT_EQ(F().FlowPosition, 2);
  EXPECT_EQ(flow::Presented(), 0);
  FlowStepBackward(true);  // fast: two frames, the arriving cover still turned
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 1);
  EXPECT_EQ(flow::Presented(), 2);
  EXPECT_EQ(Entry(2).turnSteps, 4);
  FlowStepBackward(false);
  FlowStepBackward(false);  // the first album: nothing
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 0);
}

TEST_F(AlbumFlow, AGlideOf200TurnsThreeAlbumsStopsAt25AndStraightensTheCentre) {
  ASSERT_TRUE(flow::Start(8));
  flow::Enter(0);
  finger::StopTicks();
  KineticState& k = Kinetic();
  k.dragging = 0;
  k.distanceX = 200;
  k.timeX = 100;
  for (const double d : {200.0, 100.0, 50.0}) {
    EXPECT_EQ(k.distanceX, d);
    finger::Tick();
    EXPECT_EQ(k.flowTurn, 2);
    flow::FinishStep();  // its last round comes a pace later, before the next tick
  }
  EXPECT_EQ(k.distanceX, 25);
  EXPECT_EQ(F().FlowPosition, 3);
  EXPECT_EQ(Entry(4).turnSteps, 4);  // fast steps leave the arriving cover turned
  flow::Presented();
  finger::Tick();
  EXPECT_EQ(k.flowTurn, 0);
  EXPECT_EQ(k.distanceX, 0);
  EXPECT_EQ(F().FlowPosition, 3);
  EXPECT_EQ(flow::Presented(), 4);  // the four settle frames (the still frame was skipped while turning)
  EXPECT_EQ(Entry(4).turnSteps, 0);
  EXPECT_EQ(Entry(4).x, (M().ScreenWidth - Entry(4).projected.width) >> 1);
}

TEST_F(AlbumFlow, ADragOf95PixelsStepsThreeAlbums) {
  ASSERT_TRUE(flow::Start(8));
  flow::Enter(0);
  finger::StopTicks();
  finger::Down(400, 300);
  for (int i = 1; i <= 95; ++i) finger::Move(400 - i, 300, 5);
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 3);
  finger::Up(305, 300, 600);  // rested: no glide
  finger::Tick();
  EXPECT_EQ(F().FlowPosition, 3);
  EXPECT_EQ(FlowCentreEntry().turnSteps, 0);
  EXPECT_EQ(Kinetic().flowStep, 0);
}

TEST_F(AlbumFlow, TapsBesideTheCentreStepOneAlbumWithTheFullTurn) {
  ASSERT_TRUE(flow::Start(5));
  flow::Enter(0);
  finger::StopTicks();
  flow::Presented();
  finger::Tap(M().ScreenWidth - 20, 300);
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 1);
  EXPECT_EQ(flow::Presented(), 5);
  finger::Tap(20, 300);
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 0);
  finger::Tap(M().ScreenWidth / 2, 40);  // above the cover: nothing but a settle
  EXPECT_EQ(F().FlowPosition, 0);
  EXPECT_FALSE(Views().FlowPanelShown);
}

TEST_F(AlbumFlow, ADoubleTapOnTheBottomBandLeavesAndAFadeFollowsBrowsing) {
  ASSERT_TRUE(flow::Start(5));
  flow::Enter(1);
  finger::StopTicks();
  const int y = M().ScreenHeight - 50, x = M().ScreenWidth / 2;
  // The press points are physical: the view is turned by 90 degrees.
  auto tap = [](int lx, int ly, uint32_t after) {
    // The touch mapping at angle 1 takes physical (y, 640 - x) to logical (x, y).
    const int px = ly, py = 640 - lx;
    finger::Down(px, py);
    finger::Up(px, py, after);
  };
  tap(x, y, 40);
  EXPECT_EQ(Views().ViewMode, AlbumFlowView);  // a single tap does nothing
  harness::RunFor(300);
  tap(x, y, 40);
  EXPECT_EQ(Views().ViewMode, AlbumFlowView);
  FlowStepForward(false);  // browsed away from the playing album
  harness::RunFor(300);
  tap(x, y, 40);
  harness::RunFor(100);
  finger::StopTicks();
  flow::Presented();
  tap(x + 10, y, 40);
  EXPECT_EQ(Views().ViewMode, NowPlayingView);
  EXPECT_EQ(Screen().DrawAngle, 0);
  EXPECT_EQ(M().ScreenWidth, 480);
  EXPECT_TRUE(Views().HeaderPanelShown);
  // Six zoom frames back to the now-playing cover and the seven of FadeOut (4).
  EXPECT_EQ(flow::Presented(), 6 + 7);
}

TEST_F(AlbumFlow, AnUpsideDownTurnEntersInPortrait) {
  // The display draws 180 degrees as 0: so does the layout (it would swap the sides).
  ASSERT_TRUE(flow::Start(3));
  flow::Enter(2);
  EXPECT_EQ(Views().ViewMode, AlbumFlowView);
  EXPECT_EQ(Screen().DrawAngle, 0);
  EXPECT_EQ(M().ScreenWidth, 480);
  EXPECT_EQ(M().ScreenHeight, 640);
}

TEST_F(AlbumFlow, APlayingStartBuildsTheTableOnlyWhenTheFlowOpensAndShowsTheFoldersOfThatStart) {
  const int builtBefore = AlbumTablesBuilt();
  harness::Options o;
  o.prepare = [] {
    harness::WriteSettingDword(u"SaveLastMusic", 1);
    harness::WriteSettingString(u"LastMusic", flow::TrackPath(4, 2).c_str());
  };
  ASSERT_TRUE(flow::Start(6, 3, o));
  harness::RunFor(1000);
  ASSERT_EQ(Views().ViewMode, NowPlayingView) << "the last track was resumed";
  // Tracks of other albums play, the carousel would follow them: still no table.
  NextAlbum();
  harness::RunFor(500);
  EXPECT_EQ(AlbumFlowTable(), nullptr);
  EXPECT_EQ(AlbumTablesBuilt(), builtBefore);

  // The folder view refills the folder list before the flow is first opened: the
  // flow still shows the music folders of the queue's library.
  Library().BrowseFolder = u"\\";
  ListSubfolders();
  ASSERT_NE(Library().MusicFolderList.count, 6);
  flow::Enter(0);
  EXPECT_EQ(AlbumTablesBuilt(), builtBefore + 1);
  ASSERT_EQ(AlbumCount(), 6);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(Entry(n).path.str(), flow::AlbumFolder(n)) << n;
  EXPECT_EQ(Views().FlowCentre, 5) << "the playing album (the one after the resumed track's)";
  EXPECT_EQ(FlowCentreEntry().album, u"Album 05");
  LeaveAlbumFlow();
  flow::Enter(0);
  EXPECT_EQ(AlbumTablesBuilt(), builtBefore + 1) << "built once";
}

TEST_F(AlbumFlow, APositionFromALongerTableIsTheCentreOfTheNewOne) {
  ASSERT_TRUE(flow::Start(6));
  flow::Enter(0);
  for (int i = 0; i < 5; ++i) FlowStepForward(true);
  FlowSettle();
  ASSERT_EQ(F().FlowPosition, 5);
  LeaveAlbumFlow();
  // A library root of three folders (no track plays, so none is the playing album).
  LibraryState& library = Library();
  EmptyPathList(library.MusicFolderList);
  for (int n = 4; n <= 6; ++n) AppendPath(library.MusicFolderList, flow::AlbumFolder(n));
  library.MusicFolderCount = 3;
  BuildAlbumFlow();
  flow::Enter(0);
  EXPECT_EQ(Views().FlowCentre, 3);
  EXPECT_EQ(F().FlowPosition, 2);
  FlowStepBackward(false);
  flow::FinishStep();
  EXPECT_EQ(Views().FlowCentre, 2);
  EXPECT_EQ(F().FlowPosition, 1);
}

}  // namespace
