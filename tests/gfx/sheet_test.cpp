// The skin sheet of orvane-inspect: every picture listed as loaded, and a PNG
// of the size it announces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

// PNG stores its numbers with the highest byte first. The caller must make sure that four bytes
// exist from the given position.
uint32_t BigEndian32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(SkinSheet, ListsEveryPictureAndWritesTheSheet) {
  const std::string out = "/tmp/orvane-skin-sheet-" + std::to_string(getpid()) + ".png";
  const std::string command = BuildDir() + "/orvane-inspect skin --out " + out;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The output is read to its end before closing, so the child cannot block on a full pipe, and
  // the status tells how it ended.
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << output;

  int pictures = 0, loaded = 0;
  size_t pos = 0;
  // Each picture has its own line. The search for the loaded flag stops at the line's end, so a
  // picture that failed cannot borrow the flag of the next one.
  while ((pos = output.find("{\"file\"", pos)) != std::string::npos) {
    ++pictures;
    const size_t end = output.find('\n', pos);
    if (output.substr(pos, end - pos).find("\"loaded\": true") != std::string::npos) ++loaded;
    pos = end;
  }
  EXPECT_EQ(pictures, 29);
  EXPECT_EQ(loaded, 29);
  ASSERT_NE(output.find("\"sheet\""), std::string::npos) << output;
  EXPECT_NE(output.find("\"ok\": true"), std::string::npos) << output;

  std::ifstream file(out, std::ios::binary);
  ASSERT_TRUE(file.good());
  std::vector<unsigned char> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The signature, the chunk's length and type, and the width and height fill the first 24 bytes,
  // so the reads at 12, 16 and 20 stay inside.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), 1040u);
  const std::string heightText = "\"height\": " + std::to_string(BigEndian32(png, 20));
  EXPECT_NE(output.find(heightText), std::string::npos) << heightText;
  // Two 480 x 640 screens stand below the pictures.
  EXPECT_GT(BigEndian32(png, 20), 640u + 480u);
  std::remove(out.c_str());
}

}  // namespace
