#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

TEST(TextFrames, Utf8OutsideTheBasicPlaneAndCapacity) {
  struct Case {
    Bytes bytes;
    std::u16string text;
  } cases[] = {
      {{'a', 0xF0, 0x9F, 0x98, 0x80, 'b'}, u"a\U0001F600b"},  // an emoji: a surrogate pair
      {{0xF4, 0x8F, 0xBF, 0xBF}, u"\U0010FFFF"},              // the last code point
      {{0xE2, 0x82, 0xAC}, u"\u20AC"},
      {{'a', 0xF4, 0x90, 0x80, 0x80, 'b'}, u"a"},  // beyond U+10FFFF ends the text
      {{'a', 0xF0, 0x8F, 0xBF, 0xBF, 'b'}, u"a"},  // an overlong form ends it too
      {{'a', 0xF8, 0x88, 0x80, 0x80, 'b'}, u"a"},  // so does a lead byte no sequence has
      {{'a', 0xF0, 0x9F, 0x98}, u"a"},             // a sequence cut by the end
  };
  for (const Case& c : cases) {
    Bytes z = c.bytes;
    z.push_back(0);
    char16_t out[16];
    EXPECT_EQ(DecodeUtf8(z.data(), out, 16), int(c.text.size())) << A(c.text);
    EXPECT_EQ(std::u16string(out), c.text);
  }
  // A pair is never cut in half by the capacity: with room for one more character the
  // text ends before the emoji.
  const uint8_t emoji[] = {'a', 'b', 0xF0, 0x9F, 0x98, 0x80, 0};
  char16_t out[8];
  EXPECT_EQ(DecodeUtf8(emoji, out, 4), 2);
  EXPECT_EQ(std::u16string(out), u"ab");
  EXPECT_EQ(DecodeUtf8(emoji, out, 5), 4);
  const uint8_t abc[] = {'a', 'b', 'c', 'd', 0};
  EXPECT_EQ(DecodeUtf8(abc, out, 3), 2);
  EXPECT_EQ(out[2], 0);
  // Through a title frame.
  EXPECT_EQ(Decode({3, 'H', 'i', 0xF0, 0x9F, 0x8E, 0xB5}), "Hi\xF0\x9F\x8E\xB5");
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

TEST(Id3v2, Version4FrameSizesAreSyncsafeWithPlainOnesStillRead) {
  // Version 2.4 frame sizes are syncsafe. Some older taggers wrote plain sizes into
  // 2.4 tags: a size with a top bit set in any byte is read plainly, and a tag whose
  // syncsafe reading runs off its frames while the plain reading walks them is read
  // plainly. Frames under 128 bytes read the same either way; 2.3 stays plain.
  TempRoot root;
  const Bytes title = Id3Frame(4, "TIT2", TextPayload(0, Str("Song")));
  const Bytes japanese = TextPayload(3, Cat({Str("\xE6\x9D\xB1\xE4\xBA\xAC"), Bytes(135, 'j')}));  // 142 bytes
  auto big = [](int major, const char* id, size_t n, bool plain) {
    return Id3Frame(major, id, TextPayload(0, Bytes(n - 1, 'b')), plain);
  };
  auto tail = [](int major, bool plain) {
    return Cat({Id3Frame(major, "TPE1", TextPayload(0, Str("Band")), plain),
                Id3Frame(major, "TALB", TextPayload(0, Str("Disc")), plain),
                Id3Frame(major, "TRCK", TextPayload(0, Str("4/9")), plain)});
  };
  struct Case {
    const char* name;
    Bytes tag;
    std::string artist;
  } cases[] = {
      // Syncsafe sizes: a 300-byte frame (00 00 02 2C) and a cover-sized one.
      {"syncsafe", Id3Tag(4, Cat({title, big(4, "TXXX", 300, false), tail(4, false)}), 64), "Band"},
      {"syncsafe-cover", Id3Tag(4, Cat({title, Id3Frame(4, "APIC", ApicPayload("image/jpeg", {}, FakeJpeg(185000, 1))),
                                        tail(4, false)})), "Band"},
      {"syncsafe-title", Id3Tag(4, Cat({Id3Frame(4, "TIT2", japanese), tail(4, false)})), "Band"},
      // Plain sizes: 200 (00 00 00 C8, a top bit set) and 300 (00 00 01 2C, which read
      // syncsafe is 172 and lands inside the frame), before more frames or the padding.
      {"plain-topbit", Id3Tag(4, Cat({title, big(4, "TXXX", 200, true), tail(4, true)})), "Band"},
      {"plain-walk", Id3Tag(4, Cat({title, big(4, "TXXX", 300, true), tail(4, true)})), "Band"},
      {"plain-cover", Id3Tag(4, Cat({title, tail(4, true),
                                     Id3Frame(4, "APIC", ApicPayload("image/jpeg", {}, FakeJpeg(185000, 2)), true)}), 100), "Band"},
      {"plain-last", Id3Tag(4, Cat({title, tail(4, true), big(4, "TXXX", 300, true)}), 30), "Band"},
      // 2.3 stays plain: a plain 300-byte frame reads; a syncsafe-written one ends the walk.
      {"v23-plain", Id3Tag(3, Cat({Id3Frame(3, "TIT2", TextPayload(0, Str("Song"))), big(3, "TXXX", 300, false),
                                   tail(3, false)})), "Band"},
      {"v23-syncsafe", Id3Tag(3, Cat({Id3Frame(3, "TIT2", TextPayload(0, Str("Song"))), big(4, "TXXX", 300, false),
                                      tail(3, false)})), ""},
  };
  for (const Case& c : cases) {
    bool ok = false;
    TagInfo info = ReadFile(root, std::string(c.name) + ".mp3", Cat({c.tag, CbrStream(2)}), &ok);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(A(info.title).substr(0, 6), std::string(c.name) == "syncsafe-title" ? "\xE6\x9D\xB1\xE4\xBA\xAC" : "Song")
        << c.name;
    EXPECT_EQ(A(info.artist), c.artist) << c.name;
    EXPECT_EQ(A(info.album), c.artist.empty() ? "" : "Disc") << c.name;
    EXPECT_EQ(info.track, c.artist.empty() ? 0 : 4) << c.name;
    WriteSeed(kSeedTarget, std::string("v24-") + c.name, Cat({c.tag, CbrStream(2)}));
  }
}

TEST(Id3v2, SizeCaps) {
  // A tag or picture beyond what a real file carries is not read whole: a sparse file
  // claiming a 200 MB tag falls back to its ID3v1 tag, and a 40 MB picture inside a
  // tag that is read is written as an empty file.
  TempRoot root;
  auto sparse = [&](const std::string& name, const Bytes& head, uint64_t size, const Bytes& end) {
    root.File(name, head);
    ASSERT_EQ(truncate(root.Host(name).c_str(), off_t(size - end.size())), 0);
    FILE* f = fopen(root.Host(name).c_str(), "ab");
    ASSERT_TRUE(f);
    fwrite(end.data(), 1, end.size(), f);
    fclose(f);
  };
  auto header = [](uint32_t size) {
    return Bytes{'I', 'D', '3', 3, 0, 0, uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F),
                 uint8_t((size >> 7) & 0x7F), uint8_t(size & 0x7F)};
  };
  const uint32_t hugeTag = 200u << 20;
  sparse("huge.mp3", Cat({header(hugeTag), Id3Frame(3, "TIT2", TextPayload(0, Str("v2")))}), 10 + hugeTag + 128,
         Id3v1("v1", "", "", ""));
  TagInfo info{};
  EXPECT_TRUE(ReadTags(u"\\huge.mp3", &info, true, nullptr));
  EXPECT_EQ(A(info.title), "v1");

  const uint32_t picture = 40u << 20, frame = picture + 14;
  Bytes apicHead = Str("APIC");  // the frame header, then the start of its payload
  PutBE(apicHead, frame, 4);
  PutBE(apicHead, 0, 2);
  const Bytes start{0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'g', 0, 3, 0, 0xFF, 0xD8, 0xFF, 0xE0};
  const Bytes titleFrame = Id3Frame(3, "TIT2", TextPayload(0, Str("big")));
  const uint32_t tagSize = uint32_t(titleFrame.size() + 10 + frame);
  sparse("bigpic.mp3", Cat({header(tagSize), titleFrame, apicHead, start}), 10 + tagSize + 417 * 2, CbrStream(2));
  root.File("pic.out", Bytes(10, 1));
  info = TagInfo{};
  EXPECT_TRUE(ReadTags(u"\\bigpic.mp3", &info, true, u"\\pic.out"));
  EXPECT_EQ(A(info.title), "big");
  EXPECT_TRUE(root.Read("pic.out").empty());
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
      // UTF-16 descriptions end with a two-byte terminator: a mark starting FF, or a
      // big-endian text holding FF, is no picture start. The picture of the fast and the
      // repair path is the same.
      {"utf16", ApicPayload("image/jpeg", {0xFF, 0xFE, 'c', 0}, jpeg, 1), true, jpeg},
      {"utf16-repair", ApicPayload("image/jpeg", {0xFF, 0xFE, 'c', 0, 0xFF, 0}, jpeg, 1), false, jpeg},
      {"utf16be", ApicPayload("image/jpeg", {0, 0xFF, 0x00, 'x'}, jpeg, 2), true, jpeg},
      {"utf16-empty", ApicPayload("image/jpeg", {}, jpeg, 1), false, jpeg},
      {"utf16-unended", Cat({{1}, Str("image/jpeg"), {0, 3, 0xFF, 0xFE, 'c', 0}}), true, {}},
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
