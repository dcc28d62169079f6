// The picture decoders: format from the bytes, JPEG DCT scaling, PNG alpha and
// transparency, the BMP bit depths and row orders, the area-averaging resample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/image.h"
#include "tests/gfx_image/fixtures.h"

namespace {

// Largest per-channel difference between a decoded pixel and an expected colour.
int Distance(const uint8_t* p, int r, int g, int b) {
  // Alpha, the fourth byte, is left out and has to be checked separately. The bytes are promoted
  // to int, so a negative difference survives until abs. A pixel of 250, 4, 0 against pure red
  // gives 5.
  int d = std::abs(p[0] - r);
  d = std::max(d, std::abs(p[1] - g));
  return std::max(d, std::abs(p[2] - b));
}

// Rows follow each other without padding, four bytes per pixel: (8, 8) in a picture 64 wide starts
// at byte (8 * 64 + 8) * 4 = 2080. The coordinates are not checked, and the pointer lasts only as
// long as the image's buffer.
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
    // Decoding must succeed for exactly the inputs whose format is recognised, so the two calls
    // cannot drift apart. The two-byte case begins like a JPEG but is too short to count as one.
    EXPECT_EQ(plat::DecodeImage(c.bytes.data(), c.bytes.size(), 0, 0, &d), c.format != plat::ImageFormat::Unknown);
  }
}

TEST(JpegDecode, FullSizeKeepsTheColours) {
  // Both JPEG scan layouts must give the same picture within the same tolerance.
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
    // The sampled points sit near the corners, away from the borders between colours, where lossy
    // compression smears the most. The tolerance of 12 covers the remaining loss.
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
  // One gray sample has to fill all three colour channels, so they must be exactly equal even
  // though the level itself may be slightly off.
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
  // The source has four channels per pixel; the fourth must not end up as alpha.
  EXPECT_EQ(PixelAt(d, 4, 4)[3], 255);
}

TEST(JpegDecode, ScalesToTheSmallestDctScaleAtLeastAsLarge) {
  const Bytes jpeg = MakeJpeg(Gradient(1000, 1000), {85});
  // The scales are eighths, so 1000 can become 125, 250, 375 and so on. A minimum of 126 just
  // misses 1/8 and takes 2/8 = 250, while 324 needs 3/8 = 375. A minimum above the full size does
  // not enlarge, and 0 asks for the full size.
  struct Case {
    int minimum, expected;
  } cases[] = {{324, 375}, {66, 125}, {125, 125}, {126, 250}, {184, 250}, {1000, 1000}, {1200, 1000}, {0, 1000}};
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // DecodeJpeg is called directly because DecodeImage resamples to the requested size, which
    // would hide the scale that was chosen.
    ASSERT_TRUE(plat::DecodeJpeg(jpeg.data(), jpeg.size(), c.minimum, c.minimum, &w, &h, &rgba)) << c.minimum;
    EXPECT_EQ(w, c.expected) << c.minimum;
    EXPECT_EQ(h, c.expected) << c.minimum;
  }
}

