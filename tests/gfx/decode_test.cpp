// The picture decoders: format from the bytes, JPEG DCT scaling, PNG alpha and
// transparency, the BMP bit depths and row orders, the area-averaging resample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/image.h"
#include "tests/gfx/image_fixtures.h"

namespace {

// Largest per-channel difference between a decoded pixel and an expected colour.
int Distance(const uint8_t* p, int r, int g, int b) {
  int d = std::abs(p[0] - r);
  d = std::max(d, std::abs(p[1] - g));
  return std::max(d, std::abs(p[2] - b));
}

const uint8_t* PixelAt(const plat::DecodedImage& d, int x, int y) {
  return d.rgba.data() + (static_cast<size_t>(y) * d.width + x) * 4;
}

TEST(ImageSniff, FormatComesFromTheBytes) {
  const Rgba small = Quadrants(8, 8);
  struct Case {
    Bytes bytes;
    plat::ImageFormat format;
  } cases[] = {
      {MakeJpeg(small), plat::ImageFormat::Jpeg},
      {MakePng(small), plat::ImageFormat::Png},
      {MakeBmp(small, 24, false), plat::ImageFormat::Bmp},
      {Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, plat::ImageFormat::Unknown},
      {Bytes{0xFF, 0xD8}, plat::ImageFormat::Unknown},
      {Bytes{}, plat::ImageFormat::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::SniffImageFormat(c.bytes.data(), c.bytes.size()), c.format);
    plat::DecodedImage d;
    EXPECT_EQ(plat::DecodeImage(c.bytes.data(), c.bytes.size(), 0, 0, &d), c.format != plat::ImageFormat::Unknown);
  }
}

TEST(JpegDecode, FullSizeKeepsTheColours) {
  for (bool progressive : {false, true}) {
    const Bytes jpeg = MakeJpeg(Quadrants(64, 48), {95, progressive});
    plat::ImageInfo info;
    ASSERT_TRUE(plat::ReadImageInfo(jpeg.data(), jpeg.size(), &info));
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    EXPECT_FALSE(info.hasAlpha);
    plat::DecodedImage d;
    ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), 0, 0, &d));
    ASSERT_EQ(d.width, 64);
    ASSERT_EQ(d.height, 48);
    EXPECT_FALSE(d.hasAlpha);
    EXPECT_LE(Distance(PixelAt(d, 8, 8), 255, 0, 0), 12);
    EXPECT_LE(Distance(PixelAt(d, 56, 8), 0, 255, 0), 12);
    EXPECT_LE(Distance(PixelAt(d, 8, 40), 0, 0, 255), 12);
    EXPECT_LE(Distance(PixelAt(d, 56, 40), 255, 255, 255), 12);
    EXPECT_EQ(PixelAt(d, 3, 3)[3], 255);
  }
}

TEST(JpegDecode, GrayscaleBecomesGrayRgb) {
  JpegOptions gray;
  gray.grayscale = true;
  const Bytes jpeg = MakeJpeg(Quadrants(16, 16), gray);
  plat::DecodedImage d;
  ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), 0, 0, &d));
  const uint8_t* white = PixelAt(d, 12, 12);
  EXPECT_EQ(white[0], white[1]);
  EXPECT_EQ(white[1], white[2]);
  EXPECT_GE(white[0], 245);
}

TEST(JpegDecode, AdobeCmykBecomesRgb) {
  JpegOptions cmyk;
  cmyk.cmyk = true;
  cmyk.quality = 95;
  const Bytes jpeg = MakeJpeg(Quadrants(32, 32), cmyk);
  plat::DecodedImage d;
  ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), 0, 0, &d));
  EXPECT_LE(Distance(PixelAt(d, 4, 4), 255, 0, 0), 12);
  EXPECT_LE(Distance(PixelAt(d, 28, 4), 0, 255, 0), 12);
  EXPECT_LE(Distance(PixelAt(d, 4, 28), 0, 0, 255), 12);
  EXPECT_EQ(PixelAt(d, 4, 4)[3], 255);
}

// A photograph-like picture: large shapes down to two-pixel texture, and a
// line of sharp-edged lettering.
Rgba Photo(int width, int height) {
  return PhotoLike(width, height, 7, {{100, 70}, {20, 30}, {4, 14}, {2, 6}},
                   {height * 8 / 10, height * 9 / 10, -1, width});
}

