// PNG decoding with libpng into 8-bit RGBA.
//
// libpng reports errors by longjmp to the jump buffer of the plain PngJob record.
// The setjmp frames are the C-style functions PngOpen and PngRead, which hold no
// objects with destructors; png_destroy_read_struct releases everything on every
// path. Reads from memory track the bytes that remain; a short read is an error.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "platform/image.h"

namespace plat {
namespace {

struct PngJob {
  png_structp png;
  png_infop info;
  jmp_buf jump;
  const uint8_t* data;
  size_t remaining;
  png_uint_32 width;
  png_uint_32 height;
  bool hasAlpha;
  int passes;
};

void OnPngError(png_structp png, png_const_charp) {
  PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::longjmp(job->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp png, png_bytep out, png_size_t count) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (count > job->remaining) png_error(png, "truncated");
  std::memcpy(out, job->data, count);
  job->data += count;
  job->remaining -= count;
}

void JobDestroy(PngJob* job) {
  if (job->png) png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
  job->png = nullptr;
  job->info = nullptr;
}

// Reads the header and sets the transformations to 8-bit RGBA. With headerOnly the
// decoder is destroyed again after the size is known.
bool PngOpen(PngJob* job, bool headerOnly) {
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
  if (!job->png) return false;
  if (setjmp(job->jump)) {
    JobDestroy(job);
    return false;
  }
  job->info = png_create_info_struct(job->png);
  if (!job->info) {
    JobDestroy(job);
    return false;
  }
  png_set_read_fn(job->png, job, OnPngRead);
  png_set_user_limits(job->png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(job->png, 8u << 20);
  png_set_chunk_cache_max(job->png, 1000);
  png_read_info(job->png, job->info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(job->png, job->info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (!ImageSizeAllowed(w, h) || w == 0 || h == 0) {
    JobDestroy(job);
    return false;
  }
  job->width = w;
  job->height = h;
  const bool trns = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
  job->hasAlpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || trns;
  if (headerOnly) {
    JobDestroy(job);
    return true;
  }
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
  if (trns) png_set_tRNS_to_alpha(job->png);
  if (depth == 16) png_set_scale_16(job->png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(job->png);
  if (!job->hasAlpha) png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
  job->passes = png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  if (png_get_rowbytes(job->png, job->info) != static_cast<size_t>(w) * 4) {
    JobDestroy(job);
    return false;
  }
  return true;
}

// Decodes every pass of every row into pixels (width x height x 4 bytes).
bool PngRead(PngJob* job, uint8_t* pixels) {
  if (setjmp(job->jump)) {
    JobDestroy(job);
    return false;
  }
  const size_t stride = static_cast<size_t>(job->width) * 4;
  for (int pass = 0; pass < job->passes; ++pass)
    for (png_uint_32 y = 0; y < job->height; ++y) png_read_row(job->png, pixels + y * stride, nullptr);
  JobDestroy(job);
  return true;
}

}  // namespace

bool ReadPngInfo(const uint8_t* data, size_t size, ImageInfo* info) {
  PngJob job;
  std::memset(&job, 0, sizeof job);
  job.data = data;
  job.remaining = size;
  if (!PngOpen(&job, true)) return false;
  info->format = ImageFormat::Png;
  info->width = static_cast<int>(job.width);
  info->height = static_cast<int>(job.height);
  info->hasAlpha = job.hasAlpha;
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, int* width, int* height, bool* hasAlpha,
               std::vector<uint8_t>* rgba) {
  *width = 0;
  *height = 0;
  PngJob job;
  std::memset(&job, 0, sizeof job);
  job.data = data;
  job.remaining = size;
  if (!PngOpen(&job, false)) return false;
  const size_t bytes = static_cast<size_t>(job.width) * job.height * 4;
  if (!GrowImageBuffer(rgba, bytes)) {
    JobDestroy(&job);
    return false;
  }
  if (job.passes > 1) std::memset(rgba->data(), 0, bytes);  // passes fill in a clean picture
  if (!PngRead(&job, rgba->data())) return false;
  *width = static_cast<int>(job.width);
  *height = static_cast<int>(job.height);
  *hasAlpha = job.hasAlpha;
  return true;
}

}  // namespace plat
