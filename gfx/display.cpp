// Opening and closing the Display, the frame-buffer layout, orientation and
// the suspended state.
#include "gfx/display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "gfx/pixel.h"
#include "platform/system.h"

namespace {

void SetFormat(Display& d, plat::PixelFormat format) {
  if (format == plat::PixelFormat::Rgb555) {
    d.spreadShift = Rgb555SpreadShift;
    d.redShift = 10;
    d.greenLoss = 3;
    d.spreadMask = Rgb555SpreadMask;
    d.formatFlag = FormatFlag555;
  } else {
    d.spreadShift = Rgb565SpreadShift;
    d.redShift = 11;
    d.greenLoss = 2;
    d.spreadMask = Rgb565SpreadMask;
    d.formatFlag = FormatFlag565;
  }
}

bool KnownFormat(plat::PixelFormat f) { return f == plat::PixelFormat::Rgb565 || f == plat::PixelFormat::Rgb555; }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool HasPrefix(const char16_t* text, const char16_t* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (!*text || Lower(*text) != Lower(*prefix)) return false;
  return true;
}

// Allocates the back buffer for the physical size; sizes whose byte count does
// not fit are refused.
bool AllocateBackBuffer(Display& d) {
  int64_t pixels = int64_t(d.physicalWidth) * d.physicalHeight;
  if (d.physicalWidth <= 0 || d.physicalHeight <= 0 || pixels > INT32_MAX / 2) return false;
  d.pixelCount = int32_t(pixels);
  d.byteCount = int32_t(pixels * 2);
  d.backBuffer = static_cast<uint16_t*>(std::calloc(size_t(pixels), 2));
  d.ownsBackBuffer = d.backBuffer != nullptr;
  return d.backBuffer != nullptr;
}

void SetOrigins(Display& d) {
  uint8_t* base = reinterpret_cast<uint8_t*>(d.backBuffer);
  d.origin270 = base + ptrdiff_t(d.xStride) * (d.physicalWidth - 1);
  d.origin90 = base + ptrdiff_t(d.yStride) * (d.physicalHeight - 1);
}

// The raw frame buffer of the front end: its layout, its format and its memory.
bool OpenRawFrameBuffer(Display& d) {
  plat::FrameBuffer fb{};
  if (!plat::AcquireFrameBuffer(&fb) || !fb.pixels || !KnownFormat(fb.format)) return false;
  uint8_t* memory;
  int32_t width, height, pitch;
  if (!NormaliseFrameBuffer(fb, &memory, &width, &height, &pitch)) return false;
  SetFormat(d, fb.format);
  d.nativeXStride = fb.xStride;
  d.nativeYStride = fb.yStride;
  d.bitsPerPixel = 16;
  d.screenMemory = memory;
  d.framePresented = false;
  d.screenPitch = pitch;
  d.physicalWidth = width;
  d.physicalHeight = height;
  return true;
}

}  // namespace

void MakeBrush(Brush& brush, uint16_t colour) {
  brush.kind = BrushKind;
  brush.colour = colour;
}

void DisplayInit(Display& display) { std::memset(&display, 0, sizeof display); }

uint8_t OutputPathForOemName(const char16_t* oem, uint8_t requested) {
  static const char16_t* const raw[] = {u"HTC",  u"MDA",    u"Xda",     u"TITA",  u"VOGU",
                                        u"NIKI", u"Kaiser", u"Polaris", u"P3050", u"DIA"};
  if (!oem) return requested;
  for (const char16_t* prefix : raw)
    if (HasPrefix(oem, prefix)) return OutputRaw;
  if (HasPrefix(oem, u"Palm Treo 800w")) return OutputGdi;
  return requested;
}

bool NormaliseFrameBuffer(const plat::FrameBuffer& in, uint8_t** memory, int32_t* width, int32_t* height,
                          int32_t* pitch) {
  if (in.width <= 0 || in.height <= 0) return false;
  const int64_t xs = in.xStride, ys = in.yStride;
  const int64_t lastX = in.width - 1, lastY = in.height - 1;
  // Each layout becomes rows of 2-byte pixels running forwards in memory. The
  // program's rows are the panel's picture turned by 0, 90, 180 or 270 degrees,
  // never mirrored: where that makes the program's rows run backwards in
  // memory (a bottom-up buffer), the pitch is negative and Present copies row
  // by row. first is the byte offset of the program's pixel (0, 0).
  int64_t w, h, p, first;
  if (xs == 2 || xs == -2) {  // rows are rows
    w = in.width;
    h = in.height;
    if (xs > 0) {  // upright: program (x, y) is panel (x, y)
      first = 0;
      p = ys;
    } else {  // turned 180: program (x, y) is panel (w - 1 - x, h - 1 - y)
      first = xs * lastX + ys * lastY;
      p = -ys;
    }
  } else if (ys == 2 || ys == -2) {  // the panel's rows are columns in memory
    w = in.height;
    h = in.width;
    if (ys > 0) {  // program (x, y) is panel (width - 1 - y, x)
      first = xs * lastX;
      p = -xs;
    } else {  // program (x, y) is panel (y, height - 1 - x)
      first = ys * lastY;
      p = xs;
    }
  } else {
    return false;
  }
  if (h == 1) p = 2 * w;
  if ((p < 0 ? -p : p) < 2 * w) return false;  // rows would overlap
  if (p > INT32_MAX || p < -INT32_MAX) return false;
  *memory = in.pixels + first;
  *width = int32_t(w);
  *height = int32_t(h);
  *pitch = int32_t(p);
  return true;
}

