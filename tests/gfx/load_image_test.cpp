// LoadImage: fitting, packing into the display's format, the alpha plane, the
// back-buffer snapshot, missing and damaged files, reuse of the decoder and planes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "gfx/display.h"
#include "gfx/image_load.h"
#include "gfx/surface.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/gfx/image_fixtures.h"

namespace {

// Writes small generated pictures to disk or keeps them in memory, loads them, and checks the
// resulting sizes, packed pixels and alpha values against exact numbers. The file-based tests
// share a fixture that points the platform's device root at a temporary folder, so a picture has
// to be written there before its device path can be loaded. The display here carries format fields
// alone: its back buffer stays null and its sizes zero, which is enough for packing. Its two
// formats differ in green, which has six bits in 565 (loss 2) and five in 555 (loss 3).
Display FormatOnly(bool rgb565) {
  Display d{};
  d.spreadShift = rgb565 ? 16 : 15;
  d.redShift = rgb565 ? 11 : 10;
  d.greenLoss = rgb565 ? 2 : 3;
  d.spreadMask = rgb565 ? 0x07E0F81Fu : 0x01F07C1Fu;
  d.formatFlag = rgb565 ? FormatFlag565 : FormatFlag555;
  return d;
}

struct SurfaceHolder {
  SurfaceHandle s;
};

// A device root in a temporary folder, so that the tests read real files.
class LoadImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test programs that run at the same time out
    // of each other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("orvane-images-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
    // The old root must be read before the next line replaces it, because TearDown puts it back
    // for whatever runs later in this process.
    previous_ = plat::FilesDeviceRoot();
    plat::FilesSetDeviceRoot(root_.string());
  }
  void TearDown() override {
    plat::FilesSetDeviceRoot(previous_);
    // With an error code, remove_all reports a failed deletion here instead of throwing, so a
    // leftover folder does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // Returns the path as the loader expects it, a backslash followed by the name, relative to the
  // device root rather than to the host's file system. A failed write is recorded but does not
  // stop the test, so the load that follows would fail as well.
  std::u16string Put(const std::string& name, const Bytes& bytes) {
    EXPECT_TRUE(WriteBytes((root_ / name).string(), bytes));
    return u"\\" + plat::FromUtf8(name);
  }
  std::filesystem::path root_;
  std::string previous_;
};

