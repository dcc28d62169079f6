// The finger tracker's arithmetic for the now-playing view and the album flow on
// the whole program: the knob drags, the swipes, the carousel steps during a
// drag, the releases that keep or cancel a glide, and the glide steps. The
// views' own touch handlers are stood in for by entries of the view table, and
// what the finger sets in motion by recording entries of the dispatch table
// that do what their views do with the kinetic state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dispatch_targets.h"
#include "app/view_table.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "playback/playback_state.h"
#include "tests/app/finger.h"
#include "tests/app/harness.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/view_state.h"

namespace {

using finger::Down;
using finger::Move;
using finger::Tick;
using finger::Up;

// What the finger set in motion, in order.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Record(const std::string& call) { Calls().push_back(call); }
int Count(const std::string& call) {
  int n = 0;
  for (const std::string& c : Calls()) n += c == call;
  return n;
}

class Touch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(finger::StartOn(u"\\Music", nullptr));
    finger::StopTicks();
    Calls().clear();
    DispatchTargets& t = Dispatch();
    t.SetVolume = [](int v) { Record("volume " + std::to_string(v)); };
    t.UpdateTimeTexts = [](int s) { Record("time " + std::to_string(s)); };
    // The transport and the album flow stop the fling when they change the content.
    t.NextAlbum = [] { Record("next album"), StopFling(); };
    t.PreviousAlbum = [] { Record("previous album"), StopFling(); };
    t.EnterAlbumFlow = [](int angle) { Record("enter " + std::to_string(angle)), StopFling(); };
    t.LeaveAlbumFlow = [] { Record("leave"), StopFling(); };
    // The presses of the middle of the now-playing view and of the carousel start a drag.
    for (uint8_t mode : {NowPlayingView, AlbumFlowView}) {
      ViewTable()[mode].touchDown = [](int x, int y) { BeginDrag(x, y, true); };
      ViewTable()[mode].touchUp = [](int, int) {};
    }
    t.FlowStepForward = [](bool fast) { Record(fast ? "forward fast" : "forward"); };
    t.FlowStepBackward = [](bool fast) { Record(fast ? "backward fast" : "backward"); };
    t.FlowSettle = [] {
      Record("settle");
      KineticState& k = Kinetic();
      k.distanceX = 0;
      k.flowTurn = FlowNone;
      k.flowStep = FlowNone;
    };
    t.ScrollFlowPanel = [](int delta) { Record("panel " + std::to_string(delta)); };
  }
  void TearDown() override { harness::Stop(); }
  static void Show(uint8_t mode) { Views().ViewMode = mode; }
  // Moves the finger from (x, y) by (dx, dy) per move, count moves, ms apart.
  static void Stroke(int x, int y, int dx, int dy, int count, uint32_t ms) {
    Down(x, y);
    for (int i = 1; i <= count; ++i) Move(x + i * dx, y + i * dy, ms);
  }
  static const LayoutMetrics& M() { return Screen().layout; }
};

TEST_F(Touch, VolumeKnobFollowsTheFingerAlongTheBar) {
  Show(NowPlayingView);
  const int width = Skin().BarOnImage.width;
  ASSERT_GT(width, 0);
  const int bar = M().VolumeBarX, knobY = M().VolumeKnobY;
  Views().VolumeDragging = true;
  Down(bar + 10, knobY + 2);
  const struct {
    int x, y;
    const char* call;  // null: ignored
  } moves[] = {
      {bar + width / 2, knobY + 2, "volume 50"},
      {bar + width + 40, knobY, "volume 100"},  // past the end
      {bar - 30, knobY + 5, "volume 0"},
      {bar + width / 4, knobY - 1, nullptr},  // above the knob: ignored
      {bar + width / 4, knobY + 1, "volume 25"},
  };
  for (const auto& m : moves) {
    Calls().clear();
    Move(m.x, m.y, 20);
    if (m.call) {
      EXPECT_EQ(Calls(), std::vector<std::string>{m.call});
    } else {
      EXPECT_TRUE(Calls().empty());
    }
  }
  Up(bar, knobY, 20);
  EXPECT_FALSE(Views().VolumeDragging);
}

TEST_F(Touch, SeekKnobFollowsTheFingerNearTheBarAndTheTargetFollowsTheKnob) {
  Show(NowPlayingView);
  const int width = Skin().SmallBarOnImage.width, h = Skin().SmallBarKnobImage.height;
  const int knob = Skin().SmallBarKnobImage.width;
  ASSERT_GT(width, 0);
  const int bar = M().SeekBarX, y = M().SeekKnobY;
  Playback().TrackDuration = 220;
  Views().SeekDragging = true;
  Down(bar, y);
  Move(bar + 110, y + 2, 20);
  EXPECT_EQ(Playback().SeekTarget, 110 * 220 / width);
  EXPECT_EQ(Views().SeekKnobX, bar + 110 - knob / 2);
  EXPECT_EQ(Calls(), std::vector<std::string>{"time " + std::to_string(110 * 220 / width)});
  Calls().clear();
  Move(bar + 110, y + 2 * h - 1, 20);  // the same place lower down: nothing new to render
  EXPECT_TRUE(Calls().empty());
  Move(bar + 30, y + 2 * h, 20);  // out of the knob's band: the knob stays
  Move(bar + 30, y - h, 20);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Views().SeekKnobX, bar + 110 - knob / 2);
  Move(bar + width + 50, y, 20);  // past the end: the duration
  EXPECT_EQ(Playback().SeekTarget, 220);
  Playback().TrackDuration = 0;  // no duration: the target stays 0
  Move(bar + 40, y, 20);
  EXPECT_EQ(Playback().SeekTarget, 0);
  Views().SeekDragging = false;
  Up(bar, y, 20);
}

