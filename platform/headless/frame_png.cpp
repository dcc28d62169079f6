// A presented frame as a PNG file (libpng), 8 bits per channel.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/headless/headless_screen.h"

namespace plat {

namespace {

// Each member is set as it is created, so a return at any step releases just what exists by then.
// The libpng structs go before the file they write to.
struct PngWriter {
  FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

// libpng reports errors by longjmp; only plain data lives in this frame.
bool WriteRows(png_structp png, png_infop info, int width, int height, png_bytep* rows) {
  // setjmp gives 0 on the direct call; a libpng error in the calls below comes back here with a
  // nonzero value and ends as false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WriteFramePng(const std::string& path, const HeadlessFrame& frame) {
  // The conversion loop runs over pixels while rgb is sized from width and height, so the two must
  // agree.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height) {
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint16_t p = frame.pixels[i];
    const uint8_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    // Copying the top bits into the low ones reaches the full range: red 31 gives 248 | 7 = 255,
    // and 16 gives 128 | 4 = 132.
    rgb[i * 3] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[i * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[i * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
  std::vector<png_bytep> rows(frame.height);
  for (int y = 0; y < frame.height; ++y) rows[y] = rgb.data() + static_cast<size_t>(y) * frame.width * 3;

  PngWriter w;
  w.file = std::fopen(path.c_str(), "wb");
  if (!w.file) return false;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info) return false;
  png_init_io(w.png, w.file);
  if (!WriteRows(w.png, w.info, frame.width, frame.height, rows.data())) return false;
  // Flushing here brings a late write error, such as a full disk, into the result; the destructor
  // ignores what fclose returns.
  const bool ok = std::fflush(w.file) == 0 && !std::ferror(w.file);
  return ok;
}

}  // namespace plat
