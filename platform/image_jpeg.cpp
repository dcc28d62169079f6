// JPEG decoding with libjpeg-turbo, scaled in the DCT domain.
//
// libjpeg reports errors by longjmp. The setjmp frames live in the small C-style
// functions below (JpegOpen, JpegRead), which hold no objects with destructors;
// everything the decoder owns is in the plain JpegJob record and is released by
// jpeg_destroy_decompress on every path. Warnings (corrupt data, premature end)
// count as errors, and a progressive file may not have more than kMaxJpegScans scans.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "platform/image.h"

namespace plat {
namespace {

constexpr long kJpegMemoryLimit = 256L << 20;  // libjpeg's own pools and virtual arrays

struct JpegJob {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  jmp_buf jump;
  bool created;
  bool cmyk;         // output is CMYK, converted to RGB by us
  bool invertedCmyk; // Adobe files store CMYK inverted
};

JpegJob* JobOf(j_common_ptr cinfo) {
  // errors is the first thing the job points libjpeg at; recover the job from it.
  return reinterpret_cast<JpegJob*>(reinterpret_cast<char*>(cinfo->err) - offsetof(JpegJob, errors));
}

void OnJpegError(j_common_ptr cinfo) { std::longjmp(JobOf(cinfo)->jump, 1); }

void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) std::longjmp(JobOf(cinfo)->jump, 1);  // a warning: the data is damaged
}

void OnJpegOutput(j_common_ptr) {}

void OnJpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) std::longjmp(JobOf(cinfo)->jump, 1);
  }
}

void JobReset(JpegJob* job) {
  std::memset(job, 0, sizeof *job);
  job->cinfo.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = OnJpegError;
  job->errors.emit_message = OnJpegMessage;
  job->errors.output_message = OnJpegOutput;
  job->progress.progress_monitor = OnJpegProgress;
}

void JobDestroy(JpegJob* job) {
  if (job->created) jpeg_destroy_decompress(&job->cinfo);
  job->created = false;
}

// Whether the file is of a quality above 97, where libjpeg-turbo advises against
// the fast integer transform (its error no longer hides under the quantisation):
// the first component's quantisation table sums to less than 5 % of the standard
// luminance table (the IJG tables sum to 6 % of it at quality 97, 4 % at 98).
bool HighQuality(const jpeg_decompress_struct& c) {
  static const uint16_t kStandardLuminance[DCTSIZE2] = {
      16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
      69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
      81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  if (c.num_components < 1) return false;
  const int slot = c.comp_info[0].quant_tbl_no;
  if (slot < 0 || slot >= NUM_QUANT_TBLS || !c.quant_tbl_ptrs[slot]) return false;
  uint32_t sum = 0, standard = 0;
  for (int i = 0; i < DCTSIZE2; ++i) {
    sum += c.quant_tbl_ptrs[slot]->quantval[i];
    standard += kStandardLuminance[i];
  }
  return uint64_t(sum) * 100 < uint64_t(standard) * 5;
}

// Creates the decompressor, reads the header and, when minWidth/minHeight are given,
// picks the smallest of the scales 1/8, 1/4, 1/2 and 1/1 whose output is at least
// that large. Returns false after destroying the decompressor on any error.
bool JpegOpen(JpegJob* job, const uint8_t* data, size_t size, int minWidth, int minHeight) {
  if (setjmp(job->jump)) {
    JobDestroy(job);
    return false;
  }
  jpeg_create_decompress(&job->cinfo);
  job->created = true;
  job->cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  job->cinfo.progress = &job->progress;
  jpeg_mem_src(&job->cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&job->cinfo, TRUE) != JPEG_HEADER_OK) {
    JobDestroy(job);
    return false;
  }
  jpeg_decompress_struct& c = job->cinfo;
  if (!ImageSizeAllowed(c.image_width, c.image_height)) {
    JobDestroy(job);
    return false;
  }
  if (c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK) {
    c.out_color_space = JCS_CMYK;
    job->cmyk = true;
    job->invertedCmyk = c.saw_Adobe_marker;
  } else if (c.num_components == 1 || c.num_components == 3) {
    c.out_color_space = JCS_EXT_RGBA;
  } else {
    JobDestroy(job);
    return false;
  }
  // Only the scales libjpeg-turbo has SIMD inverse DCTs for: 1/8, 1/4 and 1/2 use
  // its reduced-size transforms, and 1/1 the full one. The other M/8 scales run
  // plain C transforms (for 4:2:0 chroma even 6 x 6 to 14 x 14 ones) that cost more
  // than decoding larger and resampling the difference away.
  c.scale_num = 8;
  c.scale_denom = 8;
  bool shrinks = false;
  if (minWidth > 0 && minHeight > 0) {
    for (unsigned m = 1; m <= 8; m *= 2) {
      c.scale_num = m;
      jpeg_calc_output_dimensions(&c);
      if (c.output_width >= static_cast<unsigned>(minWidth) && c.output_height >= static_cast<unsigned>(minHeight)) break;
    }
    jpeg_calc_output_dimensions(&c);
    shrinks = c.output_width > static_cast<unsigned>(minWidth) && c.output_height > static_cast<unsigned>(minHeight);
  }
  // The fast integer transform is within a level or two of the accurate one; when an
  // area-averaging shrink follows on both axes that difference is averaged away,
  // except in files of the highest qualities. (It only matters at the 1/1 scale: the
  // reduced sizes have transforms of their own.)
  c.dct_method = shrinks && !HighQuality(c) ? JDCT_IFAST : JDCT_ISLOW;
  jpeg_calc_output_dimensions(&c);
  return true;
}