TEST(JpegDecode, ScalesToTheSmallestSimdScaleAtLeastAsLarge) {
  // 1/8, 1/4, 1/2 and 1/1 only: the M/8 scales between them are slower than the
  // next larger of these.
  const Bytes jpeg = MakeJpeg(Gradient(1000, 1000), {85});
  struct Case {
    int minimum, expected;
  } cases[] = {{324, 500}, {66, 125}, {125, 125}, {126, 250}, {184, 250}, {250, 250}, {251, 500},
               {501, 1000}, {1000, 1000}, {1200, 1000}, {0, 1000}};
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::DecodeJpeg(jpeg.data(), jpeg.size(), c.minimum, c.minimum, &w, &h, &rgba)) << c.minimum;
    EXPECT_EQ(w, c.expected) << c.minimum;
    EXPECT_EQ(h, c.expected) << c.minimum;
  }
  // Each axis is at least its minimum: a 1000 x 400 picture fitted to 300 x 120.
  const Bytes wide = MakeJpeg(Gradient(1000, 400), {85});
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::DecodeJpeg(wide.data(), wide.size(), 300, 120, &w, &h, &rgba));
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 200);
}

TEST(JpegDecode, FittedDecodeMatchesAFullDecodeResampled) {
  // The fitted decode (DCT scaling, the fast transform when a shrink follows and the
  // file is not of the highest qualities) against
  // the exact result: an accurate full-size decode and the area-averaging resample.
  // Where they differ is at sharp edges (most at 1/8 scale, where a block becomes
  // its average); the fast transform adds at most a level or two after the shrink.
  struct Case {
    int width, height, quality;  // picture: the 1000 x 1000 or the 500 x 400 one
    bool subsampled;
    int fitWidth, fitHeight;
    double mean;           // largest mean error, all channels
    int percentile99, most;  // largest 99th-percentile and single colour error
  } cases[] = {
      {1000, 1000, 88, true, 324, 324, 1.0, 4, 16},  // 1/2 scale, then 500 -> 324
      {1000, 1000, 88, true, 66, 66, 1.5, 14, 36},   // 1/8 scale, then 125 -> 66
      {1000, 1000, 88, true, 600, 600, 1.25, 4, 8},  // full size, the fast transform
      {1000, 1000, 95, false, 324, 324, 1.0, 4, 8},  // 4:4:4
      {500, 400, 90, true, 184, 147, 1.25, 5, 36},
      // Above quality 97 the fast transform's error no longer hides under the
      // quantisation: the accurate one, so a full-size decode and resample is exact.
      {500, 400, 100, true, 324, 259, 0.0, 0, 0},
      {1000, 1000, 98, false, 600, 600, 0.0, 0, 0},
      {1000, 1000, 98, true, 324, 324, 1.0, 4, 16},  // 1/2 scale: the reduced transform
  };
  const Rgba cover = Photo(1000, 1000), small = Photo(500, 400);
  for (const Case& c : cases) {
    JpegOptions options;
    options.quality = c.quality;
    options.fullChroma = !c.subsampled;
    const Bytes jpeg = MakeJpeg(c.width == cover.width ? cover : small, options);
    plat::DecodedImage fitted;
    ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), c.fitWidth, c.fitHeight, &fitted));
    ASSERT_EQ(fitted.width, c.fitWidth);
    ASSERT_EQ(fitted.height, c.fitHeight);
    std::vector<uint8_t> full, reference(static_cast<size_t>(c.fitWidth) * c.fitHeight * 4);
    int w = 0, h = 0;
    ASSERT_TRUE(plat::DecodeJpeg(jpeg.data(), jpeg.size(), 0, 0, &w, &h, &full));
    plat::ResampleScratch scratch;
    ASSERT_TRUE(plat::ResampleRgba(full.data(), w, h, reference.data(), c.fitWidth, c.fitHeight, &scratch));
    double total = 0;
    std::vector<int> errors;
    for (size_t i = 0; i < reference.size(); ++i) {
      if (i % 4 == 3) {
        ASSERT_EQ(fitted.rgba[i], 255);
        continue;
      }
      errors.push_back(std::abs(reference[i] - fitted.rgba[i]));
      total += errors.back();
    }
    std::sort(errors.begin(), errors.end());
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " into " +
                             std::to_string(c.fitWidth) + "x" + std::to_string(c.fitHeight);
    EXPECT_LE(total / static_cast<double>(errors.size()), c.mean) << what;
    EXPECT_LE(errors[errors.size() * 99 / 100], c.percentile99) << what;
    EXPECT_LE(errors.back(), c.most) << what;
  }
}

