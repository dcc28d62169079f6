// The album flow's step on the virtual clock: each round presented at its pace
// by the step's own timer, and input taken between the rounds (a key is handled
// at once while the step runs on; a touch ends the step first, its last frame at
// the next round's time, and then acts on the carousel as it stands).
#include <gtest/gtest.h>

#include "gfx/program_screen.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "tests/app/finger.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/album_flow.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace {

class FlowStepRounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(flow::Start(5));
    flow::Enter(0);
    harness::RunFor(1000);  // past the key block of the start
    finger::StopTicks();
    flow::Presented();
  }
  void TearDown() override { harness::Stop(); }
  static const AlbumFlowState& F() { return ::AlbumFlow(); }
  static int Width() { return Screen().layout.ScreenWidth; }
  // Lifts a finger pressed right of the centre cover: a full step forward starts.
  // Returns the tick of the release.
  static uint32_t TapRight() {
    finger::Down(Width() - 20, 300);
    harness::RunFor(50);
    const uint32_t at = plat::GetTickCount();
    finger::Post(plat::WM_LBUTTONUP, Width() - 20, 300);
    return at;
  }
  static uint32_t Since(uint32_t tick) { return plat::GetTickCount() - tick; }
};

TEST_F(FlowStepRounds, EachRoundIsPresentedAtItsPaceWhileTheWindowRunsOn) {
  const uint32_t start = TapRight();
  struct Round {
    uint32_t at;   // ms after the tap
    int presents;  // frames presented by then
    bool underWay;
  } rounds[] = {{0, 1, true}, {24, 1, true}, {25, 2, true}, {50, 3, true}, {75, 4, true}, {100, 5, false}};
  int presents = 0;
  for (const Round& r : rounds) {
    SCOPED_TRACE(testing::Message() << r.at << " ms after the tap");
    harness::RunFor(r.at - Since(start));
    presents += flow::Presented();
    EXPECT_EQ(presents, r.presents);
    EXPECT_EQ(FlowStepUnderWay(), r.underWay);
    EXPECT_EQ(F().FlowPosition, r.underWay ? 0 : 1);  // the centre changes at the step's end
  }
  EXPECT_EQ(Views().FlowCentre, 2);
  EXPECT_EQ(FlowCentreEntry().turnSteps, 0);
}

TEST_F(FlowStepRounds, AKeyDuringTheStepIsHandledAtOnceAndTheStepRunsOn) {
  const uint32_t start = TapRight();
  harness::RunFor(30);
  EXPECT_EQ(flow::Presented(), 2);
  harness::Key(plat::VK_RETURN);  // the action key toggles the pause
  EXPECT_EQ(harness::Counted().togglePause, 1);
  EXPECT_EQ(Since(start), 30u);
  EXPECT_TRUE(FlowStepUnderWay());
  flow::FinishStep();
  EXPECT_EQ(flow::Presented(), 3);  // rounds 2, 3 and 4
  EXPECT_EQ(F().FlowPosition, 1);
}

TEST_F(FlowStepRounds, ATouchDuringTheStepEndsItAtTheNextRoundAndActsOnTheNewCentre) {
  const uint32_t start = TapRight();
  harness::RunFor(30);
  EXPECT_EQ(flow::Presented(), 2);
  finger::Down(20, 300);  // left of the centre cover
  // The step jumped to its end: its last frame only, at the next round's time.
  EXPECT_FALSE(FlowStepUnderWay());
  EXPECT_EQ(F().FlowPosition, 1);
  EXPECT_EQ(flow::Presented(), 1);
  EXPECT_EQ(Since(start), 50u);
  EXPECT_EQ(FlowCentreEntry().turnSteps, 0);
  // The tap that follows steps back from the new centre.
  finger::Up(20, 300, 50);
  EXPECT_TRUE(FlowStepUnderWay());
  flow::FinishStep();
  EXPECT_EQ(F().FlowPosition, 0);
  EXPECT_EQ(flow::Presented(), 5);
}

TEST_F(FlowStepRounds, AStepWhoseViewWasReplacedEndsWithoutDrawingOverTheNewView) {
  TapRight();
  EXPECT_EQ(flow::Presented(), 1);
  Views().ViewMode = NowPlayingView;  // as a view change that did not pass through the album flow
  harness::RunFor(30);
  EXPECT_FALSE(FlowStepUnderWay());
  EXPECT_EQ(F().FlowPosition, 1);
  EXPECT_EQ(flow::Presented(), 0);
}

}  // namespace
