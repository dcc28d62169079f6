// The track list under the finger on the whole program: it follows the drag,
// glides after a flick and not after a slow or resting finger, restarts its
// accumulation at a reversal, springs back from either end exactly to the end,
// turns back and settles when a glide runs into the end, and a short list never
// moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/app/finger.h"
#include "tests/app/harness.h"
#include "views/kinetic.h"
#include "views/list_screen.h"

namespace {

using finger::Down;
using finger::Move;
using finger::Tick;
using finger::Up;

class ListScroll : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
  // A track list of n rows at the library root "\Music".
  void Start(int n) {
    ASSERT_TRUE(finger::StartOn(u"\\Music", [n] { finger::Tracks(u"\\Music\\Album", n); }));
    ASSERT_EQ(ListScreen().ListMinOffset, n < 640 / 56 - 3 ? 0 : 320 - n * 56);
  }
  // Moves the finger up by step pixels every ms, count times, from (240, y).
  static int Flick(int y, int step, uint32_t ms, int count) {
    for (int i = 1; i <= count; ++i) Move(240, y - i * step, ms);
    return y - count * step;
  }
  static int Offset() { return ListScreen().ListScroll; }
};

TEST_F(ListScroll, ListFollowsTheFingerAndAFlickGlidesOn) {
  Start(100);
  finger::StopTicks();
  Down(240, 400);
  const int y = Flick(400, 30, 16, 5);
  EXPECT_EQ(Offset(), -150);  // moved with the finger
  Up(240, y, 0);
  const KineticState& k = Kinetic();
  EXPECT_EQ(k.distanceY, 150);
  EXPECT_EQ(k.timeY, 80u);
  Tick();
  EXPECT_EQ(Offset(), -150 - 150 * 150 / 80);
  Tick();
  EXPECT_EQ(Offset(), -150 - 281 - static_cast<int>(135 * 150.0 / 80));  // the distance shrank by 0.9
}

TEST_F(ListScroll, SlowOrRestingFingerDoesNotGlide) {
  struct Case {
    const char* name;
    int step;
    uint32_t ms;       // between moves
    uint32_t restMs;   // finger resting before it lifts
  };
  const Case cases[] = {
      // 24 pixels in all: far enough not to be a tap (which starts the track).
      {"slow drag: 6 pixels every 120 ms", 6, 120, 0},
      {"fast drag, then the finger rests 200 ms", 30, 16, 200},
      {"a last interval above 150 ms", 30, 160, 0},
  };
  Start(100);
  finger::StopTicks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen().ListScroll = -1000;
    Down(240, 400);
    const int y = Flick(400, c.step, c.ms, 4);
    Up(240, y, c.restMs);
    EXPECT_EQ(Kinetic().distanceY, 0);
    const int before = Offset();
    Tick();
    EXPECT_EQ(Offset(), before);
  }
  // The rest only counts above 150 ms.
  ListScreen().ListScroll = -1000;
  Down(240, 400);
  Up(240, Flick(400, 30, 16, 4), 150);
  EXPECT_EQ(Kinetic().distanceY, 120);
}

TEST_F(ListScroll, ReversalRestartsTheAccumulation) {
  Start(100);
  finger::StopTicks();
  ListScreen().ListScroll = -1000;
  Down(240, 400);
  Flick(400, 20, 16, 5);  // up 100 pixels in 80 ms
  EXPECT_EQ(Kinetic().distanceY, 100);
  EXPECT_EQ(Kinetic().timeY, 80u);
  Move(240, 330, 20);  // back down: only this stretch counts now
  Move(240, 360, 20);
  EXPECT_EQ(Kinetic().distanceY, -60);
  EXPECT_EQ(Kinetic().timeY, 40u);
  Up(240, 360, 0);
  const int before = Offset();
  Tick();
  EXPECT_EQ(Offset(), before + 60 * 150 / 40);  // the list glides down
}

