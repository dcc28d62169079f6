// The album flow's info panel in the running program: its scroll limits and the
// spring-back, the track list cache file written once and believed later, and
// the taps that flip back to the cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "library/scan.h"
#include "platform/text.h"
#include "tests/app/finger.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/album_flow.h"
#include "views/flow_panel.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/view_state.h"

namespace {

int g_tracks = 0;
int TracksOfFirst(int album) { return album == 1 ? g_tracks : 3; }

class FlowPanel : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
  static const LayoutMetrics& M() { return Screen().layout; }
  static int PanelX() { return (M().ScreenWidth - Skin().FlowInfoPanel.width) / 2; }
  // The info button, pressed and released where it stands.
  static void InfoButton() {
    const int x = M().FlowInfoButtonX + 5, y = M().FlowButtonsY + 5;
    finger::Tap(x, y);
  }
};

TEST_F(FlowPanel, ScrollLimitsFollowTheTrackCountAndTheScreenHeight) {
  const struct {
    int tracks, angle, height;
    int base, lowest, highest;  // base 0: the panel fits and ignores drags
  } cases[] = {
      {20, 0, 640, 320 - 20 * 56 - 5, 320 - 20 * 56 - 5 - 160, 160},
      {4, 1, 480, 0, 0, 0},
      {5, 1, 480, 240 - 5 * 56 - 5, 240 - 5 * 56 - 5 - 120, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tracks);
    g_tracks = c.tracks;
    ASSERT_TRUE(flow::Start(3, 3, {}, TracksOfFirst));
    flow::Enter(c.angle);
    ASSERT_EQ(M().ScreenHeight, c.height);
    OpenFlowPanel();
    ViewState& v = Views();
    ASSERT_TRUE(v.FlowPanelShown);
    EXPECT_EQ(Library().AlbumTrackCount, c.tracks);
    EXPECT_EQ(Skin().FlowInfoPanel.height, 56 * (c.tracks + 2));
    EXPECT_EQ(Skin().FlowInfoPanel.width, M().CoverSize - 40);
    EXPECT_EQ(v.FlowPanelBase, c.base);
    ScrollFlowPanel(5000);
    EXPECT_EQ(v.FlowPanelOffset, c.base ? c.lowest : 0);
    ScrollFlowPanel(-10000);
    EXPECT_EQ(v.FlowPanelOffset, c.base ? c.highest : 0);
    harness::Stop();
  }
}

TEST_F(FlowPanel, APanelPulledPastItsEndSpringsBackToIt) {
  g_tracks = 20;
  ASSERT_TRUE(flow::Start(3, 3, {}, TracksOfFirst));
  flow::Enter(0);
  InfoButton();
  ASSERT_TRUE(Views().FlowPanelShown);
  finger::StopTicks();
  // A finger pushing the rows up 1200 pixels: the panel stops at its lowest offset.
  finger::Down(240, 600);
  for (int i = 1; i <= 60; ++i) finger::Move(240, 600 - 20 * i, 10);
  EXPECT_EQ(Views().FlowPanelOffset, -965);
  finger::Up(240, -600, 10);
  for (int i = 0; i < 200 && Kinetic().distanceY != 0; ++i) finger::Tick();
  EXPECT_EQ(Views().FlowPanelOffset, -805);
  EXPECT_FALSE(Views().FlowPanelBounce);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint16_t> PanelPixels() {
  const Surface& p = Skin().FlowInfoPanel;
  return std::vector<uint16_t>(p.pixels, p.pixels + size_t(p.width) * p.height);
}

bool Logged(const std::string& line) {
  const std::vector<std::string> lines = harness::LogMessages();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(FlowPanel, TheTrackListCacheIsWrittenOnceAndBelievedInALaterRun) {
  harness::Options debug;
  debug.prepare = [] { harness::WriteSettingDword(u"DebugOn", 1); };
  ASSERT_TRUE(flow::Start(3, 4, debug));
  auto folder = [] { return harness::Root() + "/Music/Album 01/"; };
  flow::Enter(0);
  OpenFlowPanel();
  EXPECT_TRUE(Logged("no af cache"));
  const std::string written = FileBytes(folder() + "orvane2.tag");
  const std::string albumTag = FileBytes(folder() + "orvane1.tag");
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(static_cast<uint8_t>(written[0]), 4);  // four records
  const std::vector<uint16_t> first = PanelPixels();
  harness::Stop();

  // A later run: the folder's tracks were retagged meanwhile, the cache file is
  // believed all the same and nothing is probed.
  debug.prepare = [written, albumTag] {
    harness::WriteSettingDword(u"DebugOn", 1);
    for (int t = 1; t <= 4; ++t) harness::MakeDeviceFile(flow::TrackPath(1, t), "");
    harness::MakeDeviceFile(u"\\Music\\Album 01\\orvane1.tag", albumTag);
    harness::MakeDeviceFile(u"\\Music\\Album 01\\orvane2.tag", written);
  };
  ASSERT_TRUE(flow::Start(3, 4, debug));
  flow::Enter(0);
  OpenFlowPanel();
  EXPECT_TRUE(Logged("has af cache"));
  EXPECT_FALSE(Logged("no af cache"));
  EXPECT_TRUE(Logged("draw 3"));
  EXPECT_EQ(FileBytes(folder() + "orvane2.tag"), written);
  EXPECT_EQ(PanelPixels(), first);
}

TEST_F(FlowPanel, TheHeaderAndTheSpaceBesideThePanelFlipBackARowDoesNot) {
  ASSERT_TRUE(flow::Start(3, 6));
  flow::Enter(0);
  finger::StopTicks();
  const int rowY = 32 + 2 * 56 + 20 + 30;  // inside the first row
  for (const auto& tap : {std::pair<int, int>{-1, 32 + 50}, std::pair<int, int>{5, rowY}}) {
    SCOPED_TRACE(tap.first);
    flow::Presented();
    InfoButton();
    ASSERT_TRUE(Views().FlowPanelShown);
    EXPECT_EQ(flow::Presented(), 18);  // the flip's frames
    const int x = tap.first < 0 ? M().ScreenWidth / 2 : tap.first;  // the header, or beside the panel
    ASSERT_TRUE(x < PanelX() || tap.first < 0);
    finger::Tap(M().ScreenWidth / 2, rowY);  // a row: the panel stays
    EXPECT_TRUE(Views().FlowPanelShown);
    finger::StopTicks();  // the flip started the animation timer again
    flow::Presented();
    finger::Tap(x, tap.second);
    EXPECT_FALSE(Views().FlowPanelShown);
    EXPECT_EQ(flow::Presented(), 18);
    finger::StopTicks();
  }
}

}  // namespace