bool DisplayOpen(Display& d, plat::HWND window, uint8_t& outputPath) {
  DisplayClose(d);
  d.window = window;
  char16_t oem[128] = {};
  if (plat::GetOemInfo(oem, 128)) outputPath = OutputPathForOemName(oem, outputPath);
  // This platform has one way to the screen: the raw frame buffer of the front
  // end. The GDI path falls back to it as on a device whose DIB section fails,
  // and the DirectDraw path falls back to it as on a device without DirectDraw.
  if (outputPath != OutputRaw && outputPath != OutputDirectDraw && outputPath != OutputGdi) {
    d.lastError = DisplayErrorNoOutput;
    return false;
  }
  if (!OpenRawFrameBuffer(d)) {
    d.lastError = DisplayErrorNoOutput;
    return false;
  }
  outputPath = OutputRaw;
  if (!AllocateBackBuffer(d)) {
    d.lastError = DisplayErrorNoBackBuffer;
    return false;
  }
  d.outputPath = outputPath;
  d.xStride = 2;
  d.yStride = 2 * d.physicalWidth;
  d.keysTaken = true;  // the front end delivers the hardware keys while in the foreground
  SetOrigins(d);
  SetOrientation(d, QueryOrientation());
  return true;
}

bool DisplayOpenMemory(Display& d, int32_t width, int32_t height, plat::PixelFormat format) {
  DisplayClose(d);
  if (!KnownFormat(format)) return false;
  SetFormat(d, format);
  d.physicalWidth = width;
  d.physicalHeight = height;
  d.bitsPerPixel = 16;
  if (!AllocateBackBuffer(d)) {
    d.lastError = DisplayErrorNoBackBuffer;
    return false;
  }
  d.xStride = 2;
  d.yStride = 2 * width;
  d.nativeXStride = d.xStride;
  d.nativeYStride = d.yStride;
  SetOrigins(d);
  SetOrientation(d, Orientation0);
  return true;
}

void DisplayClose(Display& d) {
  d.keysTaken = false;
  if (d.ownsBackBuffer) std::free(d.backBuffer);
  d.backBuffer = nullptr;
  d.ownsBackBuffer = false;
  d.origin = d.origin90 = d.origin270 = nullptr;
  d.screenMemory = nullptr;
  d.framePresented = false;
}

void DisplayDestroy(Display& d) {
  DisplayClose(d);
  d.pen = nullptr;
  d.brush = nullptr;
}

int32_t QueryOrientation() { return plat::ScreenOrientation(); }

int32_t SetOrientation(Display& d, int32_t o) {
  if (o == Orientation90) {
    d.origin = d.origin90;
    d.width = d.physicalHeight;
    d.height = d.physicalWidth;
    d.xStep = -d.yStride;
    d.yStep = d.xStride;
    return o;
  }
  if (o == Orientation270) {
    d.origin = d.origin270;
    d.width = d.physicalHeight;
    d.height = d.physicalWidth;
    d.xStep = d.yStride;
    d.yStep = -d.xStride;
    return o;
  }
  d.origin = reinterpret_cast<uint8_t*>(d.backBuffer);
  d.width = d.physicalWidth;
  d.height = d.physicalHeight;
  d.xStep = d.xStride;
  d.yStep = d.yStride;
  return Orientation0;
}

namespace {

// The rows [first, end) of the back buffer that differ from the frame buffer,
// which holds the frame shown last (first == end: none).
struct ChangedRows {
  int32_t first;
  int32_t end;
};

bool RowDiffers(const Display& d, int32_t y) {
  const uint8_t* back = reinterpret_cast<const uint8_t*>(d.backBuffer) + ptrdiff_t(y) * 2 * d.physicalWidth;
  return std::memcmp(d.screenMemory + ptrdiff_t(y) * d.screenPitch, back, size_t(2 * d.physicalWidth)) != 0;
}

ChangedRows FindChangedRows(const Display& d) {
  int32_t first = 0, end = d.physicalHeight;
  while (first < end && !RowDiffers(d, first)) ++first;
  while (end > first && !RowDiffers(d, end - 1)) --end;
  return {first, end};
}

}  // namespace

bool BeginDraw(Display& d) {
  if (!d.suspended) return true;
  d.lastError = DisplayErrorSuspended;
  return false;
}

bool EndDraw(Display& d) { return BeginDraw(d); }

bool Present(Display& d) {
  if (d.suspended) {
    d.lastError = DisplayErrorSuspended;
    return false;
  }
  if (!d.backBuffer) return false;
  ++d.framesCompleted;
  if (d.outputPath != OutputRaw || !d.screenMemory) return true;  // a memory display has no screen
  const ChangedRows rows = FindChangedRows(d);
  const bool lost = plat::TakeScreenLostFrame();
  if (d.framePresented && !lost && rows.first == rows.end) return true;  // the screen shows this frame already
  const int32_t row = 2 * d.physicalWidth;
  const uint8_t* from = reinterpret_cast<const uint8_t*>(d.backBuffer);
  for (int32_t y = rows.first; y < rows.end; ++y)
    std::memcpy(d.screenMemory + ptrdiff_t(y) * d.screenPitch, from + ptrdiff_t(y) * row, size_t(row));
  d.framePresented = true;
  plat::PresentFrameBuffer();
  return true;
}

void SuspendDisplay(Display& d) {
  d.keysTaken = false;
  d.suspended = true;
}

void ResumeDisplay(Display& d) {
  d.keysTaken = true;
  d.suspended = false;
}
