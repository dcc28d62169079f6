// The desktop window turns with the simulated phone: the frame buffer is shown
// turned so that the picture the program draws for a landscape angle stands
// upright, the window's sides swap, and clicks on the turned window reach the
// program as the frame buffer's points its touch mapping expects.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gfx/display.h"
#include "gfx/program_screen.h"
#include "gfx/surface.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "platform/keys.h"
#include "views/list_views.h"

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

// The picture a Display draws at angle, turned for the window, shows every
// logical pixel at its own logical place: on a small panel, and on one larger
// than the tiles the turn is written in, with partial tiles at both edges.
TEST(WindowTurn, TheTurnedFrameShowsTheLandscapePictureUpright) {
  for (const auto& [width, height] : {std::pair{6, 4}, std::pair{70, 45}})
    for (const int angle : {1, 4}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << " angle " << angle);
      Display display;
      DisplayInit(display);
      ASSERT_TRUE(DisplayOpenMemory(display, width, height, plat::PixelFormat::Rgb565));
      SetOrientation(display, angle);
      ASSERT_EQ(display.width, height);
      ASSERT_EQ(display.height, width);
      // Every logical pixel gets its own value: 1 + x + 100 y.
      SurfaceHandle dot;
      SurfaceGrowPixels(dot, 2);
      dot.width = dot.height = 1;
      for (int y = 0; y < display.height; ++y) {
        for (int x = 0; x < display.width; ++x) {
          dot.pixels[0] = static_cast<uint16_t>(1 + x + 100 * y);
          BlitSurface(dot, display, x, y, 0, 0, 0, 0, OpCopy, 32);
        }
      }
      std::vector<uint16_t> turned(size_t(width) * height);
      plat::TurnFrame(display.backBuffer, width, height, angle, turned.data());
      for (int y = 0; y < width; ++y) {
        for (int x = 0; x < height; ++x) {
          ASSERT_EQ(turned[size_t(y) * height + x], 1 + x + 100 * y) << x << "," << y;
          // A click there is the frame buffer's point the display wrote it to.
          int px = x, py = y;
          plat::TurnedPointToFrame(angle, width, height, &px, &py);
          ASSERT_EQ(display.backBuffer[size_t(py) * width + px], 1 + x + 100 * y) << x << "," << y;
        }
      }
      DisplayClose(display);
    }
}

plat::LPARAM g_down = -1, g_up = -1;
uint32_t g_downTick = 0, g_upTick = 0;
plat::WPARAM g_keyDown = 0, g_keyUp = 0;
plat::LRESULT Record(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  if (message == plat::WM_KEYDOWN) g_keyDown = w;
  if (message == plat::WM_KEYUP) g_keyUp = w;
  if (message == plat::WM_LBUTTONDOWN) {
    g_down = l;
    g_downTick = plat::GetTickCount();
  } else if (message == plat::WM_LBUTTONUP) {
    g_up = l;
    g_upTick = plat::GetTickCount();
  }
  return plat::DefWindowProc(window, message, w, l);
}

// The desktop window on SDL's offscreen driver (a 1024 x 768 display), standing
// for the program's window of class "OrvaneTurnTest".
class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(plat::RegisterWindowClass(u"OrvaneTurnTest", Record));
    window_ = plat::CreateWindow(u"OrvaneTurnTest", u"", 0, 0, 0, 480, 640, 0);
  }
  void TearDown() override {
    plat::SdlUninstall();
    plat::DestroyWindow(window_);
    plat::UnregisterWindowClass(u"OrvaneTurnTest");
    unsetenv("SDL_VIDEODRIVER");
  }
  // False (the test skips) when SDL cannot open even the offscreen driver.
  bool Install(int width, int height, double zoom, int orientation) {
    plat::SdlUninstall();
    plat::SdlOptions options;
    options.width = width;
    options.height = height;
    options.zoom = zoom;
    options.orientation = orientation;
    options.mainWindowClass = u"OrvaneTurnTest";
    return plat::SdlInstall(options, &error_);
  }
  // A left-button press and release at a window point, as SDL reports them
  // together (a tap-to-click); waits for the program's window to get the release.
  void Click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    g_down = g_up = -1;
    plat::Msg msg;
    for (int i = 0; i < 500 && g_up == -1; ++i) {
      if (plat::PeekMessage(&msg, true)) plat::DispatchMessage(&msg);
      else SDL_Delay(1);
    }
  }
  // A key's press or release as SDL reports it; waits for the program's window to get it.
  void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    plat::WPARAM& got = down ? g_keyDown : g_keyUp;
    got = 0;
    plat::Msg msg;
    for (int i = 0; i < 500 && got == 0; ++i) {
      if (plat::PeekMessage(&msg, true)) plat::DispatchMessage(&msg);
      else SDL_Delay(1);
    }
  }
  static std::pair<int, int> Size() {
    int w = 0, h = 0;
    plat::SdlWindowSize(&w, &h);
    return {w, h};
  }
  plat::HWND window_ = 0;
  std::string error_;
  SdlAllocations ignored_;
};

