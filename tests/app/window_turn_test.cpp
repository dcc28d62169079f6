// The desktop window turns with the simulated phone: the frame buffer is shown
// turned so that the picture the program draws for a landscape angle stands
// upright, the window's sides swap, and clicks on the turned window reach the
// program as the frame buffer's points its touch mapping expects.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <vector>

#include "gfx/display.h"
#include "gfx/surface.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// SDL's video drivers keep a few allocations for the life of the process (they
// are no leak of ours): the leak checker does not count what is allocated while
// the SDL window lives.
struct SdlAllocations {
#if defined(__SANITIZE_ADDRESS__)
  SdlAllocations() { __lsan_disable(); }
  ~SdlAllocations() { __lsan_enable(); }
#endif
};

constexpr int kWidth = 6, kHeight = 4;  // a small portrait-less panel: 6 x 4 physical

// The picture a Display draws at angle, turned for the window, shows every
// logical pixel at its own logical place.
TEST(WindowTurn, TheTurnedFrameShowsTheLandscapePictureUpright) {
  for (const int angle : {1, 4}) {
    SCOPED_TRACE(angle);
    Display display;
    DisplayInit(display);
    ASSERT_TRUE(DisplayOpenMemory(display, kWidth, kHeight, plat::PixelFormat::Rgb565));
    SetOrientation(display, angle);
    ASSERT_EQ(display.width, kHeight);
    ASSERT_EQ(display.height, kWidth);
    // Every logical pixel gets its own value: 1 + x + 10 y.
    Surface dot;
    SurfaceInit(dot);
    SurfaceGrowPixels(dot, 2);
    dot.width = dot.height = 1;
    for (int y = 0; y < display.height; ++y) {
      for (int x = 0; x < display.width; ++x) {
        dot.pixels[0] = static_cast<uint16_t>(1 + x + 10 * y);
        BlitSurface(dot, display, x, y, 0, 0, 0, 0, OpCopy, 32);
      }
    }
    std::vector<uint16_t> turned(size_t(kWidth) * kHeight);
    plat::TurnFrame(display.backBuffer, kWidth, kHeight, angle, turned.data());
    for (int y = 0; y < kWidth; ++y) {
      for (int x = 0; x < kHeight; ++x) {
        EXPECT_EQ(turned[size_t(y) * kHeight + x], 1 + x + 10 * y) << x << "," << y;
        // A click there is the frame buffer's point the display wrote it to.
        int px = x, py = y;
        plat::TurnedPointToFrame(angle, kWidth, kHeight, &px, &py);
        EXPECT_EQ(display.backBuffer[size_t(py) * kWidth + px], 1 + x + 10 * y) << x << "," << y;
      }
    }
    SurfaceFree(dot);
    DisplayClose(display);
  }
}

plat::LPARAM g_down = -1;
plat::LRESULT Record(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  if (message == plat::WM_LBUTTONDOWN) g_down = l;
  return plat::DefWindowProc(window, message, w, l);
}

TEST(WindowTurn, TheDesktopWindowTurnsWithThePhoneAndMapsClicksBack) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  plat::SdlOptions options;
  options.width = 480;
  options.height = 640;
  options.zoom = 2;
  options.mainWindowClass = u"OrvaneTurnTest";
  ASSERT_TRUE(plat::RegisterWindowClass(u"OrvaneTurnTest", Record));
  const plat::HWND window = plat::CreateWindow(u"OrvaneTurnTest", u"", 0, 0, 0, 480, 640, 0);
  std::string error;
  SdlAllocations ignored;
  if (!plat::SdlInstall(options, &error)) {
    plat::DestroyWindow(window);
    plat::UnregisterWindowClass(u"OrvaneTurnTest");
    unsetenv("SDL_VIDEODRIVER");
    GTEST_SKIP() << error;
  }
  int w = 0, h = 0;
  plat::SdlWindowSize(&w, &h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 1280);

  const struct {
    int angle, width, height;
    int clickX, clickY;  // window pixels
    int frameX, frameY;  // the frame buffer's point the program gets
  } cases[] = {
      {1, 1280, 960, 20, 40, 20, 639 - 10},
      {4, 1280, 960, 20, 40, 479 - 20, 10},
      {0, 960, 1280, 20, 40, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    plat::PhoneTurned(c.angle);
    plat::SdlWindowSize(&w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = c.clickX;
    e.button.y = c.clickY;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    g_down = -1;
    plat::Msg msg;
    for (int i = 0; i < 50 && g_down == -1; ++i) {
      if (plat::PeekMessage(&msg, true)) plat::DispatchMessage(&msg);
      else SDL_Delay(1);
    }
    EXPECT_EQ(g_down, plat::MakeLParam(c.frameX, c.frameY));
  }

  plat::SdlUninstall();
  plat::DestroyWindow(window);
  plat::UnregisterWindowClass(u"OrvaneTurnTest");
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
