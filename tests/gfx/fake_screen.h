// A fake front end for the display tests: a frame buffer with any strides, a
// count of presented frames and a copy of the pixel the tests watch.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

struct FakeScreen {
  std::vector<uint8_t> memory;  // the whole frame buffer
  plat::FrameBuffer fb{};
  int orientation = 0;
  bool refuse = false;
  int presents = 0;
  int watchX = 0, watchY = 0;         // panel coordinates of the watched pixel
  std::vector<uint16_t> watched;      // its value at each present
  plat::ScreenBackend backend{};

  // Installs the fake with a width x height panel; offset is the byte position of
  // panel pixel (0, 0) inside memory, size the whole memory.
  void Install(int width, int height, int xStride, int yStride, size_t offset, size_t size,
               plat::PixelFormat format = plat::PixelFormat::Rgb565);
  void Uninstall();
  uint16_t Panel(int x, int y) const;  // pixel at panel (x, y)
};
