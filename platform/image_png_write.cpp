// Writes 8-bit RGBA pixels as a PNG file with libpng (inspection output, tests).
// The setjmp frame is the C-style function PngWriteRows, which holds no objects
// with destructors; the file and the libpng objects are released on every path.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/image.h"

namespace plat {
namespace {

// Writes RGBA rows to a PNG file, with or without the alpha channel. WritePngFile builds a table
// of row pointers, opens the file and creates the libpng objects, then PngWriteRows does the
// encoding. A libpng error jumps back into PngWriteRows, which returns false, so that WritePngFile
// does all the releasing and deletes the incomplete file.
struct PngWriteJob {
  png_structp png;
  png_infop info;
  FILE* file;
  jmp_buf jump;
};

// libpng requires that an error handler never returns; the jump target is valid only while
// PngWriteRows is running.
void OnWriteError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<PngWriteJob*>(png_get_error_ptr(png))->jump, 1);
}
void OnWriteWarning(png_structp, png_const_charp) {}

bool PngWriteRows(PngWriteJob* job, uint8_t** rows, int width, int height, bool withAlpha) {
  if (setjmp(job->jump)) return false;
  png_init_io(job->png, job->file);
  png_set_IHDR(job->png, job->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(job->png, job->info);
  png_write_image(job->png, rows);
  png_write_end(job->png, nullptr);
  return true;
}

}  // namespace

bool WritePngFile(const char* hostPath, const uint8_t* rgba, int width, int height, bool withAlpha) {
  if (!hostPath || !rgba || width <= 0 || height <= 0) return false;
  const size_t channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> packed;
  std::vector<uint8_t*> rows(static_cast<size_t>(height));
  if (!withAlpha) packed.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + static_cast<size_t>(y) * width * 4;
    if (withAlpha) {
      // libpng takes non-const row pointers, but the pixels are only read here, so the caller's
      // rows serve without a copy.
      rows[y] = const_cast<uint8_t*>(in);
      continue;
    }
    uint8_t* out = packed.data() + static_cast<size_t>(y) * width * channels;
    // Drops each fourth byte: pixel 2 moves from bytes 8 to 10 to bytes 6 to 8.
    for (int x = 0; x < width; ++x) std::memcpy(out + x * 3, in + x * 4, 3);
    rows[y] = out;
  }
  PngWriteJob job;
  std::memset(&job, 0, sizeof job);
  job.file = std::fopen(hostPath, "wb");
  if (!job.file) return false;
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnWriteError, OnWriteWarning);
  if (job.png) job.info = png_create_info_struct(job.png);
  // The order matters: rows are written only once both libpng objects exist.
  bool ok = job.png && job.info && PngWriteRows(&job, rows.data(), width, height, withAlpha);
  if (job.png) png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr);
  // Closing flushes buffered data, so a full disk may show up only here and must count as failure.
  if (std::fclose(job.file) != 0) ok = false;
  if (!ok) std::remove(hostPath);
  return ok;
}

}  // namespace plat
