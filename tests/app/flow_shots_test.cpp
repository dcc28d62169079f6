// The album flow as presented with the default skin on a generated library: the
// carousel in landscape and in portrait, and an info panel. The frames are
// written to <build>/shots/ (the landscape one turned upright, as the desktop
// window shows it) for a look by eye; the pixels that show the flat centre, the
// turned neighbours and the reflections are asserted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/pixel.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/album_table.h"
#include "platform/headless/headless_screen.h"
#include "platform/sdl/sdl_frontend.h"
#include "tests/app/finger.h"
#include "tests/app/flow_world.h"
#include "tests/app/harness.h"
#include "views/album_flow.h"
#include "views/flow_panel.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace {

// The presented frame as the program drew it: turned upright for angle 1.
struct Picture {
  plat::HeadlessFrame frame;
  uint16_t At(int x, int y) const { return frame.pixels[size_t(y) * frame.width + x]; }
};

Picture Presented(int angle) {
  Picture p;
  p.frame = plat::HeadlessPresentedFrame();
  if (angle == 1) {
    std::vector<uint16_t> turned(p.frame.pixels.size());
    plat::TurnFrame(p.frame.pixels.data(), p.frame.width, p.frame.height, 1, turned.data());
    std::swap(p.frame.width, p.frame.height);
    p.frame.pixels = turned;
  }
  return p;
}

void Shot(const Picture& p, const std::string& name) {
  const std::string folder = finger::BuildDir() + "/shots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(plat::WriteFramePng(folder + "/" + name, p.frame));
}

uint16_t Reflected(uint16_t p) { return PixelDarken(p, 20, Rgb565SpreadShift, Rgb565SpreadMask); }

class FlowShots : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }
};

TEST_F(FlowShots, TheLandscapeCarouselHasAFlatCentreTurnedNeighboursAndReflections) {
  ASSERT_TRUE(flow::Start(6));
  flow::Enter(1);
  harness::RunFor(200);
  const Picture p = Presented(1);
  ASSERT_EQ(p.frame.width, 640);
  Shot(p, "albumflow-landscape.png");

  // The flat centre (album 1, its folder.jpg): square corners, its mirror image below.
  const AlbumEntry& c = FlowEntry(1);
  const uint16_t one = flow::CoverPixel(1);
  EXPECT_EQ(p.At(c.x + 2, c.y + 1), one);
  EXPECT_EQ(p.At(c.x + 321, c.y + 1), one);
  EXPECT_EQ(p.At(c.x + 2, c.y - 1), 0);
  EXPECT_EQ(p.At(c.x + 20, c.y + 325 + 2), Reflected(one));

  // The next album (its embedded picture) turned on the right: its inner edge is
  // shorter than its outer edge, its reflection below it.
  const AlbumEntry& n = FlowEntry(2);
  const uint16_t two = flow::CoverPixel(2);
  ASSERT_EQ(n.turnSteps, 4);
  ASSERT_GT(n.x + 40, c.x + c.projected.width);  // beside the centre, not under it
  EXPECT_EQ(p.At(n.x + 40, n.y + 10), 0);
  EXPECT_EQ(p.At(n.x + 40, n.y + 40), two);
  EXPECT_EQ(p.At(n.x + 160, n.y + 10), two);
  EXPECT_EQ(p.At(n.x + 160, n.y + 306), Reflected(two));
}

TEST_F(FlowShots, ThePortraitCarouselAndAnInfoPanel) {
  ASSERT_TRUE(flow::Start(6, 7));
  flow::Enter(0);
  FlowStepForward(false);  // album 2, with albums on both sides
  harness::RunFor(200);
  Shot(Presented(0), "albumflow-portrait.png");

  OpenFlowPanel();
  harness::RunFor(200);
  const Picture p = Presented(0);
  Shot(p, "albumflow-panel.png");
  const Surface& panel = Skin().FlowInfoPanel;
  const int px = (Screen().layout.ScreenWidth - panel.width) / 2;
  // The panel stands at (px, 32); its small cover (84 x 84) at its top right.
  EXPECT_EQ(p.At(px + panel.width - 1 - 42, 32 + 1 + 42), flow::CoverPixel(2));
  EXPECT_EQ(p.At(px + 3, 32 + 2 * 56 + 5), panel.pixels[size_t(2 * 56 + 5) * panel.width + 3]);
}

}  // namespace
