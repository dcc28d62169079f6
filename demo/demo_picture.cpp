/*
 * Turns a pixel buffer into a compressed file image in memory, with one encoder per format. Both
 * empty the output and check the buffer's size before their library reads from it. They differ in
 * how failure comes back: libjpeg jumps out through JpegFail to the setjmp point, while libpng's
 * simplified interface returns a status.
 */
#include "demo/demo_picture.h"

#include <png.h>
// jpeglib.h needs the standard types before it.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The manager must stay the first member, because JpegFail casts its address back to the whole
// struct.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg expects error_exit not to return, and its default handler ends the process.
void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

bool Usable(const DemoImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgb.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
}

}  // namespace

bool DemoEncodeJpeg(const DemoImage& image, int quality, std::vector<uint8_t>* out) {
  out->clear();
  if (!Usable(image)) return false;
  jpeg_compress_struct info{};
  JpegFailure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  // Armed before the first call that can fail, so that the jump has a live frame to land in.
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&info);
    std::free(memory);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // At width 100, scanline 2 starts at byte 2 * 100 * 3 = 600.
    JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + static_cast<size_t>(info.next_scanline) * image.width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  out->assign(memory, memory + size);
  std::free(memory);
  return !out->empty();
}

bool DemoEncodePng(const DemoImage& image, std::vector<uint8_t>* out) {
  out->clear();
  if (!Usable(image)) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer this pass only works out the size that the second one needs.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr) || size == 0) {
    png_image_free(&png);
    return false;
  }
  out->resize(size);
  const bool ok = png_image_write_to_memory(&png, out->data(), &size, 0, image.rgb.data(), 0, nullptr);
  png_image_free(&png);
  if (!ok) out->clear();
  else out->resize(size);
  return ok;
}
