#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "library/ansi_text.h"
#include "library/picture_extract.h"
#include "library/tags.h"
#include "tests/library/fixtures.h"

namespace {

std::string Decode(const Bytes& payload, bool* ok = nullptr, int capacity = kTagTextCapacity) {
  std::vector<char16_t> out(size_t(capacity), u'#');
  out[0] = u'?';
  out[1] = 0;
  bool r = DecodeTextFrame(payload.data(), uint32_t(payload.size()), out.data(), capacity);
  if (ok) *ok = r;
  return A(out.data());
}

TagInfo ReadFile(TempRoot& root, const std::string& name, const Bytes& bytes, bool* ok,
                 const char16_t* picture = nullptr, bool fast = true) {
  root.File(name, bytes);
  TagInfo info;
  std::memset(&info, 0, sizeof info);
  *ok = ReadTags(U("\\" + name).c_str(), &info, fast, picture);
  return info;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

const char* kSeedTarget = "fuzz_library_tags";

}  // namespace

TEST(TextFrames, Encodings) {
  struct Case {
    Bytes payload;
    bool ok;
    std::string text;
  } cases[] = {
      {{0, 'H', 'i'}, true, "Hi"},
      {{0, 'C', 'a', 'f', 0xE9}, true, "Caf\xC3\xA9"},            // Windows-1252
      {{0, 0x80, 'x'}, true, "\xE2\x82\xAC" "x"},                  // the euro sign
      {{0, 'a', 0, 'b'}, true, "a"},                                // stops at the zero byte
      {{1, 0xFE, 0xFF, 0x00, 0x41}, true, "A"},
      {{1, 0xFF, 0xFE, 0x41, 0x00}, true, "A"},
      {{2, 0xFF, 0xFE, 0x41, 0x00}, true, "A"},                     // the mark wins over the encoding
      {{7, 0xFE, 0xFF, 0x00, 0x42}, true, "B"},
      {{1, 0x41, 0x00}, false, "?"},                                // no mark: not understood, untouched
      {{9, 'x'}, false, "?"},
      {{2, 0x00, 0x41, 0x00, 0x42}, true, "AB"},
      {{2, 0x00, 0x41, 0x00}, true, "A"},                           // an odd byte is dropped
      {{3, 0x43, 0x61, 0x66, 0xC3, 0xA9}, true, "Caf\xC3\xA9"},
      {{3, 'a', 0x80, 'b'}, true, "a"},                             // a stray continuation ends the text
      {{3, 'a', 0xC3}, true, "a"},                                  // a sequence cut by the end
      {{3, 0xE2, 0x82, 0xAC}, true, "\xE2\x82\xAC"},
      {{3}, true, ""},
      {{2}, true, ""},
      {{1, 0xFF, 0xFE}, true, ""},
      {{0}, true, ""},
      {{}, false, "?"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(Decode(c.payload, &ok), c.text) << int(c.payload.empty() ? -1 : c.payload[0]);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(TextFrames, LongTextsStopAtTheCapacity) {
  for (uint8_t encoding : {0, 1, 2, 3}) {
    Bytes payload{encoding};
    if (encoding == 1) payload.insert(payload.end(), {0xFF, 0xFE});
    for (int i = 0; i < 600; ++i) {
      if (encoding == 1) payload.insert(payload.end(), {'x', 0});
      else if (encoding == 2) payload.insert(payload.end(), {0, 'x'});
      else payload.push_back('x');
    }
    EXPECT_EQ(Decode(payload).size(), 254u) << int(encoding);
  }
}

TEST(TextFrames, Utf8ThreeByteLeadsAndCapacity) {
  const uint8_t bytes[] = {0xF0, 0x9F, 0x98, 0x80, 0};  // a four-byte sequence read as three
  char16_t out[8];
  EXPECT_EQ(DecodeUtf8(bytes, out, 8), 1);
  EXPECT_EQ(out[0], char16_t(((0xF0 & 0x0F) << 12) | ((0x9F & 0x3F) << 6) | (0x98 & 0x3F)));
  const uint8_t abc[] = {'a', 'b', 'c', 'd', 0};
  EXPECT_EQ(DecodeUtf8(abc, out, 3), 2);
  EXPECT_EQ(out[2], 0);
}

TEST(AnsiFields, TrailingSpacesAndNumbers) {
  uint8_t field[30];
  char16_t out[31];
  std::memset(field, ' ', 30);
  AnsiFieldToWide(field, out);
  EXPECT_EQ(out[0], 0);
  std::memcpy(field, "Song", 4);
  AnsiFieldToWide(field, out);
  EXPECT_EQ(A(out), "Song");
  std::memset(field, 'z', 30);
  AnsiFieldToWide(field, out);
  EXPECT_EQ(A(out).size(), 30u);
  EXPECT_EQ(TextToInt(u"  12/3"), 12);
  EXPECT_EQ(TextToInt(u"x1"), 0);
  EXPECT_EQ(TextToInt(u"99999999999"), 0x7FFFFFFF);
  EXPECT_EQ(BytesToInt("1999"), 1999);
}

TEST(Id3v2, FramesOfEveryLayout) {
  TempRoot root;
  for (int major : {2, 3, 4}) {
    const bool v22 = major == 2;
    Bytes frames = Cat({Id3Frame(major, v22 ? "TT2" : "TIT2", TextPayload(0, Str("Old"))),
                        Id3Frame(major, v22 ? "TT2" : "TIT2", TextPayload(0, Str("Title"))),
                        Id3Frame(major, v22 ? "TP1" : "TPE1", TextPayload(3, Str("Art"))),
                        Id3Frame(major, v22 ? "TAL" : "TALB", TextPayload(1, {0xFF, 0xFE, 'L', 0, 'P', 0})),
                        Id3Frame(major, v22 ? "TRK" : "TRCK", TextPayload(0, Str("3/12"))),
                        Id3Frame(major, v22 ? "TXX" : "TXXX", TextPayload(0, Str("skip")))});
    Bytes file = Cat({Id3Tag(major, frames, 20), CbrStream(2)});
    bool ok = false;
    TagInfo info = ReadFile(root, "v" + std::to_string(major) + ".mp3", file, &ok);
    EXPECT_TRUE(ok) << major;
    EXPECT_EQ(A(info.title), "Title") << major;
    EXPECT_EQ(A(info.artist), "Art");
    EXPECT_EQ(A(info.album), "LP");
    EXPECT_EQ(info.track, 3);
    WriteSeed(kSeedTarget, "frames" + std::to_string(major), file);
  }
}

TEST(Id3v2, TrackNumbers) {
  TempRoot root;
  struct Case {
    std::string text;
    int track;
  } cases[] = {{"3/12", 3}, {"07", 7}, {"", 0}, {"abc", 0}, {" 5", 5}, {"/4", 0}};
  for (const Case& c : cases) {
    bool ok = false;
    TagInfo info = ReadFile(root, "t.mp3", Id3Tag(3, Id3Frame(3, "TRCK", TextPayload(0, Str(c.text)))), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.track, c.track) << c.text;
  }
}

TEST(Id3v2, PlainFrameSizesInVersion4) {
  // A 2.4 frame of 200 bytes whose size was written syncsafe (00 00 01 48) is read as
  // 0x148 = 328 bytes: past the tag, so the walk stops; a small frame reads the same.
  TempRoot root;
  Bytes small = Id3Frame(4, "TIT2", TextPayload(0, Str("short")));
  Bytes big = TextPayload(0, Bytes(199, 'b'));
  Bytes bigFrame = Id3Frame(4, "TPE1", big);
  bigFrame[4] = 0, bigFrame[5] = 0, bigFrame[6] = 0x01, bigFrame[7] = 0x48;
  bool ok = false;
  TagInfo info = ReadFile(root, "s.mp3", Id3Tag(4, Cat({small, bigFrame})), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(A(info.title), "short");
  EXPECT_EQ(info.artist[0], 0);
}

TEST(Id3v2, HostileHeadersAndFrames) {
  TempRoot root;
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok;
    const char* title;
  } cases[] = {
      // Version above 4: the ID3v1 tag is used instead.
      {"v5", Cat({Id3Tag(5, Id3Frame(3, "TIT2", TextPayload(0, Str("no")))), Id3v1("One", "", "", "")}), true, "One"},
      // Tag size far beyond the file (top bits of the size bytes set): not read, nothing huge allocated.
      {"huge", Cat({Str("ID3"), {3, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(30, 0)}), false, ""},
      {"short", Str("ID3\x03\x00"), false, ""},
      // Just under a megabyte declared, a few bytes there: the short read fails.
      {"mid", Cat({Str("ID3"), {3, 0, 0, 0x00, 0x3F, 0x7F, 0x7F}, Bytes(40, 0)}), false, ""},
      // A frame running past the tag ends the walk; what came before stays.
      {"past", Cat({Id3Tag(3, Cat({Id3Frame(3, "TIT2", TextPayload(0, Str("kept"))), Str("TPE1"), {0, 0, 9, 0, 0, 0}, Bytes(4, 'x')}))}), true, "kept"},
      // A zero frame size ends the walk (padding).
      {"zero", Id3Tag(3, Cat({Bytes(12, 0), Id3Frame(3, "TIT2", TextPayload(0, Str("late")))})), true, ""},
      // Too small to hold a frame: not a parsed tag.
      {"tiny", Cat({Id3Tag(3, Bytes(4, 0))}), false, ""},
      {"tiny22", Cat({Id3Tag(2, Bytes(4, 0))}), false, ""},
      // A tag without any frame we use still counts.
      {"none", Cat({Id3Tag(3, Id3Frame(3, "COMM", Bytes(8, 'c'))), Id3v1("v1", "", "", "")}), true, ""},
      {"empty", {}, false, ""},
  };
  for (const Case& c : cases) {
    bool ok = false;
    TagInfo info = ReadFile(root, std::string(c.name) + ".mp3", c.bytes, &ok);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(A(info.title), c.title) << c.name;
    WriteSeed(kSeedTarget, c.name, c.bytes);
  }
  TagInfo none{};
  EXPECT_FALSE(ReadTags(u"\\missing.mp3", &none, true, nullptr));
}

TEST(Id3v1, FieldsYearAndTrack) {
  TempRoot root;
  bool ok = false;
  TagInfo info = ReadFile(root, "a.mp3", Cat({CbrStream(1), Id3v1("Four", "Band", "Disc", "1999", 7)}), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(A(info.title), "Four");
  EXPECT_EQ(A(info.artist), "Band");
  EXPECT_EQ(A(info.album), "Disc");
  EXPECT_EQ(info.year, 1999);
  EXPECT_EQ(info.track, 7);
  info = ReadFile(root, "b.mp3", Id3v1("", "", "", "19x9"), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(info.year, 19);
  EXPECT_EQ(info.track, 0);  // byte 125 not zero: version 1.0, no track
  EXPECT_EQ(info.title[0], 0);
  info = ReadFile(root, "c.mp3", Bytes(100, 'T'), &ok);  // shorter than a tag
  EXPECT_FALSE(ok);
  info = ReadFile(root, "d.mp3", Bytes(300, 0), &ok);
  EXPECT_FALSE(ok);
  WriteSeed(kSeedTarget, "id3v1", Cat({CbrStream(1), Id3v1("Four", "Band", "Disc", "1999", 7)}));
}

TEST(TitleFromPath, NameWithoutExtension) {
  char16_t out[255];
  TitleFromPath(u"\\Music\\Song.mp3", out, 255);
  EXPECT_EQ(A(out), "Song");
  TitleFromPath(u"\\Song.mp3", out, 255);  // directly in the root
  EXPECT_EQ(A(out), "");
  TitleFromPath(u"\\M\\.mp3", out, 255);
  EXPECT_EQ(A(out), "");
  TitleFromPath(u"\\M\\ab", out, 255);
  EXPECT_EQ(A(out), "");
}

namespace {

Bytes ApicPayload(const std::string& mime, const Bytes& description, const Bytes& picture, uint8_t encoding = 0) {
  Bytes b{encoding};
  PutText(b, mime);
  b.push_back(0);
  b.push_back(3);  // front cover
  b.insert(b.end(), description.begin(), description.end());
  b.push_back(0);
  b.insert(b.end(), picture.begin(), picture.end());
  return b;
}

}  // namespace

TEST(Pictures, ApicPngJpegAndRepair) {
  TempRoot root;
  const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
  const Bytes unsync{0xFF, 0xD8, 0xFF, 0x00, 0xE0, 0x00, 0x10, 'J', 0xFF, 0x00, 0x00, 0xFF, 0xD9, 0xAA, 0xBB};
  const Bytes unsyncFixed{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 0xFF, 0x00, 0xFF, 0xD9};
  const Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
  struct Case {
    const char* name;
    Bytes payload;
    bool fast;
    Bytes expect;
  } cases[] = {
      {"jpeg", ApicPayload("image/jpeg", Str("cover"), jpeg), false, jpeg},
      {"png", ApicPayload("image/png", {}, png), false, png},
      {"unsync", ApicPayload("image/jpeg", {}, unsync), false, unsyncFixed},
      {"unsync-fast", ApicPayload("image/jpeg", {}, unsync), true, unsync},
      // A UTF-16 description with a mark starting FF: the picture is cut there.
      {"utf16", ApicPayload("image/jpeg", {0xFF, 0xFE, 'c', 0}, jpeg, 1), true,
       Cat({{0xFF, 0xFE, 'c', 0, 0}, jpeg})},
      {"noslash", ApicPayload("imagejpeg", {}, jpeg), true, {}},
      {"nostart", ApicPayload("image/jpeg", {}, {1, 2, 3, 4}), true, {}},
      {"slashatend", Bytes{0, 'a', 'b', 'c', '/', 'p', 'n'}, true, {}},
  };
  for (const Case& c : cases) {
    Bytes tag = Id3Tag(3, Cat({Id3Frame(3, "TIT2", TextPayload(0, Str("t"))), Id3Frame(3, "APIC", c.payload)}));
    bool ok = false;
    TagInfo info = ReadFile(root, std::string(c.name) + ".mp3", Cat({tag, CbrStream(1)}), &ok, u"\\pic.out", c.fast);
    EXPECT_TRUE(ok);
    EXPECT_EQ(A(info.title), "t");
    EXPECT_EQ(root.Read("pic.out"), c.expect) << c.name;
    WriteSeed(kSeedTarget, std::string("apic-") + c.name, Cat({tag, CbrStream(1)}));
  }
  // No picture path: nothing written.
  unlink(root.Host("pic.out").c_str());
  bool ok = false;
  ReadFile(root, "p.mp3", Id3Tag(3, Id3Frame(3, "APIC", ApicPayload("image/png", {}, png))), &ok, u"");
  EXPECT_TRUE(ok);
  EXPECT_NE(access(root.Host("pic.out").c_str(), F_OK), 0);
}

TEST(Pictures, PicOfVersion22AndRepairEnd) {
  TempRoot root;
  Bytes pic{0, 'J', 'P', 'G', 3, 'd', 0, 0xFF, 0xD8, 0xFF, 0x00, 0xE0, 0xFF, 0xD9};
  bool ok = false;
  ReadFile(root, "p22.mp3", Id3Tag(2, Id3Frame(2, "PIC", pic)), &ok, u"\\pic22", false);
  EXPECT_TRUE(ok);
  EXPECT_EQ(root.Read("pic22"), (Bytes{0xFF, 0xD8, 0xFF, 0x00, 0xE0, 0xFF, 0xD9}));  // never repaired
  ReadFile(root, "p22b.mp3", Id3Tag(2, Id3Frame(2, "PIC", Bytes{0, 'P', 'N', 'G', 1, 2, 3})), &ok, u"\\pic22b");
  EXPECT_TRUE(root.Read("pic22b").empty());
  EXPECT_EQ(access(root.Host("pic22b").c_str(), F_OK), 0);
  WriteSeed(kSeedTarget, "pic22", Id3Tag(2, Id3Frame(2, "PIC", pic)));
  // FF 00 D9: the 00 is dropped and the D9 does not end the picture.
  const Bytes in{0xFF, 0x00, 0xD9, 0x01, 0xFF, 0xD9, 0x02};
  Bytes out(in.size());
  out.resize(RepairUnsynchronisedJpeg(in.data(), in.size(), out.data()));
  EXPECT_EQ(out, (Bytes{0xFF, 0xD9, 0x01, 0xFF, 0xD9}));
}

TEST(Pictures, NeverThroughASymlink) {
  TempRoot root;
  root.File("victim", Str("precious"));
  ASSERT_EQ(symlink(root.Host("victim").c_str(), root.Host("link.jpg").c_str()), 0);
  Bytes tag = Id3Tag(3, Id3Frame(3, "APIC", ApicPayload("image/jpeg", {}, {0xFF, 0xD8, 0xFF, 0xE0, 1})));
  bool ok = false;
  ReadFile(root, "s.mp3", tag, &ok, u"\\link.jpg");
  EXPECT_TRUE(ok);
  EXPECT_EQ(root.Read("victim"), Str("precious"));
  // An existing regular file is truncated and rewritten.
  root.File("old.jpg", Bytes(50, 7));
  ReadFile(root, "s.mp3", tag, &ok, u"\\old.jpg");
  EXPECT_EQ(root.Read("old.jpg"), (Bytes{0xFF, 0xD8, 0xFF, 0xE0, 1}));
}
