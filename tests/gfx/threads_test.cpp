// Decoders are made per decode and per Surface: threads decoding at the same time
// (the window thread and the cover loader) never see each other's pictures.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gfx/display.h"
#include "gfx/image_load.h"
#include "gfx/surface.h"
#include "tests/gfx/image_fixtures.h"

TEST(ImageThreads, ConcurrentDecodesKeepTheirOwnPictures) {
  Display display{};
  display.redShift = 11;
  display.greenLoss = 2;
  // One picture per thread, each a different format and size.
  const std::vector<Bytes> pictures = {MakeJpeg(Gradient(300, 200)), MakePng(Quadrants(120, 90)),
                                       MakeBmp(Gradient(64, 48), 24, false), MakeJpeg(Quadrants(200, 300))};
  std::vector<std::vector<uint16_t>> expected(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    SurfaceHandle s;
    ASSERT_TRUE(LoadImageBytes(s, display, pictures[i].data(), pictures[i].size(), FitBox, 100, 100));
    expected[i].assign(s.pixels, s.pixels + static_cast<size_t>(s.width) * s.height);
  }
  std::vector<int> mismatches(pictures.size(), 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < pictures.size(); ++i)
    threads.emplace_back([&, i] {
      SurfaceHandle s;
      for (int round = 0; round < 15; ++round) {
        const bool ok = LoadImageBytes(s, display, pictures[i].data(), pictures[i].size(), FitBox, 100, 100);
        if (!ok || static_cast<size_t>(s.width) * s.height != expected[i].size() ||
            !std::equal(expected[i].begin(), expected[i].end(), s.pixels))
          ++mismatches[i];
      }
    });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(mismatches[i], 0) << "picture " << i;
}
