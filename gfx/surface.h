// Surfaces: 16-bit off-screen images in the display's native format with an
// optional alpha plane (0 transparent .. 32 opaque), and the operations that
// draw and produce them. Planes only grow; producers clear the size first and
// write it last, so a failed allocation leaves an empty Surface that draws nothing.
#pragma once
#include <cstdint>

struct Display;

struct Surface {
  int32_t width;           // 0 means empty
  int32_t height;          // 0 means empty
  uint16_t* pixels;        // row-major, top row first, stride = width, owned
  uint32_t pixelCapacity;  // bytes allocated for pixels
  // The picture decoder this Surface made for itself (null until the first
  // decode). SurfaceFree calls releaseImagingFactory on it when both are set.
  void* imagingFactory;
  void (*releaseImagingFactory)(void* factory);
  uint8_t* alpha;          // one byte per pixel, same layout as pixels, owned
  uint32_t alphaSize;      // bytes of the valid alpha plane; 0 = no alpha plane
  uint32_t alphaCapacity;  // bytes allocated for alpha (kept when alphaSize is 0)
};

// Blit modes (raster-operation codes).
enum : int32_t {
  OpCopy = 0xCC0020,
  OpBlend = 1001,
  OpKeyed = 1002,
  OpKeyedAlpha = 1003,
};

void SurfaceInit(Surface& s);
void SurfaceFree(Surface& s);

// A Surface of one scope (a work copy, a scaled cover, a rendered label): made
// empty, and freed when the handle goes on whatever path the scope is left. It
// is a Surface, so every operation takes it; it is neither copied nor moved.
struct SurfaceHandle : Surface {
  SurfaceHandle() : Surface{} { SurfaceInit(*this); }
  ~SurfaceHandle() { SurfaceFree(*this); }
  SurfaceHandle(const SurfaceHandle&) = delete;
  SurfaceHandle& operator=(const SurfaceHandle&) = delete;
};

// width, height, pixelCapacity and alphaSize become 0; the planes are freed only
// with freeBuffers (without it the next fill reallocates the same blocks).
void SurfaceReset(Surface& s, bool freeBuffers);

// Grows the colour plane to at least bytes (grow-only); false when the
// allocation fails or the size does not fit. Producers call these between
// clearing the size and writing the new one.
bool SurfaceGrowPixels(Surface& s, uint64_t bytes);
bool SurfaceGrowAlpha(Surface& s, uint64_t bytes);

// True when the Surface has a colour plane large enough for width x height.
bool SurfaceHasPixels(const Surface& s);
// True when the Surface has a valid alpha plane for width x height.
bool SurfaceHasAlpha(const Surface& s);

// Draws the rectangle (srcX, srcY, w, h) of src at logical (x, y) of the
// display's back buffer. w = 0 / h = 0 mean the source's width / height.
bool BlitSurface(const Surface& src, const Display& display, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t srcX, int32_t srcY, int32_t mode, int32_t alpha);
// The whole of src at logical (x, y): the short form of the call above.
inline bool BlitSurface(const Surface& src, const Display& display, int32_t x, int32_t y, int32_t mode,
                        int32_t alpha) {
  return BlitSurface(src, display, x, y, 0, 0, 0, 0, mode, alpha);
}
// Draws src's first column stretched across w pixels per row (gradient bars).
bool BlitColumn(const Surface& src, const Display& display, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t mode, int32_t alpha);
// As BlitSurface, into the colour plane of dst; the display gives S and M only.
bool BlitSurfaceTo(Surface& dst, const Display& display, const Surface& src, int32_t x, int32_t y, int32_t w,
                   int32_t h, int32_t srcX, int32_t srcY, int32_t mode, int32_t alpha);

// Whole copy when w, h, srcX and srcY are all 0, else a cropped copy; a fill
// other than 0 first sets every byte of the colour plane to its low byte.
bool SurfaceCopy(Surface& dst, const Surface& src, int32_t w, int32_t h, int32_t srcX, int32_t srcY, uint32_t fill);
// Nearest-neighbour resize; 0 keeps the source's size on that axis.
bool SurfaceScale(Surface& dst, const Surface& src, int32_t width, int32_t height, bool keepAspect);
// The rows [firstRow, firstRow + rows) of SurfaceScale(dst, src, width, height,
// false), pixel for pixel, without making the others (a tall panel's background).
bool SurfaceScaleRows(Surface& dst, const Surface& src, int32_t width, int32_t height, int32_t firstRow, int32_t rows);
// The mirrored bottom strip (rows = 0: a third of the height), alpha 20.
bool SurfaceReflect(Surface& dst, const Surface& src, int32_t rows);
// Rotation about the top-left corner, cropped to the bounding box.
bool SurfaceRotate(Surface& dst, const Surface& src, int32_t degrees, uint32_t fill);

// The alpha of the reflection strip.
constexpr uint8_t ReflectionAlpha = 20;
