// The fade-out and fade-in of the current frame.
#include <cstdlib>
#include <cstring>

#include "gfx/blit_rows.h"
#include "gfx/display.h"
#include "gfx/pixel.h"

namespace {

void DarkenInto(uint16_t* to, const uint16_t* from, int32_t count, uint32_t k, unsigned sh, uint32_t m) {
  DarkenSpan(to, from, count, k, sh, m);
}

}  // namespace

// Each pass darkens the already darkened picture: 31, 27, ... while k > 5.
void FadeOut(Display& d, int32_t step) {
  if (step < 1) step = 1;
  if (!d.backBuffer) return;
  BeginDraw(d);
  for (int64_t k = 31; k > 5; k -= step) {
    DarkenInto(d.backBuffer, d.backBuffer, d.pixelCount, uint32_t(k), d.spreadShift, d.spreadMask);
    Present(d);
  }
  EndDraw(d);
}

// Each pass scales a copy of the starting frame: 8, 8 + step, ... up to 32,
// where the frame is shown unchanged.
void FadeIn(Display& d, int32_t step) {
  if (step < 1) step = 1;
  if (!d.backBuffer) return;
  uint16_t* copy = static_cast<uint16_t*>(std::malloc(size_t(d.byteCount)));
  if (!copy) return;
  std::memcpy(copy, d.backBuffer, size_t(d.byteCount));
  BeginDraw(d);
  for (int64_t k = 8; k <= 32; k += step) {
    DarkenInto(d.backBuffer, copy, d.pixelCount, uint32_t(k), d.spreadShift, d.spreadMask);
    Present(d);
  }
  EndDraw(d);
  std::free(copy);
}
