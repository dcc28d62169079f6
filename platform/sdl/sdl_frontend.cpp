// The SDL2 window, its frame presentation and the input pump.
#include "platform/sdl/sdl_frontend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display_power.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_dialog.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace plat {

namespace {

// Where the display server's connection cannot be waited on (a driver other than
// X11), SDL events cannot wake the message loop: it polls them this often.
constexpr uint32_t kPollMs = 10;
constexpr WPARAM kButtonDown = 1;
// A minimise that the desktop has not carried out by then (an X server without a
// window manager cannot) is undone, so the window does not stay black.
constexpr uint32_t kMinimiseTimeoutMs = 1000;

// The finger's press and release as the program gets them: a release that comes
// too soon after its press is held back (kSdlShortestPressMs).
struct PressTiming {
  bool pressPosted = false;   // a press is posted and its release not yet
  bool pressHandled = false;  // the press was taken from the queue by handledBy
  uint32_t handledBy = 0;
  bool releaseHeld = false;
  LPARAM releasePoint = 0;
};

struct SdlState {
  SdlOptions options;  // options.zoom: the zoom the window opened with
  std::u16string mainClass;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Texture* turnedTexture = nullptr;  // the frame turned, screen height x width
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* wait = nullptr;
  std::vector<uint16_t> frameBuffer;
  std::vector<uint16_t> turnedFrame;
  int turn = 0;  // the phone's orientation the window shows upright: 0, 1 or 4
  bool shown = false;
  bool pressed = false;          // the mouse button is the finger
  SDL_FingerID finger = 0;       // the touch finger that is the finger
  bool fingerDown = false;
  bool closing = false;          // the window was closed during a message box
  PressTiming timing;
  bool minimiseAsked = false;    // the program minimised its window at minimiseTick
  uint32_t minimiseTick = 0;
  bool dark = false;             // the backlight is off: the window shows black
  bool eventsWake = false;       // the display connection wakes the message loop: no polling
  uint32_t arrowsDown[4] = {};   // each held arrow key (left, up, right, down) as reported at its press
};

// Null while not installed. The functions the platform calls check it; the point and event helpers
// below do not, as they run only under Pump, which has checked.
SdlState* g_sdl = nullptr;

// The program's window in this process (a window of that class published by
// another instance is not the one this desktop window stands for).
HWND MainWindow() {
  // Looked up afresh on each call, so a program window that does not exist yet or is gone again
  // gives 0 and is not remembered.
  if (!g_sdl || g_sdl->mainClass.empty()) return 0;
  const HWND window = FindWindow(g_sdl->mainClass.c_str(), nullptr);
  return window && GetWindowProc(window) ? window : 0;
}

// Without a program window the message is dropped.
void Post(uint32_t message, WPARAM w, LPARAM l) {
  const HWND window = MainWindow();
  if (window) PostMessage(window, message, w, l);
}

void Trace(const char* what, int a, int b) {
  if (g_sdl && g_sdl->options.traceInput) std::fprintf(stderr, "input %s %d %d\n", what, a, b);
}

// The fallbacks equal the defaults in SdlOptions, so the size can be asked for before
// installation.
int Width() { return g_sdl ? g_sdl->options.width : 480; }
int Height() { return g_sdl ? g_sdl->options.height : 640; }
// The orientation from the options. Turn changes only how the window shows the frame, not this
// answer.
int Orientation() { return g_sdl ? g_sdl->options.orientation : 0; }

bool Acquire(FrameBuffer* out) {
  if (!g_sdl) return false;
  // Hands out the buffer itself, not a copy. Rows follow each other without gaps, so 480 pixels
  // make a yStride of 960. What is drawn there appears with the next Present.
  out->pixels = reinterpret_cast<uint8_t*>(g_sdl->frameBuffer.data());
  out->width = g_sdl->options.width;
  out->height = g_sdl->options.height;
  out->xStride = 2;
  out->yStride = 2 * g_sdl->options.width;
  out->format = PixelFormat::Rgb565;
  return true;
}

void Present() {
  if (!g_sdl || !g_sdl->texture) return;
  if (g_sdl->dark) {
    SDL_SetRenderDrawColor(g_sdl->renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_sdl->renderer);
    SDL_RenderPresent(g_sdl->renderer);
    return;
  }
  const int w = g_sdl->options.width, h = g_sdl->options.height;
  SDL_Texture* texture = g_sdl->texture;
  if (g_sdl->turn != 0 && g_sdl->turnedTexture) {
    TurnFrame(g_sdl->frameBuffer.data(), w, h, g_sdl->turn, g_sdl->turnedFrame.data());
    texture = g_sdl->turnedTexture;
    SDL_UpdateTexture(texture, nullptr, g_sdl->turnedFrame.data(), 2 * h);
  } else {
    SDL_UpdateTexture(texture, nullptr, g_sdl->frameBuffer.data(), 2 * w);
  }
  SDL_RenderClear(g_sdl->renderer);
  SDL_RenderCopy(g_sdl->renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(g_sdl->renderer);
}

// One side of the window: screen pixels times the zoom, at least one pixel.
int WindowSide(int screenPixels) {
  return std::max(1, static_cast<int>(std::lround(screenPixels * g_sdl->options.zoom)));
}

// The window takes its turned size about its centre and stays on its display.
void TurnWindow(int width, int height) {
  SdlRect before;
  SDL_GetWindowPosition(g_sdl->window, &before.x, &before.y);
  SDL_GetWindowSize(g_sdl->window, &before.w, &before.h);
  SDL_SetWindowSize(g_sdl->window, width, height);
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(g_sdl->window);
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return;  // stays where it is
  const SdlRect after = SdlTurnedWindowPlace(before, width, height, {usable.x, usable.y, usable.w, usable.h});
  if (after.x != before.x || after.y != before.y) SDL_SetWindowPosition(g_sdl->window, after.x, after.y);
}

// The simulated phone was turned: the window turns with it (its width and height
// swap) and shows the picture upright from the next frame on.
void Turn(int orientation) {
  if (!g_sdl) return;
  const int turn = orientation == 1 || orientation == 4 ? orientation : 0;
  if (turn == g_sdl->turn) return;
  const int w = g_sdl->options.width, h = g_sdl->options.height;
  if (turn != 0 && !g_sdl->turnedTexture) {
    g_sdl->turnedTexture =
        SDL_CreateTexture(g_sdl->renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, h, w);
    if (!g_sdl->turnedTexture) return;  // the window stays as it is
    g_sdl->turnedFrame.assign(static_cast<size_t>(w) * h, 0);
  }
  const bool sideways = (turn != 0) != (g_sdl->turn != 0);
  g_sdl->turn = turn;
  if (sideways) TurnWindow(WindowSide(turn != 0 ? h : w), WindowSide(turn != 0 ? w : h));
  Trace("turn", turn, 0);
  // The frame buffer still holds the last frame drawn for the old orientation:
  // shown turned it would stand sideways. The window stays black until the
  // program presents its first frame for the new one.
  SDL_SetRenderDrawColor(g_sdl->renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_sdl->renderer);
  SDL_RenderPresent(g_sdl->renderer);
  ScreenLostFrame();  // a first frame equal to the last one must be shown all the same
}

// The backlight went off or on (on the window thread): the window goes black
// and shows the last frame again when it comes on.
void BacklightChanged(bool on) {
  if (!g_sdl || g_sdl->dark == !on) return;
  g_sdl->dark = !on;
  Trace(on ? "backlight-on" : "backlight-off", 0, 0);
  Present();
}

// A WM_CLOSE posted to the program's window (by a signal) waits in its queue.
bool CloseAsked() {
  const HWND window = MainWindow();
  return window && MessageWaiting(window, WM_CLOSE);
}

int Box(HWND, const char16_t* text, const char16_t* title, uint32_t flags) {
  if (!g_sdl) return IDOK;
  if (g_sdl->closing) return IDOK;  // the window was closed while an earlier box was open
  const SdlDialogTarget target{g_sdl->window,       g_sdl->renderer,      g_sdl->texture,
                               &g_sdl->frameBuffer, g_sdl->options.width, g_sdl->options.height,
                               g_sdl->options.traceInput, CloseAsked};
  const DialogEnd end = RunSdlDialog(target, title ? title : u"", text ? text : u"");
  if (end == DialogEnd::Closing) {
    // A signal asked the program to close: its WM_CLOSE waits behind the box,
    // which ends, and so does every later one.
    g_sdl->closing = true;
    Trace("close asked", 0, 0);
  } else if (end == DialogEnd::Failed) {
    std::fprintf(stderr, "%s: %s\n", ToUtf8(title ? title : u"").c_str(), ToUtf8(text ? text : u"").c_str());
  } else if (end == DialogEnd::Close) {
    // Closing the window answers the box and closes the program.
    g_sdl->closing = true;
    Trace("close", 0, 0);
    Post(WM_CLOSE, 0, 0);
  }
  return IDOK;
}

void WaitCursor(bool on) {
  if (!g_sdl) return;
  SDL_SetCursor(on ? g_sdl->wait : g_sdl->arrow);
}

void FullScreen(uint32_t) {}  // the desktop window keeps its size; the task bar is the desktop's

// The program showed, hid, minimised or brought its window forward.
void WindowChanged(HWND window) {
  if (!g_sdl || window != MainWindow()) return;
  const bool visible = IsWindowVisible(window);
  if (visible && !g_sdl->shown) {
    SDL_ShowWindow(g_sdl->window);
    g_sdl->shown = true;
  } else if (!visible && g_sdl->shown) {
    SDL_HideWindow(g_sdl->window);
    g_sdl->shown = false;
  }
  if (!visible) return;
  const uint32_t flags = SDL_GetWindowFlags(g_sdl->window);
  if (IsWindowMinimized(window)) {
    if (!(flags & SDL_WINDOW_MINIMIZED)) {
      SDL_MinimizeWindow(g_sdl->window);
      g_sdl->minimiseAsked = true;
      g_sdl->minimiseTick = GetTickCount();
    }
  } else if (GetForegroundWindow() == window) {
    if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(g_sdl->window);
    SDL_RaiseWindow(g_sdl->window);
  }
}

// Filled by position, so the order must follow the members of ScreenBackend. SdlUninstall also
// knows its own backend by this address.
const ScreenBackend kBackend = {Width, Height, Orientation, Acquire, Present, Box, WaitCursor, FullScreen, WindowChanged};

// The window's picture: the frame buffer as shown, turned or not, in screen pixels.
int ShownWidth() { return g_sdl->turn != 0 ? g_sdl->options.height : g_sdl->options.width; }
int ShownHeight() { return g_sdl->turn != 0 ? g_sdl->options.width : g_sdl->options.height; }

// A point of the window's picture as the point the system reports: the frame
// buffer's point, in the coordinates of the system's display orientation.
LPARAM PicturePoint(int x, int y) {
  const int w = g_sdl->options.width, h = g_sdl->options.height;
  x = std::clamp(x, 0, ShownWidth() - 1);
  y = std::clamp(y, 0, ShownHeight() - 1);
  if (g_sdl->turn != 0) TurnedPointToFrame(g_sdl->turn, w, h, &x, &y);
  PhysicalToSystemPoint(g_sdl->options.orientation, w, h, &x, &y);
  return MakeLParam(x, y);
}

// The picture fills the whole window, whatever the zoom (or a window manager) made its size.
LPARAM ScreenPoint(int windowX, int windowY) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(g_sdl->window, &ww, &wh);
  if (ww < 1 || wh < 1) return PicturePoint(windowX, windowY);
  return PicturePoint(static_cast<int>(static_cast<int64_t>(windowX) * ShownWidth() / ww),
                      static_cast<int>(static_cast<int64_t>(windowY) * ShownHeight() / wh));
}

LPARAM FingerPoint(float fx, float fy) {
  return PicturePoint(static_cast<int>(fx * static_cast<float>(ShownWidth())),
                      static_cast<int>(fy * static_cast<float>(ShownHeight())));
}

void PostRelease(LPARAM point) {
  g_sdl->timing = PressTiming{};
  Post(WM_LBUTTONUP, 0, point);
}

void Press(LPARAM point) {
  if (g_sdl->timing.releaseHeld) PostRelease(g_sdl->timing.releasePoint);  // the earlier tap ends first
  Post(WM_LBUTTONDOWN, kButtonDown, point);
  g_sdl->timing = PressTiming{};
  g_sdl->timing.pressPosted = true;
}

// A release reaches the program at once when its press was taken from the queue
// kSdlShortestPressMs ago or more, else it waits for that (HeldRelease).
void Release(LPARAM point) {
  PressTiming& t = g_sdl->timing;
  if (t.pressPosted && (!t.pressHandled || GetTickCount() - t.handledBy < kSdlShortestPressMs)) {
    t.releaseHeld = true;
    t.releasePoint = point;
    return;
  }
  PostRelease(point);
}

// Run at each pump, which the message loop calls only with its queue empty: a
// posted press has been handled by now. Returns when the held release is due
// (kInfinite: nothing held).
uint32_t HeldRelease(uint32_t now) {
  PressTiming& t = g_sdl->timing;
  if (t.pressPosted && !t.pressHandled) {
    t.pressHandled = true;
    t.handledBy = now;
  }
  if (!t.releaseHeld) return kInfinite;
  const uint32_t due = t.handledBy + kSdlShortestPressMs;
  if (static_cast<int32_t>(now - due) < 0) return due;
  PostRelease(t.releasePoint);
  return kInfinite;
}

// A minimise the desktop did not carry out is undone: the program comes back to
// the foreground and draws again.
void CheckMinimise(uint32_t now) {
  if (!g_sdl->minimiseAsked || now - g_sdl->minimiseTick < kMinimiseTimeoutMs) return;
  g_sdl->minimiseAsked = false;
  const HWND window = MainWindow();
  if (SDL_GetWindowFlags(g_sdl->window) & SDL_WINDOW_MINIMIZED) return;
  if (window && IsWindowMinimized(window)) {
    Trace("minimise undone", 0, 0);
    SetForegroundWindow(window);
  }
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  const HWND window = MainWindow();
  if (!window) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Trace("close", 0, 0);
      PostMessage(window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (GetForegroundWindow() != window) SetForegroundWindow(window);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      g_sdl->minimiseAsked = false;
      if (GetForegroundWindow() == window) SetForegroundWindow(0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (GetForegroundWindow() == window) SetForegroundWindow(0);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (GetForegroundWindow() != window) SetForegroundWindow(window);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      Present();
      break;
    default:
      break;
  }
}

// An arrow key as the turned system reports it: the direction the window's
// picture shows, through the window's turn and the system's orientation, the
// way a click is (PicturePoint). Its release is reported as its press was, even
// when the window turned in between.
uint32_t ArrowAsReported(uint32_t vk, bool down) {
  if (vk < VK_LEFT || vk > VK_DOWN) return vk;
  uint32_t& pressed = g_sdl->arrowsDown[vk - VK_LEFT];
  if (down || pressed == 0) {
    pressed = PhysicalToSystemArrow(g_sdl->options.orientation, TurnedArrowToFrame(g_sdl->turn, vk));
  }
  const uint32_t reported = pressed;
  if (!down) pressed = 0;
  return reported;
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Post(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      g_sdl->pressed = true;
      Trace("down", e.button.x, e.button.y);
      Press(ScreenPoint(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (!g_sdl->pressed || e.motion.which == SDL_TOUCH_MOUSEID) break;
      Post(WM_MOUSEMOVE, kButtonDown, ScreenPoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !g_sdl->pressed) break;
      g_sdl->pressed = false;
      Trace("up", e.button.x, e.button.y);
      Release(ScreenPoint(e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
      if (g_sdl->fingerDown || g_sdl->pressed) break;  // one finger at a time
      g_sdl->fingerDown = true;
      g_sdl->finger = e.tfinger.fingerId;
      Press(FingerPoint(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (!g_sdl->fingerDown || e.tfinger.fingerId != g_sdl->finger) break;
      Post(WM_MOUSEMOVE, kButtonDown, FingerPoint(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (!g_sdl->fingerDown || e.tfinger.fingerId != g_sdl->finger) break;
      g_sdl->fingerDown = false;
      Release(FingerPoint(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN: {
      const int32_t key = e.key.keysym.sym;
      SdlPhoneKey phoneKey;
      if (SdlPhoneKeyOf(key, &phoneKey)) {
        if (!e.key.repeat && g_sdl && g_sdl->options.phoneKey) {
          Trace("phone", static_cast<int>(phoneKey), 0);
          g_sdl->options.phoneKey(phoneKey);
        }
      } else if (const uint32_t command = SdlMediaCommand(key)) {
        if (!e.key.repeat) {
          Trace("command", static_cast<int>(command), 0);
          Post(WM_COMMAND, command, 0);
        }
      } else if (const uint32_t vk = ArrowAsReported(SdlVirtualKey(key), true)) {
        Trace("keydown", static_cast<int>(vk), e.key.repeat);
        Post(WM_KEYDOWN, vk, 1);
      }
      break;
    }
    case SDL_KEYUP: {
      const uint32_t vk = ArrowAsReported(SdlVirtualKey(e.key.keysym.sym), false);
      if (vk) {
        Trace("keyup", static_cast<int>(vk), 0);
        Post(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
      }
      break;
    }
    default:
      break;
  }
}

// The earlier of two ticks (kInfinite: none).
uint32_t Earlier(uint32_t a, uint32_t b) {
  if (a == kInfinite) return b;
  if (b == kInfinite) return a;
  return static_cast<int32_t>(b - a) < 0 ? b : a;
}

uint32_t Pump(uint32_t now) {
  if (!g_sdl) return kInfinite;
  CheckMinimise(now);
  const uint32_t held = HeldRelease(now);
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  uint32_t next = g_sdl->eventsWake ? kInfinite : now + kPollMs;
  if (g_sdl->minimiseAsked) next = Earlier(next, g_sdl->minimiseTick + kMinimiseTimeoutMs);
  return Earlier(next, held);
}

// The X11 connection of the window: readable when events arrive, so the message
// loop waits on it instead of polling (-1 for other drivers).
int EventDescriptor(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

// Wayland cannot be reached without a runtime folder; SDL's attempt would only
// print libwayland's complaint before the program's own message. The other
// drivers are tried in SDL's order. Only when no driver is asked for by name.
void SkipUnreachableWayland() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland == '/') return;  // a socket path of its own
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || !std::strcmp(name, "wayland")) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The zoom that fits the window on the display it opens on (the first one).
double DisplayZoom(const SdlOptions& o) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return o.zoom > 0 ? o.zoom : 1.0;
  const double zoom = SdlFitZoom(o.width, o.height, o.zoom, usable.w, usable.h);
  if (o.zoom > 0 && zoom < o.zoom) {
    std::fprintf(stderr, "orvane: --zoom %g would make the window larger than the display (%dx%d); it opens at %.3g\n",
                 o.zoom, usable.w, usable.h, zoom);
  }
  return zoom;
}

}  // namespace

double SdlZoom() { return g_sdl ? g_sdl->options.zoom : 0.0; }

// Both pointers are written without a check and must not be null.
void SdlWindowSize(int* width, int* height) {
  *width = *height = 0;
  if (g_sdl && g_sdl->window) SDL_GetWindowSize(g_sdl->window, width, height);
}

bool SdlInstall(const SdlOptions& options, std::string* error) {
  if (g_sdl) return true;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The software picture is blitted to the window as it is: without GL (which
  // is llvmpipe on a machine without a GPU, most of an idle frame's cost).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGTERM/SIGINT close the program's window instead
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window's class (X11) and app id (Wayland) are the application's id, the
  // installed .desktop file's StartupWMClass, so that a desktop matches the window
  // to its launcher (SDL reads only the environment for them; a value the user
  // set there is kept).
  setenv("SDL_VIDEO_X11_WMCLASS", ORVANE_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", ORVANE_APP_ID, 0);
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  SkipUnreachableWayland();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL: ") + SDL_GetError());
  // Without a screen SDL falls back to drivers that show nothing; a window there
  // would run invisibly. They count only when asked for by name (SDL_VIDEODRIVER).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked)) {
    SDL_Quit();
    return fail("DISPLAY and WAYLAND_DISPLAY are not set and SDL found no screen");
  }
  auto* s = new SdlState;
  s->options = options;
  if (s->options.width < 1) s->options.width = 480;
  if (s->options.height < 1) s->options.height = 640;
  s->options.zoom = DisplayZoom(s->options);
  s->mainClass = options.mainWindowClass ? options.mainWindowClass : u"";
  const std::string title = ToUtf8(s->mainClass.empty() ? u"Orvane" : s->mainClass);
  const int windowWidth = std::max(1, static_cast<int>(std::lround(s->options.width * s->options.zoom)));
  const int windowHeight = std::max(1, static_cast<int>(std::lround(s->options.height * s->options.zoom)));
  s->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                               windowWidth, windowHeight, SDL_WINDOW_HIDDEN);
  if (s->window) s->renderer = SDL_CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
  if (s->renderer) {
    s->texture = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                   s->options.width, s->options.height);
  }
  if (!s->texture) {
    if (error) *error = std::string("SDL: ") + SDL_GetError();
    if (s->renderer) SDL_DestroyRenderer(s->renderer);
    if (s->window) SDL_DestroyWindow(s->window);
    delete s;
    SDL_Quit();
    return false;
  }
  s->frameBuffer.assign(static_cast<size_t>(s->options.width) * s->options.height, 0);
  s->arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  s->wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  g_sdl = s;
  SetScreenBackend(&kBackend);
  SetPhoneTurnHandler(Turn);
  SetBacklightListener(BacklightChanged);
  const int events = EventDescriptor(s->window);
  s->eventsWake = events >= 0;
  SetInputDescriptor(events);
  SetInputPump(Pump);
  return true;
}

void SdlUninstall() {
  if (!g_sdl) return;
  SetInputPump(nullptr);
  SetInputDescriptor(-1);
  SetPhoneTurnHandler(nullptr);
  SetBacklightListener(nullptr);
  if (GetScreenBackend() == &kBackend) SetScreenBackend(nullptr);
  SdlState* s = g_sdl;
  g_sdl = nullptr;
  if (s->arrow) SDL_FreeCursor(s->arrow);
  if (s->wait) SDL_FreeCursor(s->wait);
  if (s->turnedTexture) SDL_DestroyTexture(s->turnedTexture);
  SDL_DestroyTexture(s->texture);
  SDL_DestroyRenderer(s->renderer);
  SDL_DestroyWindow(s->window);
  delete s;
  SDL_Quit();
}

}  // namespace plat
