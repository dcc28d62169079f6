// The demo covers decode with the program's picture decoder at the sizes of their
// kind, differ from album to album, and carry their titles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "demo/demo_catalog.h"
#include "demo/demo_cover.h"
#include "demo/demo_picture.h"
#include "library/cover_art.h"
#include "library/tags.h"
#include "platform/image.h"
#include "tests/demo/demo_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

bool Decode(const std::string& bytes, plat::DecodedImage* image) {
  return plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, 0, image);
}

struct Look {
  double r = 0, g = 0, b = 0;  // mean colour
  double spread = 0;           // standard deviation of the luminance
};

Look LookOf(const plat::DecodedImage& image) {
  Look look;
  const size_t n = static_cast<size_t>(image.width) * image.height;
  double sum = 0, squares = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &image.rgba[4 * i];
    look.r += p[0];
    look.g += p[1];
    look.b += p[2];
    const double y = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    sum += y;
    squares += y * y;
  }
  look.r /= n;
  look.g /= n;
  look.b /= n;
  look.spread = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
  return look;
}

TEST(DemoPictures, EveryPictureFileDecodesAtTheSizeOfItsKind) {
  const GeneratedDemo& demo = Demo();
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(demo.library)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || entry.path().extension() != ".jpg") continue;
    SCOPED_TRACE(entry.path().string());
    plat::DecodedImage image;
    ASSERT_TRUE(Decode(ReadHostFile(entry.path().string()), &image));
    const int side = name.find("_Large") != std::string::npos   ? kDemoAlbumArtLargeSize
                     : name.find("_Small") != std::string::npos ? kDemoAlbumArtSmallSize
                                                                : kDemoFolderCoverSize;
    EXPECT_EQ(side, image.width);
    EXPECT_EQ(side, image.height);
    EXPECT_GT(LookOf(image).spread, 12.0) << "not a flat picture";
    ++files;
  }
  EXPECT_EQ(10, files);
}

// The cover each album shows (its file, or the picture in its first track's tag,
// extracted with and without the unsynchronisation repair) decodes, and no two
// albums look alike.
TEST(DemoPictures, EachAlbumsCoverDecodesAndLooksDifferent) {
  const GeneratedDemo& demo = Demo();
  std::vector<std::pair<std::string, Look>> looks;
  for (const DemoAlbum& album : DemoAlbums()) {
    SCOPED_TRACE(album.folder);
    if (album.cover == DemoCoverFiles::None) continue;
    std::u16string cover;
    std::vector<std::string> pictures;
    if (ScanFolderCovers(DemoDevicePath(album.folder), &cover)) {
      pictures.push_back(ReadHostFile(plat::DeviceToHost(cover.c_str())));
    } else {
      const std::u16string track = DemoDevicePath(std::string(album.folder) + "/" + DemoTrackFileName(album.tracks[0]));
      for (bool fast : {true, false}) {
        TagInfo info{};
        fs::remove(demo.root + "/picture.bin");
        ASSERT_TRUE(ReadTags(track.c_str(), &info, fast, u"\\picture.bin"));
        pictures.push_back(ReadHostFile(demo.root + "/picture.bin"));
      }
    }
    for (const std::string& bytes : pictures) {
      plat::DecodedImage image;
      ASSERT_TRUE(Decode(bytes, &image));
      EXPECT_EQ(image.width, image.height);
      EXPECT_GE(image.width, kDemoAlbumArtSmallSize);
      looks.emplace_back(album.folder, LookOf(image));
    }
  }
  ASSERT_EQ(14u, looks.size());  // 8 albums with files, 3 with a picture in the tags read twice
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j) {
      if (looks[i].first == looks[j].first) continue;
      const Look& a = looks[i].second;
      const Look& b = looks[j].second;
      EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 15.0)
          << looks[i].first << " and " << looks[j].first << " look alike";
    }
}

// The title and artist are drawn: a cover with them differs from the same cover
// without, below the shapes, also for the Cyrillic and Japanese titles.
TEST(DemoPictures, CoversCarryTheirTitles) {
  const DemoCoverStyle style{0x3B2657, 0x0E0A1A, 0xE8A87C, DemoShape::Rings};
  DemoImage bare;
  ASSERT_TRUE(DemoDrawCover(style, "", "", 200, &bare));
  for (const char* title : {"Morning Tide", "Белые ночи", "夜明けの街"}) {
    SCOPED_TRACE(title);
    DemoImage titled;
    ASSERT_TRUE(DemoDrawCover(style, title, "Aurora Lane", 200, &titled));
    int changedBelow = 0, changedAbove = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const size_t i = (static_cast<size_t>(y) * 200 + x) * 3;
        const int d = std::abs(titled.rgb[i] - bare.rgb[i]) + std::abs(titled.rgb[i + 1] - bare.rgb[i + 1]) +
                      std::abs(titled.rgb[i + 2] - bare.rgb[i + 2]);
        if (d > 60) (y >= 120 ? changedBelow : changedAbove)++;
      }
    EXPECT_GT(changedBelow, 300) << "the letters";
    EXPECT_EQ(0, changedAbove) << "the text stays in the lower part";
  }
  DemoImage tiny;
  EXPECT_FALSE(DemoDrawCover(style, "x", "", 8, &tiny));
}

}  // namespace
