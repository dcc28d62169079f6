// Damaged and hostile pictures: every one fails cleanly, quickly and without
// leaks (the sanitizers watch), whatever its header claims.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "gfx/display.h"
#include "gfx/image_load.h"
#include "gfx/surface.h"
#include "platform/image.h"
#include "tests/gfx/image_fixtures.h"

namespace {

void Put16Be(Bytes* b, size_t at, uint32_t v) {
  (*b)[at] = static_cast<uint8_t>(v >> 8);
  (*b)[at + 1] = static_cast<uint8_t>(v);
}
void Put32Be(Bytes* b, size_t at, uint32_t v) {
  Put16Be(b, at, v >> 16);
  Put16Be(b, at + 2, v & 0xFFFF);
}
void Put32Le(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct Hostile {
  const char* name;
  Bytes bytes;
};

// The damaged pictures, also written out as fuzz seeds.
std::vector<Hostile> HostilePictures() {
  std::vector<Hostile> out;
  const Rgba picture = Gradient(96, 64);
  const Bytes jpeg = MakeJpeg(picture);
  const Bytes png = MakePng(picture);
  const Bytes bmp = MakeBmp(picture, 24, false);

  out.push_back({"jpeg-truncated", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)});
  out.push_back({"jpeg-header-only", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(FindJpegMarker(jpeg, 0xDA)))});
  {
    Bytes b = jpeg;  // Huffman table whose code counts add up to far more than 256 codes
    const size_t dht = FindJpegMarker(b, 0xC4);
    for (size_t i = 0; i < 16; ++i) b[dht + 5 + i] = 0xFF;
    out.push_back({"jpeg-bad-huffman", b});
  }
  {
    Bytes b = jpeg;  // a marker in the middle of the scan data: the entropy data ends early
    const size_t sos = FindJpegMarker(b, 0xDA);
    const size_t middle = sos + (b.size() - sos) / 2;
    b[middle] = 0xFF;
    b[middle + 1] = 0xD0;
    out.push_back({"jpeg-marker-in-scan", b});
  }
  {
    Bytes b = jpeg;  // a frame header declaring 60000 x 60000
    const size_t sof = FindJpegMarker(b, 0xC0);
    Put16Be(&b, sof + 5, 60000);
    Put16Be(&b, sof + 7, 60000);
    out.push_back({"jpeg-huge", b});
  }
  {
    JpegOptions many;
    many.manyScans = true;
    out.push_back({"jpeg-too-many-scans", MakeJpeg(Gradient(32, 32), many)});
  }
  out.push_back({"png-truncated", Bytes(png.begin(), png.begin() + png.size() / 2)});
  {
    Bytes b = png;  // image data changed, CRC left as it was
    const size_t idat = FindPngChunk(b, "IDAT");
    b[idat + 10] ^= 0x55;
    out.push_back({"png-crc", b});
  }
  {
    Bytes b = png;  // compressed data replaced by noise, CRC made to match
    const size_t idat = FindPngChunk(b, "IDAT");
    for (size_t i = idat + 10; i < idat + 40; ++i) b[i] = static_cast<uint8_t>(i * 91);
    FixPngCrc(&b, idat);
    out.push_back({"png-bad-zlib", b});
  }
  for (uint32_t side : {100000u, 20000u, 5000u}) {
    Bytes b = png;  // declared sizes past the limits, with a valid CRC
    const size_t ihdr = FindPngChunk(b, "IHDR");
    Put32Be(&b, ihdr + 8, side);
    Put32Be(&b, ihdr + 12, side);
    FixPngCrc(&b, ihdr);
    out.push_back({"png-huge", b});
  }
  out.push_back({"bmp-truncated", Bytes(bmp.begin(), bmp.begin() + bmp.size() / 2)});
  {
    Bytes b = bmp;
    Put32Le(&b, 18, 0x7FFFFFFF);  // width
    out.push_back({"bmp-huge", b});
  }
  {
    Bytes b = bmp;
    Put32Le(&b, 18, 0x80000000u);  // width -2^31
    Put32Le(&b, 22, 0x80000000u);  // height -2^31
    out.push_back({"bmp-negative", b});
  }
  {
    Bytes b = bmp;
    Put32Le(&b, 10, 0xFFFFFFF0u);  // pixel data far beyond the file
    out.push_back({"bmp-offset", b});
  }
  {
    Bytes b = bmp;
    Put32Le(&b, 14, 0xFFFFFFFFu);  // info header size
    out.push_back({"bmp-header-size", b});
  }
  {
    Bytes b = MakeBmp(Quadrants(8, 8), 8, false);
    Put32Le(&b, 46, 0xFFFFFFFFu);  // colours used
    Put32Le(&b, 10, 0xFFFFFFF0u);
    out.push_back({"bmp-palette", b});
  }
  {
    // A 52-byte info header with four bit fields: the alpha mask is not in it, and
    // the file ends with the header.
    Bytes b = MakeBmp(Quadrants(4, 4), 32, false);
    b.resize(14 + 52);
    Put32Le(&b, 10, 14 + 52);
    Put32Le(&b, 14, 52);
    Put32Le(&b, 30, 6);  // alpha bit fields
    out.push_back({"bmp-short-fields", b});
  }
  {
    // Run-length data cut inside an absolute run, before the last row, inside a move.
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000};
    out.push_back({"bmp-rle8-cut", RleBmp(16, 4, 8, palette, {0, 9, 1, 1, 1})});
    out.push_back({"bmp-rle4-rows", RleBmp(16, 4, 4, palette, {16, 0x10, 0, 0, 16, 0x01, 0, 0})});
    out.push_back({"bmp-rle8-move", RleBmp(16, 4, 8, palette, {2, 1, 0, 2, 3})});
  }
  // Seeded noise behind each signature.
  std::mt19937 random(12345);
  const Bytes signatures[] = {{0xFF, 0xD8, 0xFF}, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {'B', 'M'}};
  for (const Bytes& s : signatures)
    for (int n = 0; n < 20; ++n) {
      Bytes b = s;
      const int length = 16 + static_cast<int>(random() % 600);
      for (int i = 0; i < length; ++i) b.push_back(static_cast<uint8_t>(random()));
      out.push_back({"noise", b});
    }
  return out;
}