TEST(FitSize, KeepsTheAspectRatio) {
  struct Case {
    int32_t bw, bh, w, h, ew, eh;
  } cases[] = {
      {184, 184, 500, 400, 184, 147}, {184, 184, 300, 600, 92, 184}, {184, 184, 100, 100, 184, 184},
      {324, 324, 1000, 1000, 324, 324}, {66, 66, 1000, 1000, 66, 66}, {200, 100, 50, 50, 100, 100},
      {184, 184, 3, 2, 184, 123},  // 122.67 rounds to nearest
  };
  for (const Case& c : cases) {
    // FitSize takes the picture's size by reference and overwrites it with the fitted size, so it
    // gets copies and the case keeps its input. It also returns the fitted height. For 500x400 in
    // a 184 box the width fills the box and the height is 400 * 184 / 500 = 147.2, giving 147.
    int32_t w = c.w, h = c.h;
    EXPECT_EQ(FitSize(c.bw, c.bh, w, h), c.eh) << c.w << "x" << c.h;
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
}

TEST(PackPixel, FollowsTheDisplayFormat) {
  const Display d565 = FormatOnly(true), d555 = FormatOnly(false);
  EXPECT_EQ(PackPixel(d555, 0, 255, 0), 0x03E0);
  EXPECT_EQ(PackPixel(d565, 0, 255, 0), 0x07E0);
  // 230 keeps its top five bits as 28 and its top six as 57, so the word is 28 << 11 | 57 << 5 |
  // 28 = 0xE73C.
  EXPECT_EQ(PackPixel(d565, 230, 230, 230), 0xE73C);
  EXPECT_EQ(PackPixel(d565, 255, 255, 255), 0xFFFF);
  EXPECT_EQ(PackPixel(d555, 255, 255, 255), 0x7FFF);
  EXPECT_EQ(PackPixel(d555, 255, 0, 0), 0x7C00);
}

// The factors run from 0 to 32, not 31, so that full opacity has a value of its own. The expected
// values agree with (a + 1) >> 3: 6 gives 7 >> 3 = 0, 254 gives 255 >> 3 = 31, and 255 gives 256
// >> 3 = 32.
TEST(AlphaFromByte, RoundsUpOnlyAtTheTop) {
  const struct {
    uint32_t a;
    uint8_t expected;
  } cases[] = {{0, 0}, {6, 0}, {7, 1}, {128, 16}, {247, 31}, {254, 31}, {255, 32}};
  for (const auto& c : cases) EXPECT_EQ(AlphaFromByte(c.a), c.expected) << c.a;
}

TEST_F(LoadImageFiles, JpegFittedIntoABox) {
  const std::u16string path = Put("cover.jpg", MakeJpeg(Quadrants(500, 400)));
  const Display display = FormatOnly(true);
  SurfaceHolder h;
  ASSERT_TRUE(LoadImage(h.s, display, path.c_str(), FitBox, 184, 184));
  EXPECT_EQ(h.s.width, 184);
  EXPECT_EQ(h.s.height, 147);
  EXPECT_EQ(h.s.alphaSize, 0u);
  // The quadrant colours arrive packed as RGB565 (JPEG may shift a channel by a step).
  auto near = [](uint16_t got, uint16_t want) {
    // The 16-bit values are promoted to int, so a difference may go negative before abs. Green may
    // differ by 2 because its six-bit steps are half the size of the five-bit ones.
    return std::abs((got >> 11) - (want >> 11)) <= 1 && std::abs(((got >> 5) & 63) - ((want >> 5) & 63)) <= 2 &&
           std::abs((got & 31) - (want & 31)) <= 1;
  };
  // The four samples lie well inside their quadrants, whose borders fall near column 92 and row
  // 73, so blending along the edges cannot affect them.
  EXPECT_TRUE(near(h.s.pixels[20 * 184 + 20], 0xF800));
  EXPECT_TRUE(near(h.s.pixels[20 * 184 + 160], 0x07E0));
  EXPECT_TRUE(near(h.s.pixels[130 * 184 + 20], 0x001F));
  EXPECT_TRUE(near(h.s.pixels[130 * 184 + 160], 0xFFFF));
}

TEST_F(LoadImageFiles, NativeSizeAndEnlarging) {
  const std::u16string path = Put("small.jpg", MakeJpeg(Quadrants(100, 60)));
  const Display display = FormatOnly(false);
  SurfaceHolder h;
  ASSERT_TRUE(LoadImage(h.s, display, path.c_str(), FitNative, 0, 0));
  EXPECT_EQ(h.s.width, 100);
  EXPECT_EQ(h.s.height, 60);
  ASSERT_TRUE(LoadImage(h.s, display, path.c_str(), FitBox, 184, 184));
  EXPECT_EQ(h.s.width, 184);
  // Enlarging keeps the ratio too: 60 * 184 / 100 = 110.4, rounded to 110.
  EXPECT_EQ(h.s.height, 110);
}

TEST_F(LoadImageFiles, PngAlphaBecomesTheAlphaPlane) {
  Rgba p = Quadrants(8, 4);
  p.At(0, 0)[3] = 0;
  p.At(1, 0)[3] = 6;
  p.At(2, 0)[3] = 7;
  p.At(3, 0)[3] = 254;
  const std::u16string path = Put("skin.png", MakePng(p));
  const Display display = FormatOnly(true);
  SurfaceHolder h;
  ASSERT_TRUE(LoadImage(h.s, display, path.c_str(), FitNative, 0, 0));
  ASSERT_EQ(h.s.width, 8);
  ASSERT_EQ(h.s.height, 4);
  ASSERT_EQ(h.s.alphaSize, 32u);
  EXPECT_EQ(h.s.alpha[0], 0);   // transparent
  EXPECT_EQ(h.s.alpha[1], 0);
  EXPECT_EQ(h.s.alpha[2], 1);
  EXPECT_EQ(h.s.alpha[3], 31);
  EXPECT_EQ(h.s.alpha[4], 32);  // opaque
  EXPECT_EQ(h.s.alpha[31], 32);
  EXPECT_EQ(h.s.pixels[4], 0x07E0);  // green quadrant, exact in a PNG
}

TEST_F(LoadImageFiles, FormatComesFromTheBytesNotTheName) {
  // The scratch pictures are called .bmp whatever they hold.
  const Display display = FormatOnly(true);
  SurfaceHolder h;
  const std::u16string jpeg = Put("orvane.bmp", MakeJpeg(Quadrants(40, 20)));
  ASSERT_TRUE(LoadImage(h.s, display, jpeg.c_str(), FitNative, 0, 0));
  EXPECT_EQ(h.s.width, 40);
  const std::u16string png = Put("orvaneaf.bmp", MakePng(Quadrants(10, 30)));
  ASSERT_TRUE(LoadImage(h.s, display, png.c_str(), FitNative, 0, 0));
  EXPECT_EQ(h.s.height, 30);
  const std::u16string bmp = Put("folder.jpg", MakeBmp(Quadrants(6, 6), 24, true));
  ASSERT_TRUE(LoadImage(h.s, display, bmp.c_str(), FitNative, 0, 0));
  // Red is the top left quadrant; rows stored upside down would put blue here.
  EXPECT_EQ(h.s.pixels[0], 0xF800);
}

TEST_F(LoadImageFiles, FailuresLeaveAnEmptySurface) {
  const Display display = FormatOnly(true);
  SurfaceHolder h;
  const std::u16string good = Put("good.png", MakePng(Quadrants(16, 16)));
  const Bytes jpeg = MakeJpeg(Gradient(64, 64));
  const std::u16string truncated = Put("truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  const std::u16string text = Put("notes.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
  const std::u16string empty = Put("empty.png", Bytes{});
  for (const std::u16string& bad : {std::u16string(u"\\missing.png"), truncated, text, empty}) {
    // Reloading a good picture on every pass gives the surface a size and an alpha plane, so the
    // zeros checked below must come from the failed load.
    ASSERT_TRUE(LoadImage(h.s, display, good.c_str(), FitNative, 0, 0));
    ASSERT_GT(h.s.alphaSize, 0u);
    EXPECT_FALSE(LoadImage(h.s, display, bad.c_str(), FitBox, 184, 184));
    EXPECT_EQ(h.s.width, 0);
    EXPECT_EQ(h.s.height, 0);
    EXPECT_EQ(h.s.alphaSize, 0u);
  }
  // A box that leaves no pixels fails rather than making a zero-sized picture.
  const std::u16string strip = Put("strip.png", MakePng(Quadrants(1000, 2)));
  // The height would be 2 * 100 / 1000 = 0.2, which rounds to 0.
  EXPECT_FALSE(LoadImage(h.s, display, strip.c_str(), FitBox, 100, 100));
  EXPECT_EQ(h.s.width, 0);
}

TEST_F(LoadImageFiles, ReloadingReusesTheDecoderAndThePlanes) {
  const Display display = FormatOnly(true);
  SurfaceHolder h;
  const std::u16string big = Put("big.png", MakePng(Quadrants(64, 64)));
  const std::u16string small = Put("small.png", MakePng(Quadrants(16, 16)));
  ASSERT_TRUE(LoadImage(h.s, display, big.c_str(), FitNative, 0, 0));
  void* decoder = h.s.imagingFactory;
  ASSERT_NE(decoder, nullptr);
  uint16_t* pixels = h.s.pixels;
  uint8_t* alpha = h.s.alpha;
  // The smaller picture in between must neither free nor shrink the planes, or the second large
  // load could get different addresses.
  ASSERT_TRUE(LoadImage(h.s, display, small.c_str(), FitNative, 0, 0));
  ASSERT_TRUE(LoadImage(h.s, display, big.c_str(), FitNative, 0, 0));
  EXPECT_EQ(h.s.imagingFactory, decoder);
  EXPECT_EQ(h.s.pixels, pixels);
  EXPECT_EQ(h.s.alpha, alpha);
  // The capacity counts bytes, two for each pixel.
  EXPECT_EQ(h.s.pixelCapacity, 64u * 64 * 2);
}

TEST(LoadImageSnapshot, CopiesTheWholeBackBuffer) {
  Display display = FormatOnly(true);
  std::vector<uint16_t> back(6 * 4);
  // Every pixel gets a different value, at most 23007, so a shifted or turned copy cannot compare
  // equal.
  for (size_t i = 0; i < back.size(); ++i) back[i] = static_cast<uint16_t>(i * 1000 + 7);
  display.backBuffer = back.data();
  display.physicalWidth = 6;
  display.physicalHeight = 4;
  display.width = 4;  // turned: the snapshot keeps the physical layout
  display.height = 6;
  SurfaceHolder h;
  // A null path selects the snapshot of the back buffer instead of a file.
  ASSERT_TRUE(LoadImage(h.s, display, nullptr, FitNative, 0, 0));
  EXPECT_EQ(h.s.width, 6);
  EXPECT_EQ(h.s.height, 4);
  EXPECT_EQ(h.s.alphaSize, 0u);
  EXPECT_EQ(std::memcmp(h.s.pixels, back.data(), back.size() * 2), 0);
  // This display has no back buffer, so the snapshot fails and must also clear the size left by
  // the successful one.
  Display none = FormatOnly(true);
  EXPECT_FALSE(LoadImage(h.s, none, nullptr, FitNative, 0, 0));
  EXPECT_EQ(h.s.width, 0);
}

TEST(LoadImageBytes, DecodesFromMemory) {
  const Display display = FormatOnly(true);
  SurfaceHolder h;
  const Bytes bmp = MakeBmp(Quadrants(10, 10), 8, false);
  ASSERT_TRUE(LoadImageBytes(h.s, display, bmp.data(), bmp.size(), FitBox, 5, 5));
  EXPECT_EQ(h.s.width, 5);
  EXPECT_EQ(h.s.height, 5);
  EXPECT_EQ(h.s.pixels[0], 0xF800);
}

}  // namespace