TEST_F(ListScroll, PulledPastEitherEndSpringsBackExactlyToTheEnd) {
  Start(100);
  const int m = 320 - 100 * 56;
  finger::StopTicks();
  struct Case {
    const char* name;
    int start;   // offset before the pull
    int pull;    // finger travel, positive down
    int pulled;  // the offset when the finger lifts
    int end;     // where it settles
  };
  const Case cases[] = {
      {"40 pixels below the top", 0, 40, 40, 0},
      {"40 pixels past the bottom", m, -40, m - 40, m},
      {"at most a quarter screen below the top", 0, 300, 160, 0},
      {"at most a quarter screen past the bottom", m, -300, m - 160, m},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScreen().ListScroll = c.start;
    Down(240, 320);
    Move(240, 320 + c.pull / 2, 40);
    Move(240, 320 + c.pull, 40);
    EXPECT_EQ(Offset(), c.pulled);
    EXPECT_TRUE(ListScreen().ListBounce);
    Up(240, 320 + c.pull, 300);  // even after a rest
    const int over = c.pulled - c.end;
    EXPECT_EQ(Kinetic().distanceY, over);
    EXPECT_EQ(Kinetic().timeY, static_cast<uint32_t>(640 - (over > 0 ? over : -over)));
    Tick();
    EXPECT_EQ(Offset(), c.pulled - static_cast<int>(over * 150.0 / (640 - (over > 0 ? over : -over))));
    int previous = Offset();
    for (int i = 0; i < 100 && Kinetic().distanceY != 0; ++i) {
      Tick();
      // Always toward the end, never past it.
      if (over > 0) {
        EXPECT_LE(Offset(), previous);
      } else {
        EXPECT_GE(Offset(), previous);
      }
      previous = Offset();
    }
    EXPECT_EQ(Offset(), c.end);
    EXPECT_FALSE(ListScreen().ListBounce);
    EXPECT_EQ(Kinetic().timeY, 0u);
  }
}

TEST_F(ListScroll, PullTooSmallForAWholeStepStillEndsAtTheTop) {
  Start(100);
  finger::StopTicks();
  Down(240, 320);
  Move(240, 323, 20);  // lifted within 30 ms: no tap (which would start the track)
  Up(240, 323, 0);
  EXPECT_EQ(Offset(), 3);  // 3 x 150 / 637 truncates to a step of 0
  Tick();
  EXPECT_EQ(Offset(), 0);
  EXPECT_FALSE(ListScreen().ListBounce);
  EXPECT_EQ(Kinetic().distanceY, 0);
}

TEST_F(ListScroll, FlickIntoTheEndTurnsBackAndSettlesExactlyThere) {
  Start(100);
  const int m = 320 - 100 * 56;
  ListScreen().ListScroll = m + 300;
  Down(240, 450);
  Up(240, Flick(450, 40, 16, 5), 0);
  std::vector<int> offsets;
  for (int i = 0; i < 60; ++i) {
    harness::RunFor(66);
    offsets.push_back(Offset());
  }
  EXPECT_LT(*std::min_element(offsets.begin(), offsets.end()), m);  // it ran past the end
  EXPECT_EQ(offsets.back(), m);
  EXPECT_FALSE(ListScreen().ListBounce);
  EXPECT_EQ(Kinetic().distanceY, 0);
}

TEST_F(ListScroll, ShortListNeitherScrollsNorShowsTheIndicator) {
  Start(7);  // fewer than 640 / 56 - 3 = 8 rows
  EXPECT_EQ(ListScreen().ScrollThumbLength, 0);
  Down(240, 400);
  Flick(400, 30, 16, 5);
  harness::RunFor(100);
  EXPECT_EQ(Offset(), 0);
  Up(240, 250, 0);
  harness::RunFor(500);
  EXPECT_EQ(Offset(), 0);
  EXPECT_FALSE(ListScreen().ListBounce);
  // The indicator's strip at the right edge stays white over the rows.
  for (int y = 110; y < 530; y += 7) ASSERT_EQ(harness::Pixel(474, y), 0xFFFF) << y;
}

TEST_F(ListScroll, LongListShowsTheIndicatorWhileItMoves) {
  Start(100);
  ListScreen().ListScroll = -2720;
  Down(240, 400);
  Flick(400, 30, 16, 5);
  harness::RunFor(200);
  EXPECT_EQ(ListScreen().ScrollIndicatorFade, 12);
  // c = 640 x -2870 / -5440 = 337: the thumb of 75 pixels spans 300 .. 374 at the right edge.
  EXPECT_NE(harness::Pixel(474, 330), 0xFFFF);
  EXPECT_NE(harness::Pixel(468, 300), 0xFFFF);
  EXPECT_EQ(harness::Pixel(467, 330), 0xFFFF);
  EXPECT_EQ(harness::Pixel(474, 299), 0xFFFF);
  EXPECT_EQ(harness::Pixel(474, 375), 0xFFFF);
  Up(240, 250, 0);
}

}  // namespace
