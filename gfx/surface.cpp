// Surface lifetime and the grow-only planes.
#include "gfx/surface.h"

#include <cstdlib>
#include <cstring>

// Keeps the sizes, planes and capacities of a Surface consistent from creation to release.
// SurfaceInit has to come first, since the other functions rely on the pointers and capacities it
// zeroes. Producers then enlarge the planes through the grow functions, and readers ask the Has
// functions whether the planes cover the stated size.
void SurfaceInit(Surface& s) { std::memset(&s, 0, sizeof s); }

void SurfaceFree(Surface& s) {
  std::free(s.pixels);
  std::free(s.alpha);
  if (s.imagingFactory && s.releaseImagingFactory) s.releaseImagingFactory(s.imagingFactory);
  SurfaceInit(s);
}

void SurfaceReset(Surface& s, bool freeBuffers) {
  s.width = 0;
  s.height = 0;
  s.pixelCapacity = 0;
  s.alphaSize = 0;
  s.alphaCapacity = 0;
  if (freeBuffers) {
    std::free(s.pixels);
    std::free(s.alpha);
    s.pixels = nullptr;
    s.alpha = nullptr;
  }
}

namespace {

// Reallocates only when the capacity is smaller than bytes; a failed
// reallocation keeps the old block and its capacity.
template <typename T>
bool GrowPlane(T*& plane, uint32_t& capacity, uint64_t bytes) {
  if (bytes > UINT32_MAX) return false;
  if (plane && capacity >= bytes) return true;
  // With a null plane realloc allocates afresh. Asking for at least one byte avoids a zero-size
  // request, whose result depends on the C library.
  void* grown = std::realloc(plane, bytes ? bytes : 1);
  if (!grown) return false;
  plane = static_cast<T*>(grown);
  capacity = static_cast<uint32_t>(bytes);
  return true;
}

}  // namespace

bool SurfaceGrowPixels(Surface& s, uint64_t bytes) { return GrowPlane(s.pixels, s.pixelCapacity, bytes); }

bool SurfaceGrowAlpha(Surface& s, uint64_t bytes) { return GrowPlane(s.alpha, s.alphaCapacity, bytes); }

bool SurfaceHasPixels(const Surface& s) {
  if (!s.pixels || s.width < 0 || s.height < 0) return false;
  // Two bytes a pixel: 320 x 240 needs 153600. Widening before the multiplication keeps large
  // sizes from wrapping.
  return uint64_t(s.width) * uint64_t(s.height) * 2 <= s.pixelCapacity;
}

bool SurfaceHasAlpha(const Surface& s) {
  if (!s.alpha || s.alphaSize == 0 || s.width < 0 || s.height < 0) return false;
  uint64_t need = uint64_t(s.width) * uint64_t(s.height);
  return need <= s.alphaSize && need <= s.alphaCapacity;
}
