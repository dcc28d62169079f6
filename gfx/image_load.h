// Pictures into Surfaces: PNG skins, JPEG and BMP covers, in the display's native
// format, at their own size or fitted into a box; and the back-buffer snapshot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image.h"

struct Display;
struct Surface;

// Fit types.
enum : int32_t {
  FitNative = 0,  // the Surface gets the picture's own width and height
  FitBox = 4,     // scaled, up or down, to the largest size that fits the box, aspect kept
};

// The picture decoder a Surface makes for itself on its first decode (kept in
// its imagingFactory field, released by SurfaceFree). It is used only by the
// thread that decodes into that Surface.
struct ImageDecoder {
  plat::DecodedImage image;
  std::vector<uint8_t> file;  // the bytes of the picture file
};

// Decodes the picture file at the device path into surface, fitted by fitType.
// Without a path the surface becomes a copy of the display's whole back buffer in
// its physical layout (physical width x height), without an alpha plane.
// On failure the result is false and the Surface is empty (width and height 0).
bool LoadImage(Surface& surface, const Display& display, const char16_t* path, int32_t fitType,
               int32_t boxWidth, int32_t boxHeight);
// As LoadImage, for a picture whose use needs at most maxPixels pixels: one that
// declares more (width x height) fails before anything is decoded.
bool LoadImageAtMost(Surface& surface, const Display& display, const char16_t* path, int32_t fitType,
                     int32_t boxWidth, int32_t boxHeight, uint64_t maxPixels);
// As LoadImage, from picture bytes in memory.
bool LoadImageBytes(Surface& surface, const Display& display, const uint8_t* data, size_t size,
                    int32_t fitType, int32_t boxWidth, int32_t boxHeight);

// Fits width x height into the box, aspect kept; returns the new height.
int32_t FitSize(int32_t boxWidth, int32_t boxHeight, int32_t& width, int32_t& height);

// Packs 8-bit channels into the display's format:
// ((r >> 3) << redShift) | ((g >> greenLoss) << 5) | (b >> 3).
uint16_t PackPixel(const Display& display, uint32_t r, uint32_t g, uint32_t b);
// The alpha plane value (0..32) of an 8-bit alpha: (a + 1) >> 3.
inline uint8_t AlphaFromByte(uint32_t a) { return static_cast<uint8_t>((a + 1) >> 3); }
