/*
 * Routes the screen backend to one FakeScreen: the callbacks capture nothing and find the instance
 * through g_fake, so it must stay in place from Install to Uninstall, and a second Install takes
 * over.
 */
#include "tests/gfx/fake_screen.h"

#include <cstring>

namespace {
FakeScreen* g_fake = nullptr;
}

void FakeScreen::Install(int width, int height, int xStride, int yStride, size_t offset, size_t size,
                         plat::PixelFormat format) {
  // An untouched 16-bit pixel reads back as 0xABAB.
  memory.assign(size, 0xAB);
  fb = plat::FrameBuffer{memory.data() + offset, width, height, xStride, yStride, format};
  g_fake = this;
  backend = {};
  backend.width = [] { return g_fake->fb.width; };
  backend.height = [] { return g_fake->fb.height; };
  backend.orientation = [] { return g_fake->orientation; };
  backend.acquireFrameBuffer = [](plat::FrameBuffer* out) {
    if (g_fake->refuse) return false;
    *out = g_fake->fb;
    return true;
  };
  backend.presentFrameBuffer = [] {
    ++g_fake->presents;
    g_fake->watched.push_back(g_fake->Panel(g_fake->watchX, g_fake->watchY));
  };
  plat::SetScreenBackend(&backend);
}

void FakeScreen::Uninstall() {
  plat::SetScreenBackend(nullptr);
  g_fake = nullptr;
}

uint16_t FakeScreen::Panel(int x, int y) const {
  // Signed offsets let a negative stride step back from panel pixel (0, 0).
  const uint8_t* p = fb.pixels + ptrdiff_t(x) * fb.xStride + ptrdiff_t(y) * fb.yStride;
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