TEST(PngDecode, AlphaAndTransparencyKinds) {
  Rgba p = Quadrants(10, 6);
  for (int y = 0; y < 6; ++y) p.At(1, y)[3] = 0;     // a transparent column
  for (int y = 0; y < 6; ++y) p.At(2, y)[3] = 128;   // half
  struct Case {
    PngKind kind;
    bool interlaced;
    bool alpha;
  } cases[] = {
      {PngKind::Rgba, false, true},
      {PngKind::Rgba, true, true},
      {PngKind::PaletteWithTransparency, false, true},
      {PngKind::Rgb, false, false},
  };
  for (const Case& c : cases) {
    const Bytes png = MakePng(p, c.kind, c.interlaced);
    plat::ImageInfo info;
    ASSERT_TRUE(plat::ReadImageInfo(png.data(), png.size(), &info));
    EXPECT_EQ(info.hasAlpha, c.alpha);
    plat::DecodedImage d;
    ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), 0, 0, &d));
    ASSERT_EQ(d.width, 10);
    ASSERT_EQ(d.height, 6);
    EXPECT_EQ(d.hasAlpha, c.alpha);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const uint8_t* want = p.At(x, y);
        const uint8_t* got = PixelAt(d, x, y);
        ASSERT_EQ(Distance(got, want[0], want[1], want[2]), 0) << x << "," << y;
        ASSERT_EQ(got[3], c.alpha ? want[3] : 255) << x << "," << y;
      }
  }
}

TEST(PngDecode, SixteenBitGrayBecomesEightBitRgb) {
  const Bytes png = MakePng(Quadrants(4, 4), PngKind::Gray16);
  plat::DecodedImage d;
  ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), 0, 0, &d));
  EXPECT_FALSE(d.hasAlpha);
  const uint8_t* red = PixelAt(d, 0, 0);  // gray taken from the red channel: 255
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 255);
  const uint8_t* green = PixelAt(d, 3, 0);  // red channel 0
  EXPECT_EQ(green[2], 0);
}

TEST(BmpDecode, EveryBitDepthBothRowOrders) {
  // A picture with four colours and odd width, so rows have padding and the
  // packed depths end in the middle of a byte.
  Rgba p = Quadrants(7, 5);
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      Rgba picture = p;
      if (bits == 1)  // two colours only: black and white
        for (size_t i = 0; i < picture.pixels.size(); i += 4) {
          const uint8_t v = picture.pixels[i] == 255 && picture.pixels[i + 1] == 255 ? 255 : 0;
          picture.pixels[i] = picture.pixels[i + 1] = picture.pixels[i + 2] = v;
        }
      const Bytes bmp = MakeBmp(picture, bits, topDown);
      plat::DecodedImage d;
      ASSERT_TRUE(plat::DecodeImage(bmp.data(), bmp.size(), 0, 0, &d)) << bits << " " << topDown;
      ASSERT_EQ(d.width, 7);
      ASSERT_EQ(d.height, 5);
      EXPECT_FALSE(d.hasAlpha);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
          const uint8_t* want = picture.At(x, y);
          const uint8_t* got = PixelAt(d, x, y);
          ASSERT_LE(Distance(got, want[0], want[1], want[2]), bits == 16 ? 7 : 0)
              << bits << " " << topDown << " at " << x << "," << y;
          ASSERT_EQ(got[3], 255);
        }
    }
  }
}

TEST(BmpDecode, AlphaBitFieldGivesAlpha) {
  Rgba p = Quadrants(4, 4);
  p.At(0, 0)[3] = 0;
  p.At(1, 0)[3] = 200;
  const Bytes bmp = MakeBmp(p, 32, false, true);
  plat::DecodedImage d;
  ASSERT_TRUE(plat::DecodeImage(bmp.data(), bmp.size(), 0, 0, &d));
  EXPECT_TRUE(d.hasAlpha);
  EXPECT_EQ(PixelAt(d, 0, 0)[3], 0);
  EXPECT_EQ(PixelAt(d, 1, 0)[3], 200);
  EXPECT_EQ(PixelAt(d, 3, 3)[3], 255);
}

