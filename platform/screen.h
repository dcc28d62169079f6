// The screen, hardware keys, message boxes and the wait cursor. The front end
// (SDL desktop window or headless memory) installs its ScreenBackend at start-up.
#pragma once
#include <cstdint>

#include "platform/window.h"

namespace plat {

enum class PixelFormat : uint8_t { Rgb565 = 0, Rgb555 = 1 };

// The raw frame buffer the front end hands over: pixels, strides in bytes (either
// may be negative, as on some phones) and format. width and height are physical.
struct FrameBuffer {
  uint8_t* pixels;  // address of pixel (0, 0)
  int width;
  int height;
  int xStride;  // bytes from one pixel to the next in a row
  int yStride;  // bytes from one row to the next
  PixelFormat format;
};

enum : uint32_t { MB_OK = 0x0, MB_ICONINFORMATION = 0x40, MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000 };
enum : int { IDOK = 1 };

struct ScreenBackend {
  int (*width)();   // physical screen size (system metrics)
  int (*height)();
  int (*orientation)();  // 0, 1, 2, 4 as the display-orientation constants
  bool (*acquireFrameBuffer)(FrameBuffer* out);
  void (*presentFrameBuffer)();  // the frame buffer content is complete: show it
  int (*messageBox)(HWND owner, const char16_t* text, const char16_t* title, uint32_t flags);
  void (*setWaitCursor)(bool on);
  void (*setFullScreen)(uint32_t flags);  // SHFullScreen flags
  void (*windowStateChanged)(HWND window); // shown, enabled, foreground changed
};
void SetScreenBackend(const ScreenBackend* backend);
const ScreenBackend* GetScreenBackend();

int ScreenWidth();
int ScreenHeight();
int ScreenOrientation();
bool AcquireFrameBuffer(FrameBuffer* out);
void PresentFrameBuffer();
// A front end whose window stopped showing the frame buffer's picture (it was
// cleared for a turn) says so; the next frame is then presented even when it
// equals the frame buffer. TakeScreenLostFrame answers once and forgets.
void ScreenLostFrame();
bool TakeScreenLostFrame();
int MessageBox(HWND owner, const char16_t* text, const char16_t* title, uint32_t flags);
void SetWaitCursor(bool on);
void SetFullScreen(uint32_t flags);

// The program draws its picture turned for orientation (0, 1 = 90 or 4 = 270
// degrees): the simulated phone is held that way. A front end whose window turns
// with the phone installs a handler, which shows the frame buffer turned so the
// program's picture stands upright; without one nothing happens.
// A point of the physical screen as the system reports a touch there while its
// display is turned to orientation (1 = 90, 4 = 270 degrees; any other value
// leaves the point as it is). Turned, the system's screen is as wide as the
// physical one is high. The point is the one the program's rotation mapping of
// touch points takes back to exactly the physical point: (height - y, x) for 90
// degrees, (y, width - x) for 270, width and height being the physical size.
void PhysicalToSystemPoint(int orientation, int width, int height, int* x, int* y);
// An arrow key (virtual key 0x25 to 0x28) that points along the physical screen
// as the system turned to orientation reports it: the key the program's rotation
// mapping of arrow keys takes back to the physical direction, as it takes
// PhysicalToSystemPoint's point back. Other keys are returned unchanged.
uint32_t PhysicalToSystemArrow(int orientation, uint32_t key);
// An arrow key turned by a quarter: forward takes a step (dx, dy) to (-dy, dx)
// (left becomes up, up right), back to (dy, -dx). Other keys are returned unchanged.
uint32_t TurnArrowQuarter(uint32_t key, bool forward);

using PhoneTurnHandler = void (*)(int orientation);
void SetPhoneTurnHandler(PhoneTurnHandler handler);
void PhoneTurned(int orientation);

}  // namespace plat
