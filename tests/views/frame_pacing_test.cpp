// The paced present of the animation frames on the virtual clock, with a screen
// whose present takes time as a desktop window's blit does: the frames keep
// their 25 ms pace from the start of one present to the start of the next.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/display.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "views/flip_transition.h"

namespace {

constexpr uint32_t kBlitMs = 6;  // what the screen's present takes
std::vector<uint32_t> g_presentStarts;

void SlowPresent() {
  g_presentStarts.push_back(plat::GetTickCount());
  plat::Sleep(kBlitMs);
}

class FramePacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClockUseVirtual(true);
    ResetFramePacing();
    g_presentStarts.clear();
    backend_.presentFrameBuffer = SlowPresent;
    plat::SetScreenBackend(&backend_);
    DisplayInit(display_);
    ASSERT_TRUE(DisplayOpenMemory(display_, 16, 8, plat::PixelFormat::Rgb565));
    screen_.assign(size_t(display_.byteCount), 0);
    display_.outputPath = OutputRaw;  // a screen behind the back buffer: Present reaches the backend
    display_.screenMemory = screen_.data();
    display_.screenPitch = 2 * display_.physicalWidth;
  }
  void TearDown() override {
    display_.screenMemory = nullptr;
    DisplayDestroy(display_);
    plat::SetScreenBackend(nullptr);
    ResetFramePacing();
  }
  // A frame that differs from the last (an equal one is not presented at all).
  void Frame(int n) {
    display_.backBuffer[0] = uint16_t(n + 1);
    PresentPaced(display_);
  }
  plat::ScreenBackend backend_{};
  Display display_{};
  std::vector<uint8_t> screen_;
};

TEST_F(FramePacingTest, ASlowPresentDoesNotLengthenThePace) {
  for (int n = 0; n < 5; ++n) Frame(n);
  ASSERT_EQ(g_presentStarts.size(), 5u);
  for (size_t i = 1; i < g_presentStarts.size(); ++i)
    EXPECT_EQ(g_presentStarts[i] - g_presentStarts[i - 1], PacedFrameMs) << "frame " << i;
}

TEST_F(FramePacingTest, WorkBetweenFramesIsPartOfThePaceAndALateFrameDoesNotWait) {
  Frame(0);
  plat::Sleep(10);  // drawing the next frame
  Frame(1);
  plat::Sleep(40);  // a frame that took longer than the pace
  Frame(2);
  ASSERT_EQ(g_presentStarts.size(), 3u);
  EXPECT_EQ(g_presentStarts[1] - g_presentStarts[0], PacedFrameMs);
  EXPECT_EQ(g_presentStarts[2] - g_presentStarts[1], kBlitMs + 40);  // no wait on top
}

}  // namespace
