// The skin's README lists every picture with its size: the table must match the
// SVG sources and the PNG files the build renders from them, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>

#include "gfx/skin_load.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Size = std::pair<int, int>;

// The size in a PNG's header, or (-1, -1).
Size PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return {-1, -1};
  auto be = [&](size_t at) {
    return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
           int(uint8_t(bytes[at + 3]));
  };
  return {be(16), be(20)};
}

TEST(SkinReadme, EveryPictureIsListedWithTheSizeTheBuildRenders) {
  const std::string readme = Read(std::string(ORVANE_SOURCE_DIR) + "/skin/README.md");
  ASSERT_FALSE(readme.empty());
  std::map<std::string, Size> listed;
  const std::regex row(R"(\n\| ([a-z]+\.png) \| (\d+) x (\d+) \|)");
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row); it != std::sregex_iterator(); ++it)
    listed[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3])};

  // Every picture the program loads is listed.
  for (const SkinPicture& p : SkinPictures) EXPECT_EQ(listed.count(plat::ToUtf8(p.file)), 1u) << plat::ToUtf8(p.file);

  // Every source is listed, at the size of its root element, and rendered at it.
  const std::regex root(R"re(<svg[^>]* width="(\d+)" height="(\d+)")re");
  int sources = 0;
  for (const auto& entry : fs::directory_iterator(std::string(ORVANE_SOURCE_DIR) + "/skin")) {
    if (entry.path().extension() != ".svg") continue;
    ++sources;
    const std::string png = entry.path().stem().string() + ".png";
    SCOPED_TRACE(png);
    ASSERT_EQ(listed.count(png), 1u);
    const std::string svg = Read(entry.path().string());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, root));
    EXPECT_EQ(Size(std::stoi(m[1]), std::stoi(m[2])), listed[png]);
    EXPECT_EQ(PngSize(Read(BuildDir() + "/gfx/" + png)), listed[png]);
  }
  EXPECT_EQ(size_t(sources), listed.size());
}

}  // namespace
