// The demo covers as files: 8-bit RGB pixels written as JPEG (libjpeg) or PNG
// (libpng), in memory.
#pragma once
#include <cstdint>
#include <vector>

struct DemoImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3, top row first
};

// False (and *out empty) when the picture is empty or the library fails.
bool DemoEncodeJpeg(const DemoImage& image, int quality, std::vector<uint8_t>* out);
bool DemoEncodePng(const DemoImage& image, std::vector<uint8_t>* out);