TEST_F(DesktopWindow, TurnsWithThePhoneAndMapsClicksBack) {
  if (!Install(240, 320, 2, 0)) GTEST_SKIP() << error_;
  EXPECT_EQ(Size(), std::make_pair(480, 640));
  const struct {
    int angle, width, height;
    int clickX, clickY;  // window pixels
    int frameX, frameY;  // the frame buffer's point the program gets
  } cases[] = {
      {1, 640, 480, 20, 40, 20, 319 - 10},
      {4, 640, 480, 20, 40, 239 - 20, 10},
      {0, 480, 640, 20, 40, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    plat::PhoneTurned(c.angle);
    EXPECT_EQ(Size(), std::make_pair(c.width, c.height));
    Click(c.clickX, c.clickY);
    EXPECT_EQ(g_down, plat::MakeLParam(c.frameX, c.frameY));
    EXPECT_EQ(g_up, g_down);
  }
}

// A click on the window reaches the program's handlers, after its touch mapping,
// as the logical point the window's picture shows there: in the portrait of
// every start-up orientation (drawn at that orientation's angle: 180 degrees
// keeps 2, the quarter turns draw at 0) and in the album flow's two landscapes
// the window turns for. The mapping's W - y and H - x may land one pixel past
// the picture's W - 1 - y.
TEST_F(DesktopWindow, ClicksReachTheHandlersAsThePointThePictureShows) {
  const int points[][2] = {{20, 40}, {300, 30}, {5, 230}, {230, 300}};
  for (const int s : {0, 1, 2, 4}) {
    if (!Install(240, 320, 1, s)) GTEST_SKIP() << error_;
    for (const int turn : {0, 1, 4}) {
      SCOPED_TRACE(testing::Message() << "system " << s << ", window turned " << turn);
      ResetProgramScreen();
      Screen().SystemOrientation = s;
      Screen().DrawAngle = turn != 0 ? turn : s == 2 ? 2 : 0;
      Screen().layout.ScreenWidth = turn != 0 ? 320 : 240;
      Screen().layout.ScreenHeight = turn != 0 ? 240 : 320;
      plat::PhoneTurned(turn);
      for (const auto& p : points) {
        const int x = p[0], y = p[1];
        if (x >= Screen().layout.ScreenWidth || y >= Screen().layout.ScreenHeight) continue;
        Click(x, y);
        int32_t mx = plat::LowWordSigned(g_down), my = plat::HighWordSigned(g_down);
        MapTouchPoint(mx, my);
        EXPECT_NEAR(mx, x, 1) << "click at " << x << "," << y << " reached " << mx << "," << my;
        EXPECT_NEAR(my, y, 1) << "click at " << x << "," << y << " reached " << mx << "," << my;
      }
    }
  }
  ResetProgramScreen();
}

// The keyboard does not turn with the phone or the system's display: an arrow
// key means the direction the window's picture shows, as a click means the
// point it shows. The front end reports it as the turned system would, so the
// program's own arrow-key mapping gives back the key pressed: in the portrait
// of every start-up orientation and in the landscape album flow the window
// turns for (Right skips a track there, it does not turn the volume down).
TEST_F(DesktopWindow, ArrowKeysMeanTheDirectionThePictureShows) {
  const SDL_Keycode sdlKeys[4] = {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN};
  const unsigned pressed[4] = {plat::VK_LEFT, plat::VK_UP, plat::VK_RIGHT, plat::VK_DOWN};
  for (const int s : {0, 1, 2, 4}) {
    if (!Install(240, 320, 1, s)) GTEST_SKIP() << error_;
    for (const int turn : {0, 1, 4}) {
      SCOPED_TRACE(testing::Message() << "system " << s << ", window turned " << turn);
      // The drawing angle: the portrait drawn upright after start-up (0, or 2 kept
      // from a start at 180 degrees), or the album flow's angle, which the window turns to.
      ResetProgramScreen();
      Screen().SystemOrientation = s;
      Screen().DrawAngle = turn != 0 ? turn : s == 2 ? 2 : 0;
      plat::PhoneTurned(turn);
      for (int i = 0; i < 4; ++i) {
        Key(sdlKeys[i], true);
        unsigned key = static_cast<unsigned>(g_keyDown);
        MapArrowKey(key);
        EXPECT_EQ(key, pressed[i]) << "press of " << pressed[i];
        Key(sdlKeys[i], false);
        EXPECT_EQ(g_keyUp, g_keyDown) << "its release";
      }
    }
  }
  ResetProgramScreen();
}

// A key held while the window turns is released as it was pressed.
TEST_F(DesktopWindow, AnArrowHeldAcrossATurnIsReleasedAsPressed) {
  if (!Install(240, 320, 1, 0)) GTEST_SKIP() << error_;
  plat::PhoneTurned(1);
  Key(SDLK_RIGHT, true);
  EXPECT_EQ(g_keyDown, plat::VK_UP);
  plat::PhoneTurned(0);
  Key(SDLK_RIGHT, false);
  EXPECT_EQ(g_keyUp, plat::VK_UP);
  Key(SDLK_RIGHT, true);
  EXPECT_EQ(g_keyDown, plat::VK_RIGHT) << "the next press is the upright window's";
  Key(SDLK_F6, true);
  EXPECT_EQ(g_keyDown, 0x75u) << "other keys stay";
}

// The window of the front end (SDL numbers its windows from 1; a test may have made several).
SDL_Window* FrontEndWindow() {
  for (uint32_t id = 64; id > 0; --id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

// Turning shows no stale frame: the frame buffer still holds the last frame drawn
// for the old orientation, which turned would stand sideways; the window is black
// until the program presents again.
TEST_F(DesktopWindow, ATurnShowsBlackUntilTheNextFrame) {
  if (!Install(240, 320, 1, 0)) GTEST_SKIP() << error_;
  plat::FrameBuffer fb{};
  ASSERT_TRUE(plat::AcquireFrameBuffer(&fb));
  for (int i = 0; i < fb.width * fb.height; ++i) reinterpret_cast<uint16_t*>(fb.pixels)[i] = 0xFFFF;
  plat::PresentFrameBuffer();
  SDL_Window* window = FrontEndWindow();
  ASSERT_NE(window, nullptr);
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  if (!shown) GTEST_SKIP() << SDL_GetError();
  auto pixel = [window](int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    uint8_t r = 0, g = 0, b = 0;
    SDL_LockSurface(surface);
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (r & 0xF0) << 16 | (g & 0xF0) << 8 | (b & 0xF0);  // the 16-bit picture's precision
  };
  ASSERT_EQ(pixel(10, 10), 0xF0F0F0) << "the white frame is shown";
  plat::PhoneTurned(1);
  EXPECT_EQ(pixel(10, 10), 0x000000) << "the old frame shown turned";
  plat::PresentFrameBuffer();
  EXPECT_EQ(pixel(10, 10), 0xF0F0F0) << "the next frame is shown";
}

// Started on a display turned to 90 or 270 degrees, the system reports a click
// in its turned coordinates: the point the program maps back to the pixel clicked.
TEST_F(DesktopWindow, ClicksComeInTheSystemOrientationsCoordinates) {
  const struct {
    int orientation;
    int systemX, systemY;  // of the click at window (20, 40), screen pixel (10, 20)
  } cases[] = {{0, 10, 20}, {2, 10, 20}, {1, 320 - 20, 10}, {4, 20, 240 - 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    if (!Install(240, 320, 2, c.orientation)) GTEST_SKIP() << error_;
    EXPECT_EQ(Size(), std::make_pair(480, 640)) << "the window stays an upright portrait";
    Click(20, 40);
    EXPECT_EQ(g_down, plat::MakeLParam(c.systemX, c.systemY));
  }
}

// A screen larger than the display opens smaller than 1:1 (so that it fits
// upright and turned); a fractional zoom maps clicks by the window's real size.
TEST_F(DesktopWindow, FitsTheDisplayAndMapsClicksAtAFractionalZoom) {
  if (!Install(1080, 1920, 0, 0)) GTEST_SKIP() << error_;
  const auto [w, h] = Size();
  EXPECT_LE(w, 1024 - plat::kSdlFrameRoom);
  EXPECT_LE(h, 768 - plat::kSdlFrameRoom);
  EXPECT_LT(plat::SdlZoom(), 1.0);
  EXPECT_NEAR(static_cast<double>(w) / h, 1080.0 / 1920.0, 0.01);
  Click(w - 1, h / 2);
  EXPECT_NEAR(plat::LowWordSigned(g_down), 1079, 2);
  EXPECT_NEAR(plat::HighWordSigned(g_down), 960, 2);

  if (!Install(480, 640, 0.5, 0)) GTEST_SKIP() << error_;
  EXPECT_EQ(Size(), std::make_pair(240, 320));
  Click(100, 200);
  EXPECT_EQ(g_down, plat::MakeLParam(200, 400));
}

// Turned, a window that fitted upright may run past the display's edge where it
// stands (a tall portrait opened in the middle turns into a wide landscape): it
// keeps its centre and moves back inside the display.
TEST_F(DesktopWindow, ATurnedWindowStaysOnTheDisplay) {
  if (!Install(1080, 1920, 0, 0)) GTEST_SKIP() << error_;
  SDL_Window* window = FrontEndWindow();
  ASSERT_NE(window, nullptr);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  for (const int angle : {1, 0, 4}) {
    SCOPED_TRACE(angle);
    plat::PhoneTurned(angle);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    const auto [w, h] = Size();
    EXPECT_GE(x, usable.x);
    EXPECT_GE(y, usable.y);
    EXPECT_LE(x + w, usable.x + usable.w);
    EXPECT_LE(y + h, usable.y + usable.h);
  }
}

TEST(WindowFit, ATurnKeepsTheCentreInsideTheDisplay) {
  const plat::SdlRect display{0, 0, 1280, 1024};
  const struct {
    plat::SdlRect before;
    int width, height;
    plat::SdlRect after;
  } cases[] = {
      {{400, 192, 480, 640}, 640, 480, {320, 272, 640, 480}},  // room around it: the centre stays
      {{365, 24, 549, 976}, 976, 549, {152, 237, 976, 549}},   // the wide one moves left
      {{152, 237, 976, 549}, 549, 976, {365, 24, 549, 976}},   // and back
      {{1000, 10, 480, 640}, 640, 480, {640, 90, 640, 480}},   // at the right edge: inside again
      {{-50, 950, 100, 100}, 100, 100, {0, 924, 100, 100}},    // past two edges
      {{100, 100, 300, 400}, 1400, 300, {0, 150, 1400, 300}},  // wider than the display: its left edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.x << "," << c.before.y << " " << c.width << "x" << c.height);
    const plat::SdlRect got = plat::SdlTurnedWindowPlace(c.before, c.width, c.height, display);
    EXPECT_EQ(got.x, c.after.x);
    EXPECT_EQ(got.y, c.after.y);
    EXPECT_EQ(got.w, c.after.w);
    EXPECT_EQ(got.h, c.after.h);
  }
}

TEST(WindowFit, TheZoomAskedForUnlessTheWindowWouldNotFit) {
  const int room = plat::kSdlFrameRoom;
  const struct {
    int width, height;
    double asked;
    int usableWidth, usableHeight;
    double zoom;
  } cases[] = {
      {480, 640, 0, 1280, 1024, 1.0},                              // fits: 1
      {480, 640, 1.5, 1280, 1024, 1.5},                            // fits: as asked
      {1080, 1920, 0, 1280, 1024, (1024.0 - room) / 1920},         // too high
      {1080, 1920, 2, 1280, 1024, (1024.0 - room) / 1920},         // asked, but too high
      {640, 480, 0, 1280, 560 + room, 560.0 / 640},                // fits upright, not turned
      {480, 640, 0.5, 200 + room, 1024, 200.0 / 640},              // too wide turned
      {480, 640, 0, 0, 0, 1.0},                                    // no display size known
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " on " << c.usableWidth << "x" << c.usableHeight);
    EXPECT_DOUBLE_EQ(plat::SdlFitZoom(c.width, c.height, c.asked, c.usableWidth, c.usableHeight), c.zoom);
  }
}

// A press and release that come together reach the program with the release at
// least kSdlShortestPressMs after the press was handled: a tap the program takes.
TEST_F(DesktopWindow, AQuickClickIsReleasedNoSoonerThanTheShortestPress) {
  if (!Install(240, 320, 1, 0)) GTEST_SKIP() << error_;
  for (int i = 0; i < 3; ++i) {
    Click(30, 40);
    ASSERT_NE(g_up, -1) << "the release never came";
    EXPECT_EQ(g_up, plat::MakeLParam(30, 40));
    EXPECT_GE(g_upTick - g_downTick, plat::kSdlShortestPressMs);
    EXPECT_LT(g_upTick - g_downTick, 200u);
  }
}

}  // namespace
