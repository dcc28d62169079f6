// The album flow's centre and neighbours over tables of several sizes, and an
// empty carousel (a library without albums): nothing to step to or draw.
#include <gtest/gtest.h>

#include <string>

#include "library/album_table.h"
#include "library/cover_cache.h"
#include "library/scan.h"
#include "platform/text.h"
#include "tests/gfx/text_fixture.h"
#include "views/album_flow.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/view_state.h"

namespace {

class FlowCentre : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetCoverCacheState();
    ResetLibraryState();
    ResetAlbumFlowState();
    ResetViewState();
    ResetKineticState();
  }
  // A table of count albums (nothing on disk: the table only names the folders).
  static void Table(int count) {
    ResetCoverCacheState();
    ResetLibraryState();
    ResetAlbumFlowState();
    LibraryState& library = Library();
    for (int n = 1; n <= count; ++n)
      AppendPath(library.MusicFolderList, u"\\Music\\" + plat::FromUtf8(std::to_string(n)));
    library.MusicFolderCount = count;
    BuildAlbumFlow();
  }
  ProgramDisplay screen;
};

TEST_F(FlowCentre, TheNeighboursOfTheCentreStopAtTheEndsOfTheTable) {
  const struct {
    int count, index, centre;
    int prev3, prev2, prev, next, next2, next3;
  } cases[] = {
      {3, 1, 1, 0, 0, 0, 2, 3, 0},      // the first of three albums
      {3, 3, 3, 0, 1, 2, 0, 0, 0},      // the last
      {10, 5, 5, 2, 3, 4, 6, 7, 8},
      {10, 0, 1, 0, 0, 0, 2, 3, 4},     // clamped to the first
      {10, 99, 10, 7, 8, 9, 0, 0, 0},   // and to the last
      {0, 5, 1, 0, 0, 0, 0, 0, 0},      // no albums: an empty carousel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " albums, index " + std::to_string(c.index));
    Table(c.count);
    ASSERT_EQ(AlbumCount(), c.count);
    EXPECT_EQ(FlowTable()->entryCount, std::max(6, c.count + 1));
    SetFlowCentre(c.index);
    const AlbumFlowState& f = AlbumFlow();
    EXPECT_EQ(Views().FlowCentre, c.centre);
    EXPECT_EQ(FlowTable()->FlowCentre.load(), c.centre);  // what the cover-cache thread skips
    EXPECT_EQ(f.FlowNeighbours[FlowPrev3], c.prev3);
    EXPECT_EQ(f.FlowNeighbours[FlowPrev2], c.prev2);
    EXPECT_EQ(f.FlowNeighbours[FlowPrev], c.prev);
    EXPECT_EQ(f.FlowNeighbours[FlowNext], c.next);
    EXPECT_EQ(f.FlowNeighbours[FlowNext2], c.next2);
    EXPECT_EQ(f.FlowNeighbours[FlowNext3], c.next3);
  }
}

TEST_F(FlowCentre, AnEmptyCarouselNeitherStepsNorDrawsACover) {
  Table(0);
  SetFlowCentre(1);
  AlbumFlowState& f = AlbumFlow();
  f.FlowPrepareCount = 2;
  FlowStepForward(false);
  FlowStepForward(true);
  FlowStepBackward(false);
  EXPECT_EQ(f.FlowPosition, 0);
  EXPECT_EQ(Views().FlowCentre, 1);
  Kinetic().flowStep = FlowForward;  // a drag asked for a step that could not be made
  FlowSettle();
  EXPECT_EQ(Kinetic().flowStep, 0);
  ClearBackBuffer(screen.display(), 0);
  DrawFlowFrame();
  for (int y = 0; y < 640; y += 8)
    for (int x = 0; x < 480; x += 8) ASSERT_EQ(screen.At(x, y), 0) << x << "," << y;
}

}  // namespace