TEST(HostilePictures, FailCleanly) {
  for (const Hostile& h : HostilePictures()) {
    plat::DecodedImage d;
    EXPECT_FALSE(plat::DecodeImage(h.bytes.data(), h.bytes.size(), 0, 0, &d)) << h.name;
    EXPECT_EQ(d.width, 0) << h.name;
    EXPECT_EQ(d.height, 0) << h.name;
    EXPECT_FALSE(plat::DecodeImage(h.bytes.data(), h.bytes.size(), 50, 40, &d)) << h.name;
  }
}

TEST(HostilePictures, LeaveAnEmptySurface) {
  Display display{};
  display.redShift = 11;
  display.greenLoss = 2;
  SurfaceHandle s;
  const Bytes good = MakePng(Quadrants(20, 20));
  for (const Hostile& h : HostilePictures()) {
    for (int32_t fit : {FitNative, FitBox}) {
      ASSERT_TRUE(LoadImageBytes(s, display, good.data(), good.size(), FitNative, 0, 0));
      EXPECT_FALSE(LoadImageBytes(s, display, h.bytes.data(), h.bytes.size(), fit, 184, 184)) << h.name;
      EXPECT_EQ(s.width, 0) << h.name;
      EXPECT_EQ(s.height, 0) << h.name;
      EXPECT_EQ(s.alphaSize, 0u) << h.name;
    }
  }
}

