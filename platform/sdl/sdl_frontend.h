// The desktop and touch front end: an SDL2 window of the device screen size
// showing the frame buffer (RGB565 streaming texture), the left mouse button and
// touch fingers as the finger, keys mapped to the program's virtual keys, media
// keys as the headset's commands, focus and minimise following the window; the
// program's message boxes are drawn into the window (platform/sdl/sdl_dialog.h).
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace plat {

// The keys that act on the simulated phone itself rather than on the program:
// F9 and F10 lay it on its left or right side (or stand it upright again), F11
// shakes it.
enum class SdlPhoneKey : uint8_t { TurnLeft = 0, TurnRight = 1, Shake = 2 };

struct SdlOptions {
  int width = 480;
  int height = 640;
  double zoom = 0;      // window pixels per screen pixel; 0: 1, or less where that does not fit
  int orientation = 0;  // the system orientation reported to the program
  const char16_t* mainWindowClass = u"";  // the window the SDL window stands for
  bool traceInput = false;  // print every input event on standard error
  void (*phoneKey)(SdlPhoneKey key) = nullptr;  // the simulated phone's keys (null: none)
};

// Opens SDL video and the (hidden) window, installs the screen backend and the
// input pump. False, with the reason in *error, when SDL or the window cannot be
// set up or the only screen SDL finds shows nothing (no display).
bool SdlInstall(const SdlOptions& options, std::string* error = nullptr);
void SdlUninstall();

// The key map: SDL key code -> virtual key (0: not mapped), and media keys ->
// WM_COMMAND id (0: not a media key).
uint32_t SdlVirtualKey(int32_t sdlKey);
uint32_t SdlMediaCommand(int32_t sdlKey);
// The simulated phone's key of an SDL key code; false for other keys.
bool SdlPhoneKeyOf(int32_t sdlKey, SdlPhoneKey* key);

// The window turns with the simulated phone (plat::PhoneTurned): for orientation
// 1 (90 degrees) or 4 (270 degrees) it is as wide as the screen is high and
// shows the frame buffer turned, so the picture the program draws for that
// orientation stands upright; any other orientation shows it as it is.
// The turned picture of a width x height frame: height x width pixels, row-major.
void TurnFrame(const uint16_t* frame, int width, int height, int orientation, uint16_t* turned);
// A point of the turned picture as the frame buffer's point (the point the
// program's touch mapping expects).
void TurnedPointToFrame(int orientation, int width, int height, int* x, int* y);
// An arrow key pressed on the turned picture as the frame buffer's direction
// (the keyboard does not turn with the phone: the key means the direction the
// picture shows, as a click means the point it shows). Other keys unchanged.
uint32_t TurnedArrowToFrame(int orientation, uint32_t key);
// The window's size in window pixels (zoom included); 0 x 0 when not installed.
void SdlWindowSize(int* width, int* height);
// The zoom the window opens with (after fitting it to the display).
double SdlZoom();

// The zoom of a width x height screen on a display whose usable area is
// usableWidth x usableHeight: the one asked for (0: 1), made smaller when the
// window, upright or turned, would not fit inside that area with room for a
// window manager's frame (kSdlFrameRoom pixels each way).
constexpr int kSdlFrameRoom = 48;
double SdlFitZoom(int width, int height, double asked, int usableWidth, int usableHeight);

// A window's place on the display, in display pixels.
struct SdlRect {
  int x = 0, y = 0, w = 0, h = 0;
};
// Where a window that stood at before goes when it turns to width x height: its
// centre stays, and it is moved back inside usable where it would run past an
// edge (against the left or top edge when it is larger than usable that way).
SdlRect SdlTurnedWindowPlace(SdlRect before, int width, int height, SdlRect usable);

// A release that comes less than this after its press reaches the program this
// long after the press (a tap-to-click sends both at once); the program counts a
// tap only when the finger stayed down more than 30 ms.
constexpr uint32_t kSdlShortestPressMs = 31;

}  // namespace plat