TEST_F(Touch, HorizontalSwipeOverTheCoverChangesTheAlbumOncePerSwipe) {
  Show(NowPlayingView);
  const int line = 2 * (Skin().HeaderBarColumn.height + 16);
  const struct {
    const char* name;
    int y, dx;
    std::vector<std::string> calls;
  } cases[] = {
      {"left below the line", line + 50, -10, {"next album"}},
      {"right below the line", line + 50, 10, {"previous album"}},
      {"left above the line", line - 10, -10, {}},
      {"below the control bar's top", M().ControlBarTop + 5, -10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    Stroke(240, c.y, c.dx, 0, 18, 10);  // 180 pixels in 180 ms
    Up(240 + 18 * c.dx, c.y, 10);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(Touch, VerticalSwipeAtTheScreenEdgesEntersTheAlbumFlow) {
  Show(NowPlayingView);
  const struct {
    const char* name;
    int x, dy;
    std::vector<std::string> calls;
  } cases[] = {
      {"down in the left third", 40, 10, {"enter 1"}},
      {"up in the left third", 40, -10, {"enter 4"}},
      {"down in the right third", 440, 10, {"enter 4"}},
      {"up in the right third", 440, -10, {"enter 1"}},
      {"down in the middle", 240, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    Stroke(c.x, 300, 0, c.dy, 15, 10);
    Up(c.x, 300 + 15 * c.dy, 10);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(Touch, NowPlayingReleaseCancelsTheHorizontalGlideOfASlowFinger) {
  Show(NowPlayingView);
  Stroke(240, 300, -20, 0, 3, 20);  // fast
  Up(180, 300, 0);
  EXPECT_EQ(Kinetic().distanceX, 60);
  Tick();  // without the track panel nothing glides in this view
  EXPECT_EQ(Kinetic().distanceX, 0);
  EXPECT_EQ(Kinetic().timeX, 0u);
  Stroke(240, 300, -20, 0, 3, 160);  // a last interval above 150 ms
  Up(180, 300, 0);
  EXPECT_EQ(Kinetic().distanceX, 0);
}

TEST_F(Touch, TrackPanelRowFollowsTheFingerWithinTheTolerance) {
  Show(NowPlayingView);
  ViewState& v = Views();
  v.TrackPanelShown = true;
  v.TrackPanelScroll = -10;
  const int h = Skin().HeaderBarColumn.height;
  Down(100, h + 64 - 10 + 56 * 2 + 5);
  v.PressedRowBox.on = true;  // as the view's press does
  Move(100, h + 64 - 10 + 56 * 2 + 15, 20);
  EXPECT_EQ(v.PressedRowBox.rect.top, h + 64 - 10 + 56 * 2);
  EXPECT_EQ(v.PressedRowBox.rect.bottom, h + 64 - 10 + 56 * 3);
  EXPECT_EQ(v.PressedRowBox.rect.right, 480);
  EXPECT_TRUE(v.PressedRowBox.on);
  Move(100, h + 64 - 10 + 56 * 2 + 25, 20);  // 20 pixels from the press
  EXPECT_FALSE(v.PressedRowBox.on);
  Up(100, 300, 20);
}

TEST_F(Touch, CarouselStepsForwardThreeTimesDuringANinetyFivePixelDrag) {
  Show(AlbumFlowView);
  Stroke(400, 300, -1, 0, 95, 5);
  EXPECT_EQ(Count("forward fast"), 3);  // at 31, 63 and 95 pixels, settled in between
  EXPECT_EQ(Count("settle"), 2);
  EXPECT_EQ(Kinetic().flowStep, 2);
  Up(305, 300, 5);

  Calls().clear();
  Stroke(100, 300, 1, 0, 40, 5);  // to the right: backward
  EXPECT_EQ(Count("backward fast"), 1);
  Up(140, 300, 5);

  Calls().clear();
  Stroke(240, 300, -4, 8, 20, 5);  // 50 pixels down before 30 across: no step
  EXPECT_EQ(Count("forward fast"), 0);
  Up(160, 460, 5);
}

TEST_F(Touch, VerticalSwipeAtTheEdgesLeavesTheAlbumFlowByTheDrawingAngle) {
  Show(AlbumFlowView);
  ProgramScreen& screen = Screen();
  const struct {
    const char* name;
    int angle, x, dy;
    bool leaves;
  } cases[] = {
      {"angle 0, left edge, finger up", 0, 40, -10, true},
      {"angle 0, left edge, finger down", 0, 40, 10, false},
      {"angle 4, left edge, finger down", 4, 40, 10, true},
      {"angle 4, left edge, finger up", 4, 40, -10, false},
      {"angle 1, right edge, finger down", 1, 440, 10, true},
      {"angle 1, right edge, finger up", 1, 440, -10, false},
      {"angle 4, right edge, finger up", 4, 440, -10, true},
      {"angle 0, middle", 0, 300, -10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen.SystemOrientation = c.angle;  // drawn as the system shows it: points unmapped
    screen.DrawAngle = c.angle;
    Calls().clear();
    Stroke(c.x, 300, 0, c.dy, 15, 10);
    Up(c.x, 300 + 15 * c.dy, 10);
    EXPECT_EQ(Count("leave"), c.leaves ? 1 : 0);
  }
  screen.SystemOrientation = screen.DrawAngle = 0;
}

TEST_F(Touch, CarouselGlideTurnsWhileTheHalvedDistanceStaysAboveThirty) {
  Show(AlbumFlowView);
  KineticState& k = Kinetic();
  k.dragging = 0;
  k.distanceX = 200;
  k.timeX = 100;
  const std::vector<double> before = {200, 100, 50, 25};
  const std::vector<std::string> after = {"forward fast", "forward fast", "forward fast", "settle"};
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(k.distanceX, before[i]);
    Calls().clear();
    Tick();
    EXPECT_EQ(Calls(), std::vector<std::string>{after[i]});
  }
  EXPECT_EQ(k.flowTurn, 0);
  EXPECT_EQ(k.distanceX, 0);

  k.distanceX = -80;  // backward
  k.timeX = 100;
  Calls().clear();
  Tick();
  EXPECT_EQ(Calls(), std::vector<std::string>{"backward fast"});
  EXPECT_EQ(k.flowTurn, 1);
  EXPECT_EQ(k.distanceX, -40);

  k.distanceX = 300;  // no time accumulated: a step of 0, no turn
  k.timeX = 0;
  Calls().clear();
  Tick();
  EXPECT_EQ(Calls(), std::vector<std::string>{"settle"});
}

TEST_F(Touch, CarouselReleaseKeepsTheGlideUpTo500MsBetweenMoves) {
  Show(AlbumFlowView);
  Stroke(200, 300, -40, 0, 2, 400);  // 100 pixels per second
  Kinetic().distanceX = 20;          // what the steps during the drag left
  Up(120, 300, 0);
  EXPECT_EQ(Kinetic().distanceX, 20);
  Stroke(200, 300, -40, 0, 2, 510);
  Kinetic().distanceX = 20;
  Up(120, 300, 0);
  EXPECT_EQ(Kinetic().distanceX, 0);
  Stroke(200, 300, -2, 0, 4, 40);  // slow: 50 pixels per second
  Kinetic().distanceX = 20;
  Up(192, 300, 0);
  EXPECT_EQ(Kinetic().distanceX, 0);
}

TEST_F(Touch, InfoPanelScrollsWithTheFingerAndSpringsBack) {
  Show(AlbumFlowView);
  ViewState& v = Views();
  v.FlowPanelShown = true;
  v.FlowPanelBase = -500;
  Stroke(240, 300, 0, -12, 2, 20);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"panel 12", "panel 12"}));
  // The panel was pulled 30 pixels below its top when the finger lifts.
  v.FlowPanelOffset = 30;
  v.FlowPanelBounce = true;
  Up(240, 276, 200);
  EXPECT_EQ(Kinetic().distanceY, 30);
  EXPECT_EQ(Kinetic().timeY, 640u - 30u);
  Calls().clear();
  Tick();
  EXPECT_EQ(Calls(), std::vector<std::string>{"panel " + std::to_string(30 * 150 / 610)});
}

// A view mode without an entry in the view table (as a stored or posted value
// might give): the finger, the glide and the redraw leave everything alone.
TEST_F(Touch, AViewModeWithoutAViewIsLeftAlone) {
  Show(AlbumFlowView + 1);
  for (ViewEntry& view : ViewTable()) {
    view.touchDown = [](int, int) { Record("down"); };
    view.touchUp = [](int, int) { Record("up"); };
  }
  KineticState& k = Kinetic();
  k.dragging = 1;
  k.distanceY = 40;
  k.timeY = 100;
  const int32_t scroll = ListScreen().ListScroll;
  Stroke(200, 300, 0, -20, 3, 20);
  Up(200, 240, 20);
  Tick();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(k.dragging, 1);  // the release ends no view's drag
  EXPECT_EQ(ListScreen().ListScroll, scroll);
  EXPECT_EQ(Views().ViewMode, AlbumFlowView + 1);
}

}  // namespace