// Decodes every row into pixels (output_width x output_height x 4 bytes), then
// destroys the decompressor.
bool JpegRead(JpegJob* job, uint8_t* pixels) {
  if (setjmp(job->jump)) {
    JobDestroy(job);
    return false;
  }
  jpeg_decompress_struct& c = job->cinfo;
  jpeg_start_decompress(&c);
  if (c.output_components != 4) {
    JobDestroy(job);
    return false;
  }
  const size_t stride = static_cast<size_t>(c.output_width) * 4;
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = pixels + static_cast<size_t>(c.output_scanline) * stride;
    if (jpeg_read_scanlines(&c, &row, 1) != 1) {
      JobDestroy(job);
      return false;
    }
  }
  jpeg_finish_decompress(&c);
  JobDestroy(job);
  return true;
}

void CmykToRgba(uint8_t* p, size_t count, bool inverted) {
  for (size_t i = 0; i < count; ++i, p += 4) {
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    p[0] = static_cast<uint8_t>((c * k + 127) / 255);
    p[1] = static_cast<uint8_t>((m * k + 127) / 255);
    p[2] = static_cast<uint8_t>((y * k + 127) / 255);
    p[3] = 255;
  }
}

}  // namespace

bool ReadJpegInfo(const uint8_t* data, size_t size, ImageInfo* info) {
  JpegJob job;
  JobReset(&job);
  if (!JpegOpen(&job, data, size, 0, 0)) return false;
  info->format = ImageFormat::Jpeg;
  info->width = static_cast<int>(job.cinfo.image_width);
  info->height = static_cast<int>(job.cinfo.image_height);
  info->hasAlpha = false;
  JobDestroy(&job);
  return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, int minWidth, int minHeight, int* width,
                int* height, std::vector<uint8_t>* rgba) {
  *width = 0;
  *height = 0;
  JpegJob job;
  JobReset(&job);
  if (!JpegOpen(&job, data, size, minWidth, minHeight)) return false;
  const int w = static_cast<int>(job.cinfo.output_width);
  const int h = static_cast<int>(job.cinfo.output_height);
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  if (w <= 0 || h <= 0) {
    JobDestroy(&job);
    return false;
  }
  if (!GrowImageBuffer(rgba, bytes)) {
    JobDestroy(&job);
    return false;
  }
  const bool cmyk = job.cmyk, inverted = job.invertedCmyk;
  if (!JpegRead(&job, rgba->data())) return false;
  if (cmyk) CmykToRgba(rgba->data(), static_cast<size_t>(w) * static_cast<size_t>(h), inverted);
  *width = w;
  *height = h;
  return true;
}

}  // namespace plat