TEST(BmpDecode, RunLengthPicturesOfBothDepths) {
  // Stripes (runs of every length, longer ones split at 255) and noise (absolute
  // stretches of odd and even lengths), in 16 and in 200 colours.
  for (int bits : {4, 8}) {
    Rgba p;
    p.width = 301;
    p.height = 7;
    p.pixels.resize(static_cast<size_t>(p.width) * p.height * 4);
    std::mt19937 random(static_cast<uint32_t>(bits));
    const int colours = bits == 4 ? 16 : 200;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const int c = y % 2 ? static_cast<int>(random() % colours) : (x / (y + 1)) % colours;
        uint8_t* px = p.At(x, y);
        px[0] = static_cast<uint8_t>(c);
        px[1] = static_cast<uint8_t>(255 - c);
        px[2] = static_cast<uint8_t>(c * 7);
        px[3] = 255;
      }
    const Bytes bmp = MakeRleBmp(p, bits);
    plat::ImageInfo info;
    ASSERT_TRUE(plat::ReadImageInfo(bmp.data(), bmp.size(), &info)) << bits;
    EXPECT_EQ(info.width, 301);
    plat::DecodedImage d;
    ASSERT_TRUE(plat::DecodeImage(bmp.data(), bmp.size(), 0, 0, &d)) << bits;
    ASSERT_EQ(d.width, 301);
    ASSERT_EQ(d.height, 7);
    EXPECT_FALSE(d.hasAlpha);
    EXPECT_EQ(d.rgba, p.pixels) << bits;
  }
}

TEST(BmpDecode, RunLengthCommands) {
  // 4 x 3 pictures from hand-written streams; rows are given top row first as palette
  // indices, and pixels the stream never sets are colour 0.
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
  struct Case {
    const char* name;
    int bits;
    Bytes stream;
    const char* rows;  // "" when the picture is refused
  } cases[] = {
      {"runs", 8, {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 4, 0, 1}, "4444" "2233" "1111"},
      {"clipped-run", 8, {9, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 1}, "3000" "2000" "1111"},
      {"delta", 8, {2, 1, 0, 2, 1, 1, 1, 5, 0, 1}, "0000" "0005" "1100"},
      {"delta-past-the-top", 8, {1, 4, 0, 2, 0, 9, 1, 1}, "0000" "0000" "4000"},
      {"early-eol-eob", 8, {1, 1, 0, 0, 3, 2, 0, 1}, "0000" "2220" "1000"},
      {"absolute-odd", 8, {0, 3, 1, 2, 3, 0, 1, 4, 0, 1}, "0000" "0000" "1234"},
      {"absolute-even", 8, {0, 4, 5, 4, 3, 2, 0, 0, 0, 1}, "0000" "0000" "5432"},
      {"no-end-marker", 8, {4, 1, 0, 0, 4, 2, 0, 0, 4, 3}, "3333" "2222" "1111"},
      {"rle4-run", 4, {5, 0x12, 0, 0, 3, 0x30, 0, 1}, "0000" "3030" "1212"},
      {"rle4-absolute", 4, {0, 3, 0x12, 0x30, 1, 0x50, 0, 1}, "0000" "0000" "1235"},
      {"rle4-absolute-pad", 4, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 2, 0x11, 0, 1}, "0000" "1100" "1234"},
      // Refused: data that ends inside a command or before the last row is done.
      {"cut-absolute", 8, {0, 9, 1, 2, 3}, ""},
      {"cut-rows", 8, {4, 1, 0, 0}, ""},
      {"cut-command", 8, {4, 1, 0}, ""},
      {"cut-delta", 8, {0, 2, 1}, ""},
  };
  for (const Case& c : cases) {
    const Bytes bmp = RleBmp(4, 3, c.bits, palette, c.stream);
    plat::DecodedImage d;
    const bool ok = plat::DecodeImage(bmp.data(), bmp.size(), 0, 0, &d);
    ASSERT_EQ(ok, c.rows[0] != 0) << c.name;
    if (!ok) continue;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint32_t colour = palette[static_cast<size_t>(c.rows[y * 4 + x] - '0')];
        const uint8_t* got = PixelAt(d, x, y);
        EXPECT_EQ(Distance(got, colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF), 0) << c.name << " " << x << "," << y;
        EXPECT_EQ(got[3], 255);
      }
  }
  // A top-down run-length picture does not exist; nor does RLE8 at 4 bits.
  Bytes topDown = RleBmp(4, 3, 8, palette, {4, 1, 0, 1});
  topDown[22] = 0xFD, topDown[23] = topDown[24] = topDown[25] = 0xFF;  // height -3
  Bytes wrongDepth = RleBmp(4, 3, 4, palette, {4, 1, 0, 1});
  wrongDepth[30] = 1;
  for (const Bytes& b : {topDown, wrongDepth}) {
    plat::ImageInfo info;
    EXPECT_FALSE(plat::ReadImageInfo(b.data(), b.size(), &info));
  }
}

