// The demo's ID3v2 writer: sizes as each version stores them, the text encodings
// it picks, read back by the program's own frame walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/demo_id3.h"
#include "library/tags.h"
#include "tests/demo/demo_fixture.h"

namespace {

// Builds tags in memory and checks them first as bytes, then as text. FrameBytes skips the
// ten-byte tag header and moves from frame to frame by the stored sizes, decoding them with
// Syncsafe for version 4, so finding a later frame also tests the sizes before it. The last test
// takes the same tags through WalkId3v2Frames to see that the text survives.
uint32_t Syncsafe(const uint8_t* b) { return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]; }

// The bytes of the first frame with the id, header included; empty when absent.
std::vector<uint8_t> FrameBytes(const std::vector<uint8_t>& tag, const char* id, int version) {
  for (size_t at = 10; at + 10 <= tag.size();) {
    const uint8_t* h = tag.data() + at;
    // A zero byte where an id should start is padding, so there are no more frames.
    if (h[0] == 0) break;
    // Version 4 keeps seven bits in each byte, so 0, 0, 1, 0x49 is 128 + 73 = 201; version 3 is
    // plain big-endian.
    const uint32_t size = version == 4 ? Syncsafe(h + 4) : (h[4] << 24 | h[5] << 16 | h[6] << 8 | h[7]);
    // A size that runs past the tag ends the search as if the frame were absent, which keeps the
    // copy below inside the buffer.
    if (at + 10 + size > tag.size()) break;
    if (std::string(reinterpret_cast<const char*>(h), 4) == id) return {h, h + 10 + size};
    at += 10 + size;
  }
  return {};
}

TEST(DemoId3, SizesAreSyncsafeWhereTheVersionSaysSo) {
  DemoTagFields fields;
  fields.title = std::string(200, 'a');  // a frame of 201 bytes: the two forms differ
  fields.artist = "Aurora Lane";
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> tag = DemoId3Tag(fields, version, 100);
    ASSERT_GT(tag.size(), 10u);
    EXPECT_EQ(version, tag[3]);
    EXPECT_EQ(tag.size() - 10, Syncsafe(tag.data() + 6)) << "the tag size is syncsafe in both";
    for (int i = 6; i < 10; ++i) EXPECT_EQ(0, tag[i] & 0x80);
    const std::vector<uint8_t> title = FrameBytes(tag, "TIT2", version);
    // Ten header bytes, one encoding byte and 200 letters.
    ASSERT_EQ(211u, title.size());
    const std::vector<uint8_t> size(title.begin() + 4, title.begin() + 8);
    const std::vector<uint8_t> expected = version == 4 ? std::vector<uint8_t>{0, 0, 1, 0x49}   // syncsafe 201
                                                       : std::vector<uint8_t>{0, 0, 0, 0xC9};  // plain 201
    EXPECT_EQ(expected, size);
    // "Aurora Lane" is 11 letters, and the encoding byte makes 12.
    EXPECT_EQ(10u + 12u, FrameBytes(tag, "TPE1", version).size()) << "the next frame is where the size says";
    EXPECT_EQ(0, tag.back()) << "padding";
  }
  EXPECT_TRUE(DemoId3Tag(fields, 2, 0).empty());
}

TEST(DemoId3, TextsInTheEncodingTheyNeedReadBack) {
  struct Case {
    const char* text;
    int version;
    std::vector<uint8_t> payloadStart;
  };
  const Case cases[] = {
      {"Café", 3, {0, 'C', 'a', 'f', 0xE9}},           // ISO-8859-1
      {"Café", 4, {0, 'C', 'a', 'f', 0xE9}},
      {"Нева", 3, {1, 0xFF, 0xFE, 0x1D, 0x04}},       // UTF-16 with its mark in 2.3
      {"夜明けの街", 4, {3, 0xE5, 0xA4, 0x9C}},        // UTF-8 in 2.4
      {"Œuvre", 3, {1, 0xFF, 0xFE, 0x52, 0x01}},      // outside ISO-8859-1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " v2." + std::to_string(c.version));
    DemoTagFields fields;
    fields.title = c.text;
    fields.track = 3;
    fields.trackCount = 12;
    const std::vector<uint8_t> tag = DemoId3Tag(fields, c.version, 16);
    const std::vector<uint8_t> frame = FrameBytes(tag, "TIT2", c.version);
    // Must stop the test when it fails, because the next line takes that many bytes from the
    // frame.
    ASSERT_GE(frame.size(), 10 + c.payloadStart.size());
    EXPECT_EQ(c.payloadStart, std::vector<uint8_t>(frame.begin() + 10, frame.begin() + 10 + c.payloadStart.size()));
    TagInfo info{};
    ASSERT_TRUE(WalkId3v2Frames(tag.data(), tag.size(), &info, true, nullptr));
    EXPECT_EQ(c.text, Utf8(info.title));
    EXPECT_EQ(3, info.track) << "3/12";
  }
}

}  // namespace