TEST(JpegDecode, FittedDecodeMatchesAFullDecodeResampled) {
  const Bytes jpeg = MakeJpeg(Gradient(500, 400), {90});
  plat::DecodedImage fitted, full;
  // The target keeps the proportions: 184 / 500 = 0.368, and 400 * 0.368 = 147.2, cut to 147.
  ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), 184, 147, &fitted));
  ASSERT_EQ(fitted.width, 184);
  ASSERT_EQ(fitted.height, 147);
  ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), 0, 0, &full));
  std::vector<uint8_t> reference(184 * 147 * 4);
  plat::ResampleScratch scratch;
  ASSERT_TRUE(plat::ResampleRgba(full.rgba.data(), 500, 400, reference.data(), 184, 147, &scratch));
  // The DCT scaling differs from the box filter only at sharp edges.
  double total = 0;
  for (size_t i = 0; i < reference.size(); ++i) total += std::abs(reference[i] - fitted.rgba[i]);
  // The limit is a mean over all 184 * 147 * 4 bytes, alpha included, so single pixels may differ
  // by far more than 4.
  EXPECT_LT(total / static_cast<double>(reference.size()), 4.0);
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
    // The same picture is encoded each time, so the interlaced file must decode to the same pixels
    // as the plain one.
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
        // PNG is lossless, so no tolerance is given. This includes the column with alpha 0: its
        // colours must come through neither cleared nor multiplied by alpha.
        ASSERT_EQ(Distance(got, want[0], want[1], want[2]), 0) << x << "," << y;
        // A file without alpha must decode as opaque, although the picture it was made from has
        // transparent columns.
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
  // Different channels are checked on the two pixels, to see that the gray value reaches each of
  // them.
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
      // A fresh copy each round keeps the black and white reduction for 1 bit, which comes first,
      // from leaking into the other depths.
      Rgba picture = p;
      if (bits == 1)  // two colours only: black and white
        for (size_t i = 0; i < picture.pixels.size(); i += 4) {
          // Red and green both at 255 occurs only in the white quarter; red, green and blue turn
          // black.
          const uint8_t v = picture.pixels[i] == 255 && picture.pixels[i + 1] == 255 ? 255 : 0;
          picture.pixels[i] = picture.pixels[i + 1] = picture.pixels[i + 2] = v;
        }
      // BMP rows fill multiples of four bytes. Seven pixels take 21 bytes at 24 bits and are
      // padded to 24; at 4 bits they end halfway through the fourth byte.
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
          // Five bits per channel lose the low three: 255 >> 3 = 31, and 31 << 3 = 248, which is 7
          // short. The other depths must be exact.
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
  // A depth of 32 bits is not enough to report alpha: the test above decodes that depth without
  // the extra argument and expects an opaque picture.
  EXPECT_TRUE(d.hasAlpha);
  EXPECT_EQ(PixelAt(d, 0, 0)[3], 0);
  EXPECT_EQ(PixelAt(d, 1, 0)[3], 200);
  EXPECT_EQ(PixelAt(d, 3, 3)[3], 255);
}

TEST(Resample, AveragesTheCoveredArea) {
  // A 4 x 4 checkerboard of black and white averages to mid gray at 2 x 2 and 1 x 1.
  std::vector<uint8_t> src(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    // i % 4 is the column and i / 4 the row, so an odd sum marks the white squares.
    const uint8_t v = ((i % 4) + (i / 4)) % 2 ? 255 : 0;
    src[i * 4] = src[i * 4 + 1] = src[i * 4 + 2] = v;
    src[i * 4 + 3] = 255;
  }
  // One scratch serves every call in this test, shrinking and enlarging, so nothing left from an
  // earlier size may affect a later result.
  plat::ResampleScratch scratch;
  for (int size : {2, 1}) {
    std::vector<uint8_t> dst(size * size * 4);
    ASSERT_TRUE(plat::ResampleRgba(src.data(), 4, 4, dst.data(), size, size, &scratch));
    for (int i = 0; i < size * size; ++i) {
      // Half of the covered pixels are white, so the exact mean is 127.5 and either rounding is
      // accepted.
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
  // A target width of zero is refused.
  EXPECT_FALSE(plat::ResampleRgba(solid, 1, 1, big, 0, 3, &scratch));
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
  // Colours are weighted by alpha, so red counts 0 and blue 255, which leaves pure blue. A plain
  // average would give about (128, 0, 128).
  EXPECT_LE(Distance(PixelAt(d, 0, 0), 0, 0, 255), 2);
  // Alpha itself is averaged without weights: (0 + 255) / 2 = 127.5.
  EXPECT_NEAR(PixelAt(d, 0, 0)[3], 128, 1);
}

}  // namespace
