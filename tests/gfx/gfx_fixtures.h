// Small generated Surfaces and displays for the graphics tests.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/display.h"
#include "gfx/surface.h"

// A Surface that frees itself.
struct OwnedSurface {
  SurfaceHandle s;
  uint16_t at(int x, int y) const { return s.pixels[y * s.width + x]; }
  uint8_t alphaAt(int x, int y) const { return s.alpha[y * s.width + x]; }
};

// A display over a memory back buffer that closes itself.
struct OwnedDisplay {
  Display d;
  explicit OwnedDisplay(int w = 8, int h = 6, plat::PixelFormat f = plat::PixelFormat::Rgb565) {
    DisplayInit(d);
    DisplayOpenMemory(d, w, h, f);
  }
  ~OwnedDisplay() { DisplayDestroy(d); }
  OwnedDisplay(const OwnedDisplay&) = delete;
  OwnedDisplay& operator=(const OwnedDisplay&) = delete;
  // Pixel at physical (x, y) of the back buffer.
  uint16_t phys(int x, int y) const { return d.backBuffer[y * d.physicalWidth + x]; }
  void fill(uint16_t p) {
    for (int i = 0; i < d.pixelCount; ++i) d.backBuffer[i] = p;
  }
};

// Fills s with w x h pixels from f(x, y); with alpha from a(x, y) when given.
template <typename F>
void MakeSurface(Surface& s, int w, int h, F f) {
  SurfaceGrowPixels(s, uint64_t(w) * h * 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.pixels[y * w + x] = uint16_t(f(x, y));
  s.width = w;
  s.height = h;
  s.alphaSize = 0;
}

template <typename A>
void AddAlpha(Surface& s, A a) {
  SurfaceGrowAlpha(s, uint64_t(s.width) * s.height);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.alpha[y * s.width + x] = uint8_t(a(x, y));
  s.alphaSize = uint32_t(s.width * s.height);
}

// A distinct value per position (never 0, never the usual keys of the tests).
inline uint16_t Mark(int x, int y) { return uint16_t(0x1000 + y * 64 + x + 1); }