TEST(HostilePictures, HugeDeclaredSizesFailAtTheHeader) {
  for (const Hostile& h : HostilePictures()) {
    const std::string name = h.name;
    if (name != "jpeg-huge" && name != "png-huge" && name != "bmp-huge" && name != "bmp-negative") continue;
    plat::ImageInfo info;
    EXPECT_FALSE(plat::ReadImageInfo(h.bytes.data(), h.bytes.size(), &info)) << name;
  }
}

TEST(HostilePictures, EndlessProgressiveScansFailAfterAValidHeader) {
  JpegOptions many;
  many.manyScans = true;
  const Bytes jpeg = MakeJpeg(Gradient(32, 32), many);
  plat::ImageInfo info;
  ASSERT_TRUE(plat::ReadImageInfo(jpeg.data(), jpeg.size(), &info));
  EXPECT_EQ(info.width, 32);
  plat::DecodedImage d;
  EXPECT_FALSE(plat::DecodeImage(jpeg.data(), jpeg.size(), 0, 0, &d));
}

TEST(HostilePictures, TheUndamagedOriginalsDecode) {
  // So that the failures above come from the damage, not from the fixtures.
  const Rgba picture = Gradient(96, 64);
  JpegOptions progressive;
  progressive.progressive = true;
  for (const Bytes& b : {MakeJpeg(picture), MakeJpeg(picture, progressive), MakePng(picture),
                         MakeBmp(picture, 24, false), MakeBmp(Quadrants(8, 8), 8, false)}) {
    plat::DecodedImage d;
    EXPECT_TRUE(plat::DecodeImage(b.data(), b.size(), 0, 0, &d));
  }
}

// Runs and noise in a given number of colours, for run-length pictures.
Rgba FewColours(int width, int height, int colours) {
  Rgba p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height * 4);
  std::mt19937 random(5);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int c = y % 3 ? (x / 5) % colours : static_cast<int>(random() % colours);
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(c);
      px[1] = static_cast<uint8_t>(c * 3);
      px[2] = 90;
      px[3] = 255;
    }
  return p;
}

TEST(HostilePictures, WriteFuzzSeeds) {
  const char* build = std::getenv("ORVANE_BUILD_DIR");
  if (!build) GTEST_SKIP() << "ORVANE_BUILD_DIR not set";
  const std::filesystem::path folder = std::filesystem::path(build) / "seeds" / "image_decode_fuzz";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  ASSERT_FALSE(error);
  int n = 0;
  const Rgba picture = Gradient(40, 30);
  JpegOptions progressive;
  progressive.progressive = true;
  JpegOptions cmyk;
  cmyk.cmyk = true;
  Rgba alpha = Quadrants(12, 12);
  alpha.At(0, 0)[3] = 0;
  std::vector<Hostile> seeds = {
      {"jpeg", MakeJpeg(picture)},
      {"jpeg-progressive", MakeJpeg(picture, progressive)},
      {"jpeg-cmyk", MakeJpeg(picture, cmyk)},
      {"png-alpha", MakePng(alpha)},
      {"png-palette", MakePng(alpha, PngKind::PaletteWithTransparency, true)},
      {"bmp-4", MakeBmp(Quadrants(9, 5), 4, true)},
      {"bmp-32", MakeBmp(alpha, 32, false, true)},
      {"bmp-rle8", MakeRleBmp(FewColours(40, 30, 200), 8)},
      {"bmp-rle4", MakeRleBmp(FewColours(21, 9, 16), 4)},
      {"bmp-rle-moves", RleBmp(8, 8, 8, {0x000000, 0xFFFFFF}, {3, 1, 0, 2, 2, 3, 0, 4, 1, 0, 1, 0, 0, 0, 1})},
  };
  for (Hostile& h : HostilePictures())
    if (std::string(h.name) != "noise") seeds.push_back(std::move(h));
  for (const Hostile& s : seeds)
    ASSERT_TRUE(WriteBytes((folder / (std::to_string(n++) + "-" + s.name)).string(), s.bytes));
}

}  // namespace
