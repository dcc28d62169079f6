// Shared helpers of the text tests: a memory display and pixel counting.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/surface.h"

struct MemoryDisplay {
  Display display;
  explicit MemoryDisplay(int w = 480, int h = 640, plat::PixelFormat format = plat::PixelFormat::Rgb565) {
    DisplayInit(display);
    EXPECT_TRUE(DisplayOpenMemory(display, w, h, format));
  }
  ~MemoryDisplay() { DisplayDestroy(display); }
  uint16_t At(int x, int y) const { return display.backBuffer[size_t(y) * display.physicalWidth + x]; }
};

// The program's own screen opened on memory, with the screen size in its layout and
// an empty skin; undone at the end.
struct ProgramDisplay {
  explicit ProgramDisplay(int w = 480, int h = 640) {
    ResetProgramScreen();
    ResetSkin();
    ProgramScreen& s = Screen();
    EXPECT_TRUE(DisplayOpenMemory(s.display, w, h, plat::PixelFormat::Rgb565));
    s.displayOpen = true;
    s.layout.ScreenWidth = w;
    s.layout.ScreenHeight = h;
    s.layout.RowHeight = ListRowHeight;
    s.layout.CreditsY = h - UiTextHeight;  // as the layout places the credits line
  }
  ~ProgramDisplay() {
    ResetSkin();
    ResetProgramScreen();
  }
  Display& display() { return Screen().display; }
  uint16_t At(int x, int y) const {
    const Display& d = Screen().display;
    return d.backBuffer[size_t(y) * d.physicalWidth + x];
  }
};

struct OwnedSurface {
  SurfaceHandle s;
  uint16_t At(int x, int y) const { return s.pixels[size_t(y) * s.width + x]; }
  // Pixels that differ from the background (the top-left pixel).
  int Ink() const {
    int n = 0;
    for (int i = 0; i < s.width * s.height; ++i) n += s.pixels[i] != s.pixels[0];
    return n;
  }
  std::vector<uint16_t> Pixels() const { return std::vector<uint16_t>(s.pixels, s.pixels + s.width * s.height); }
};

inline bool HaveWineTahoma() {
  FILE* f = std::fopen("/usr/share/wine/fonts/tahoma.ttf", "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}