TEST(Resample, AveragesTheCoveredArea) {
  // A 4 x 4 checkerboard of black and white averages to mid gray at 2 x 2 and 1 x 1.
  std::vector<uint8_t> src(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    const uint8_t v = ((i % 4) + (i / 4)) % 2 ? 255 : 0;
    src[i * 4] = src[i * 4 + 1] = src[i * 4 + 2] = v;
    src[i * 4 + 3] = 255;
  }
  plat::ResampleScratch scratch;
  for (int size : {2, 1}) {
    std::vector<uint8_t> dst(size * size * 4);
    ASSERT_TRUE(plat::ResampleRgba(src.data(), 4, 4, dst.data(), size, size, &scratch));
    for (int i = 0; i < size * size; ++i) {
      EXPECT_NEAR(dst[i * 4], 128, 1);
      EXPECT_EQ(dst[i * 4 + 3], 255);
    }
  }
  // 3 -> 2 columns: the middle source column is shared half and half.
  const uint8_t row[12] = {0, 0, 0, 255, 90, 90, 90, 255, 240, 240, 240, 255};
  uint8_t out[8];
  ASSERT_TRUE(plat::ResampleRgba(row, 3, 1, out, 2, 1, &scratch));
  EXPECT_NEAR(out[0], 30, 1);   // (0 + 0.5 x 90) / 1.5
  EXPECT_NEAR(out[4], 190, 1);  // (0.5 x 90 + 240) / 1.5
  // Enlarging keeps solid colours exact.
  const uint8_t solid[4] = {10, 200, 77, 255};
  uint8_t big[5 * 3 * 4];
  ASSERT_TRUE(plat::ResampleRgba(solid, 1, 1, big, 5, 3, &scratch));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(std::memcmp(big + i * 4, solid, 4), 0);
  EXPECT_FALSE(plat::ResampleRgba(solid, 1, 1, big, 0, 3, &scratch));
}

TEST(Resample, MatchesTheExactAreaAverage) {
  // Seeded noise through every tap count of both passes (1 to 6 and the general
  // case above), enlarging, and widths where the last taps reach the right edge;
  // against the exact average in floating point.
  struct Case {
    int sw, sh, dw, dh;
  } cases[] = {{500, 500, 324, 324}, {1000, 1000, 324, 324}, {125, 125, 66, 66}, {1000, 300, 66, 20},
               {7, 5, 3, 2},         {9, 9, 8, 8},           {5, 5, 5, 5},       {3, 2, 7, 5},
               {1, 1, 4, 3},         {10, 10, 1, 1},         {6, 11, 2, 3},      {640, 3, 27, 1}};
  std::mt19937 random(11);
  plat::ResampleScratch scratch;  // reused from case to case, as the decoder does
  for (const Case& c : cases) {
    std::vector<uint8_t> src(static_cast<size_t>(c.sw) * c.sh * 4), dst(static_cast<size_t>(c.dw) * c.dh * 4);
    for (uint8_t& v : src) v = static_cast<uint8_t>(random());
    ASSERT_TRUE(plat::ResampleRgba(src.data(), c.sw, c.sh, dst.data(), c.dw, c.dh, &scratch));
    int worst = 0;
    for (int j = 0; j < c.dh; ++j)
      for (int i = 0; i < c.dw; ++i)
        for (int ch = 0; ch < 4; ++ch) {
          const double x0 = static_cast<double>(i) * c.sw / c.dw, x1 = static_cast<double>(i + 1) * c.sw / c.dw;
          const double y0 = static_cast<double>(j) * c.sh / c.dh, y1 = static_cast<double>(j + 1) * c.sh / c.dh;
          double sum = 0;
          for (int y = static_cast<int>(y0); y < c.sh && y < y1; ++y)
            for (int x = static_cast<int>(x0); x < c.sw && x < x1; ++x) {
              const double share = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                                   (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
              sum += share * src[(static_cast<size_t>(y) * c.sw + x) * 4 + ch];
            }
          const double exact = sum / ((x1 - x0) * (y1 - y0));
          worst = std::max(worst, static_cast<int>(std::ceil(std::abs(exact - dst[(static_cast<size_t>(j) * c.dw + i) * 4 + ch]))));
        }
    EXPECT_LE(worst, 2) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
  }
}

TEST(Resample, TransparentPixelsDoNotTintTheirNeighbours) {
  // Opaque blue next to fully transparent red: shrinking must stay blue.
  Rgba p;
  p.width = 2;
  p.height = 1;
  p.pixels = {255, 0, 0, 0, 0, 0, 255, 255};
  const Bytes png = MakePng(p);
  plat::DecodedImage d;
  ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), 1, 1, &d));
  ASSERT_TRUE(d.hasAlpha);
  EXPECT_LE(Distance(PixelAt(d, 0, 0), 0, 0, 255), 2);
  EXPECT_NEAR(PixelAt(d, 0, 0)[3], 128, 1);
}

}  // namespace
