// The Display: the one screen-output object. It owns a back buffer laid out
// like the physical frame buffer, knows the native pixel format, and maps the
// logical coordinates of the current orientation to back-buffer addresses, so
// every view draws upright in portrait and landscape. It also fades, fills
// rectangles with the selected brush, and refuses output while suspended.
#pragma once
#include <cstdint>

#include "gfx/rect.h"
#include "platform/screen.h"
#include "platform/window.h"

enum : uint8_t { OutputRaw = 1, OutputDirectDraw = 2, OutputGdi = 3 };

// lastError codes.
enum : int32_t {
  DisplayErrorNoOutput = 100,    // no output path, unknown path requested
  DisplayErrorNoBackBuffer = 102,
  DisplayErrorSuspended = 105,   // BeginDraw, EndDraw or Present while suspended
  DisplayErrorNoObject = 113,    // SelectBrush with no object
};

// formatFlag values.
enum : int32_t { FormatFlag565 = 128, FormatFlag555 = 64 };

// Orientation values of the display-orientation constants (2 is drawn as 0).
enum : int32_t { Orientation0 = 0, Orientation90 = 1, Orientation180 = 2, Orientation270 = 4 };
constexpr bool IsLandscapeAngle(int32_t angle) { return angle == Orientation90 || angle == Orientation270; }

enum : int32_t { PenKind = 10000, BrushKind = 10001 };

struct Brush {
  int32_t kind;     // BrushKind
  uint16_t colour;  // native format
};
void MakeBrush(Brush& brush, uint16_t colour);

struct Display {
  int32_t xStride;  // bytes from a pixel to its right neighbour, physical (2)
  int32_t yStride;  // bytes from a physical row to the next
  int32_t width;    // logical size in the current orientation
  int32_t height;
  int32_t xStep;  // bytes from a logical pixel to its right neighbour
  int32_t yStep;  // bytes from a logical row to the next row down
  uint8_t spreadShift;  // 16 (RGB565) or 15 (RGB555)
  uint8_t redShift;     // 11 or 10
  uint8_t greenLoss;    // 2 or 3
  uint32_t spreadMask;  // 0x07E0F81F or 0x01F07C1F
  uint8_t* origin270;   // logical (0, 0) turned 270 degrees: physical (physicalWidth - 1, 0)
  uint8_t* origin90;    // logical (0, 0) turned 90 degrees: physical (0, physicalHeight - 1)
  uint16_t* backBuffer; // physicalWidth x physicalHeight pixels
  uint8_t* origin;      // logical (0, 0) in the current orientation
  uint8_t* screenMemory;  // the frame buffer's pixel for back-buffer pixel (0, 0)
  int32_t screenPitch;    // bytes from one back-buffer row to the next in screenMemory:
                          // 2 x physicalWidth unless padded, negative for a bottom-up buffer
  int32_t physicalWidth;  // after normalisation
  int32_t physicalHeight;
  int32_t nativeXStride;  // as reported by the output path
  int32_t nativeYStride;
  int32_t bitsPerPixel;
  int32_t formatFlag;  // FormatFlag565 or FormatFlag555
  uint8_t outputPath;
  int32_t pixelCount;  // physicalWidth x physicalHeight
  int32_t byteCount;   // twice that
  bool suspended;
  plat::HWND window;
  int32_t lastError;
  bool keysTaken;       // hardware keys are delivered to the program
  bool ownsBackBuffer;  // the back buffer was allocated by the display
  bool framePresented;  // a frame reached the screen; a frame equal to it is not presented again
  uint32_t framesCompleted;  // frames the program finished with Present, shown or equal to the last
  Brush* pen;
  Brush* brush;
};

void DisplayInit(Display& display);
// Chooses and opens an output path (the raw frame buffer of the front end on
// this platform), allocates the back buffer, takes the hardware keys and applies
// the system's orientation. false with lastError on failure.
bool DisplayOpen(Display& display, plat::HWND window, uint8_t& outputPath);
// A display over a plain memory back buffer with no screen behind it (tools,
// tests, off-screen rendering): width x height physical, orientation 0.
bool DisplayOpenMemory(Display& display, int32_t width, int32_t height, plat::PixelFormat format);
void DisplayClose(Display& display);
void DisplayDestroy(Display& display);

// The output path the device's OEM name asks for, or requested when no prefix matches.
uint8_t OutputPathForOemName(const char16_t* oemName, uint8_t requested);
// Turns the raw frame buffer's strides into rows of 2-byte pixels running
// forwards: memory is the program's pixel (0, 0), pitch the signed bytes from
// one program row to the next, width and height swapped when the panel's rows
// are columns. The program's picture is the panel's turned by 0, 90, 180 or
// 270 degrees, never mirrored; the layouts of rotated panels start at their
// lowest address with a positive pitch, bottom-up ones get a negative pitch.
// false for a layout that is not 16-bit pixels in rows (neither stride is
// +-2, or rows overlap).
bool NormaliseFrameBuffer(const plat::FrameBuffer& in, uint8_t** memory, int32_t* width, int32_t* height,
                          int32_t* pitch);

int32_t QueryOrientation();
// Sets origin, xStep, yStep, width and height for orientation 1, 4, or else 0;
// returns the orientation applied.
int32_t SetOrientation(Display& display, int32_t orientation);

uint16_t MakeColor(const Display& display, uint32_t r, uint32_t g, uint32_t b);
void ClearBackBuffer(Display& display, uint8_t byte);
// ClearBackBuffer everywhere but the back buffer's pixels under the logical
// rectangle kept (clipped to the display; in any orientation), for a frame whose
// next pass writes every pixel of that rectangle opaque.
void ClearBackBufferOutside(Display& display, uint8_t byte, const Rect& kept);
// Kind BrushKind replaces the brush, PenKind the pen; returns the previous one.
Brush* SelectBrush(Display& display, Brush* object);
// Fills the logical rectangle [x1, x2) x [y1, y2) of the given orientation with
// the brush colour, blended with alpha unless it is 32; clamped to the screen.
void FillRect(Display& display, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha, int32_t orientation);

bool BeginDraw(Display& display);
bool EndDraw(Display& display);
// Copies the back buffer to the screen and presents it; a frame equal to the one
// on the screen is not presented again (only changed rows are copied).
bool Present(Display& display);

void FadeOut(Display& display, int32_t step);
void FadeIn(Display& display, int32_t step);

void SuspendDisplay(Display& display);
void ResumeDisplay(Display& display);
