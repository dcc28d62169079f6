// The bytes of orvane1.tag and orvane2.tag, how they read back (also when hostile),
// and that a file that cannot be written changes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "library/album_cache_files.h"
#include "tests/library/cover_world.h"

namespace {

// Checks the two small binary files kept in an album's folder, first as bytes in memory and then
// as files on disk. The encoders' output is compared with bytes written out by hand and fed back
// to the parsers, which also get cut, odd and overlong input. The last three tests go through the
// folder functions into a temporary root and look at what is left there. Many of the byte strings
// checked on the way are also passed to WriteSeed under kSeedTarget.
const char* kSeedTarget = "fuzz_library_cache";

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// Gives the characters low byte first, with neither a length byte nor a terminating zero; the
// expected records have to add both themselves.
Bytes Utf16(const std::u16string& text) {
  Bytes b;
  for (char16_t c : text) PutLE(b, c, 2);
  return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Row i gets position i + 1, the title "Track i+1" and 100 + i seconds, so a row read back in the
// wrong place shows in all three fields.
std::vector<TrackListRow> Rows(int count) {
  std::vector<TrackListRow> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows[size_t(i)].position = i + 1;
    const std::u16string title = u"Track " + U(std::to_string(i + 1));
    // Copies no terminating zero, so the title ends properly only because the vector starts its
    // rows zeroed.
    std::copy(title.begin(), title.end(), rows[size_t(i)].title);
    rows[size_t(i)].seconds = uint32_t(100 + i);
  }
  return rows;
}

}  // namespace

TEST(AlbumTagFile, BytesOfAnAlbumAndItsArtist) {
  // Each text is a length byte, the UTF-16 characters low byte first, and a zero character. The
  // length counts bytes and includes the zero: "Ab" gives 2 * (2 + 1) = 6, the one-letter artist 2
  // * (1 + 1) = 4.
  const Bytes expected = {6, 'A', 0, 'b', 0, 0, 0, 4, 0xE9, 0, 0, 0};
  EXPECT_EQ(expected, EncodeAlbumTag(u"Ab", u"\u00E9"));
  // An empty text still takes three bytes, the length 2 and the zero character.
  EXPECT_EQ(Bytes({2, 0, 0, 2, 0, 0}), EncodeAlbumTag(u"", u""));
  WriteSeed(kSeedTarget, "album-tag", expected);
}

TEST(AlbumTagFile, TextsUpTo126CharactersComeBackLongerOnesCut) {
  // 126 characters are the most that fit: with the zero they take 2 * 127 = 254 bytes, while 127
  // characters would need 256, which a single byte would turn into 0.
  struct Case {
    size_t length;
    size_t readBack;
  } cases[] = {{1, 1}, {125, 125}, {126, 126}, {127, 126}, {200, 126}, {254, 126}};
  for (const Case& c : cases) {
    const std::u16string album = Repeat(u'a', c.length), artist = Repeat(u'b', c.length);
    const Bytes bytes = EncodeAlbumTag(album.c_str(), artist.c_str());
    // Per text one length byte, then two bytes for each kept character and for the zero: 126
    // characters give 2 * (1 + 254) = 510.
    ASSERT_EQ(2 * (1 + 2 * (c.readBack + 1)), bytes.size()) << c.length;
    EXPECT_EQ(2 * (c.readBack + 1), bytes[0]) << "the length byte never wraps: " << c.length;
    char16_t a[kAlbumTextChars], b[kAlbumTextChars];
    ParseAlbumTag(bytes.data(), bytes.size(), a, b);
    EXPECT_EQ(Repeat(u'a', c.readBack), std::u16string(a)) << c.length;
    EXPECT_EQ(Repeat(u'b', c.readBack), std::u16string(b)) << c.length;
  }
  // The cut never leaves half of a surrogate pair.
  const std::u16string pair = Repeat(u'x', 125) + u"\U0001F3B5";
  // 125 letters and the pair make 127 units. A plain cut at 126 would keep the first half of the
  // pair, so the encoder has to drop both halves and 125 letters remain.
  const Bytes bytes = EncodeAlbumTag(pair.c_str(), u"");
  char16_t a[kAlbumTextChars], b[kAlbumTextChars];
  ParseAlbumTag(bytes.data(), bytes.size(), a, b);
  EXPECT_EQ(Repeat(u'x', 125), std::u16string(a));
}

TEST(AlbumTagFile, ReaderTakesWhatTheBytesHold) {
  // In "album-cut-by-the-end" the length promises 8 bytes but 3 follow: the reader stops at the
  // end, takes the lone 'B' as a low byte and leaves the artist empty. In "odd-length" 3 bytes
  // likewise make two characters, and the artist's length byte is expected right after the third.
  struct Case {
    const char* name;
    Bytes bytes;
    std::u16string album, artist;
  } cases[] = {
      {"empty", {}, u"", u""},
      {"album-cut-by-the-end", {8, 'A', 0, 'B'}, u"AB", u""},
      {"no-artist", Cat({{4, 'A', 0, 0, 0}}), u"A", u""},
      {"empty-album", Cat({{0, 4, 'C', 0, 0, 0}}), u"", u"C"},
      // An odd length puts a low byte into the next character.
      {"odd-length", Cat({{3, 'A', 0, 'B', 4, 'C', 0, 0, 0}}), u"AB", u"C"},
      {"no-zero-character", Cat({{4, 'A', 0, 'B', 0, 2, 'D', 0}}), u"AB", u"D"},
  };
  for (const Case& c : cases) {
    char16_t album[kAlbumTextChars], artist[kAlbumTextChars];
    // Prefilled so that an empty result can only come from the parser ending the text itself; a
    // buffer left alone would show question marks.
    std::fill(album, album + kAlbumTextChars, u'?');
    std::fill(artist, artist + kAlbumTextChars, u'?');
    ParseAlbumTag(c.bytes.data(), c.bytes.size(), album, artist);
    EXPECT_EQ(c.album, std::u16string(album)) << c.name;
    EXPECT_EQ(c.artist, std::u16string(artist)) << c.name;
    WriteSeed(kSeedTarget, std::string("album-") + c.name, c.bytes);
  }
  // The longest texts a length byte gives fill 128 characters and stay terminated.
  Bytes full(1 + 255 + 1 + 255, 0x41);
  full[0] = 255;
  // The second length byte sits behind the first one and its 255 text bytes, at 1 + 255 = 256.
  full[256] = 255;
  char16_t album[kAlbumTextChars], artist[kAlbumTextChars];
  ParseAlbumTag(full.data(), full.size(), album, artist);
  EXPECT_EQ(128u, std::u16string(album).size());
  // The last character got only a low byte, hence 0x0041 where those before it are 0x4141.
  EXPECT_EQ(char16_t(0x41), album[127]);
  EXPECT_EQ(128u, std::u16string(artist).size());
}

TEST(TrackListFile, RecordsInListOrder) {
  std::vector<TrackListRow> rows = Rows(2);
  // Four different bytes make the order visible: the seconds are stored highest byte first, unlike
  // the characters of the title.
  rows[1].seconds = 0x01020304;
  // After the count byte, a record is the position, the title's length in bytes, the title with
  // its zero, and four bytes of seconds. "Track 1" has 7 characters, so its length is 2 * (7 + 1)
  // = 16; the first two zeros after each title are its terminator.
  const Bytes expected = Cat({{2},
                              {1, 16},
                              Utf16(u"Track 1"),
                              {0, 0, 0, 0, 0, 100},
                              {2, 16},
                              Utf16(u"Track 2"),
                              {0, 0, 1, 2, 3, 4}});
  EXPECT_EQ(expected, EncodeTrackList(rows));
  WriteSeed(kSeedTarget, "tracks-2", expected);
}

TEST(TrackListFile, AFolderOf300TracksKeepsAllItsRows) {
  // The count byte keeps its low 8 bits (44); the records that follow are all read.
  const Bytes bytes = EncodeTrackList(Rows(300));
  EXPECT_EQ(44, bytes[0]);
  std::vector<TrackListRow> rows;
  ASSERT_EQ(300u, ParseTrackList(bytes.data(), bytes.size(), 1000, &rows));
  // The rows lie on both sides of the wraps. A reader that trusted the count would stop after row
  // 43, and row 255 has position 256, stored as 0, yet has to come back as 256.
  for (int i : {0, 43, 44, 254, 255, 256, 299}) {
    EXPECT_EQ(i + 1, rows[size_t(i)].position) << "row " << i << " (its position byte wrapped at 256)";
    EXPECT_EQ(u"Track " + U(std::to_string(i + 1)), std::u16string(rows[size_t(i)].title));
    EXPECT_EQ(uint32_t(100 + i), rows[size_t(i)].seconds);
  }
  EXPECT_EQ(10u, ParseTrackList(bytes.data(), bytes.size(), 10, &rows)) << "never more rows than asked for";
  WriteSeed(kSeedTarget, "tracks-300", bytes);
}

TEST(TrackListFile, ShortAndForeignFilesGiveTheRowsTheyHold) {
  // 45 bytes: the count and two records of 2 + 16 + 4 = 22 each. A record that lacks even its last
  // byte is expected to give no row.
  const Bytes two = EncodeTrackList(Rows(2));
  // A cut at 30 bytes keeps the first record, which ends after 23, and 7 bytes of the second, so
  // one row is left. The count byte does not decide: 9 with two records gives two rows, 3 with
  // none gives none.
  struct Case {
    const char* name;
    Bytes bytes;
    size_t rows;
  } cases[] = {
      {"empty", {}, 0},
      {"count-only", {3}, 0},
      {"count-above-the-records", Cat({{9}, Bytes(two.begin() + 1, two.end())}), 2},
      {"last-record-cut", Bytes(two.begin(), two.end() - 1), 1},
      {"title-cut", Bytes(two.begin(), two.begin() + 30), 1},
      {"length-byte-past-the-end", Cat({{1, 1, 255}, Bytes(40, 'x')}), 0},
  };
  for (const Case& c : cases) {
    std::vector<TrackListRow> rows;
    EXPECT_EQ(c.rows, ParseTrackList(c.bytes.data(), c.bytes.size(), 100, &rows)) << c.name;
    WriteSeed(kSeedTarget, std::string("tracks-") + c.name, c.bytes);
  }
  // A position byte that is not the row's number is shown as it is; the longest title stays terminated.
  Bytes odd = {1, 7, 255};
  // The 255 title bytes make 127 characters and a 128th from the odd byte. The seconds follow
  // directly, so the reader has to step on by bytes and not by whole characters.
  odd.resize(odd.size() + 255, 0x42);
  PutBE(odd, 61, 4);
  std::vector<TrackListRow> rows;
  ASSERT_EQ(1u, ParseTrackList(odd.data(), odd.size(), 100, &rows));
  EXPECT_EQ(7, rows[0].position);
  EXPECT_EQ(128u, std::u16string(rows[0].title).size());
  EXPECT_EQ(61u, rows[0].seconds);
}

TEST(CacheFiles, WrittenOnceAndReadBackFromTheFolder) {
  TempRoot root;
  root.Folder("Music/Album");
  // The cache functions take device paths with backslashes, TempRoot takes host paths below its
  // root; both name the same folder here.
  const std::u16string folder = u"\\Music\\Album";
  ASSERT_TRUE(WriteAlbumTagFile(folder, u"Disc", u"Band"));
  EXPECT_EQ(EncodeAlbumTag(u"Disc", u"Band"), root.Read("Music/Album/orvane1.tag"));
  EXPECT_FALSE(WriteAlbumTagFile(folder, u"Other", u"Other")) << "an existing file is never replaced";
  char16_t album[kAlbumTextChars], artist[kAlbumTextChars];
  ASSERT_TRUE(ReadAlbumTagFile(folder, album, artist));
  EXPECT_EQ(u"Disc", std::u16string(album));
  EXPECT_EQ(u"Band", std::u16string(artist));

  ASSERT_TRUE(WriteTrackListFile(folder, Rows(3)));
  std::vector<TrackListRow> rows;
  ASSERT_TRUE(ReadTrackListFile(folder, 10, &rows));
  EXPECT_EQ(3u, rows.size());
  // The vector still holds three rows from the read before; ending with 2 shows that its contents
  // are replaced and not added to.
  ASSERT_TRUE(ReadTrackListFile(folder, 2, &rows));
  EXPECT_EQ(2u, rows.size());

  // The root folder's files are "\orvane1.tag" and "\orvane2.tag".
  ASSERT_TRUE(WriteAlbumTagFile(u"\\", u"Root", u""));
  ASSERT_TRUE(WriteTrackListFile(u"\\", Rows(1)));
  EXPECT_TRUE(std::filesystem::exists(root.Host("orvane1.tag")));
  EXPECT_TRUE(std::filesystem::exists(root.Host("orvane2.tag")));
  // \Music exists as the parent of Album but holds no tag file, so the read reports failure.
  EXPECT_FALSE(ReadAlbumTagFile(u"\\Music", album, artist));
}

TEST(CacheFiles, ANameInOtherLetterCaseOrASymlinkIsNeverWritten) {
  TempRoot root;
  // On a host that tells letter cases apart, an exact lookup of orvane1.tag would find nothing and
  // a second file would appear, so the writer has to compare names without regard to case.
  root.File("A/ORVANE1.TAG", {'x'});
  EXPECT_FALSE(WriteAlbumTagFile(u"\\A", u"Disc", u"Band"));
  EXPECT_EQ(Bytes({'x'}), root.Read("A/ORVANE1.TAG"));
  EXPECT_FALSE(std::filesystem::exists(root.Host("A/orvane1.tag")));

  root.Folder("B");
  // The link's target does not exist. A check that follows links would take the name as free, and
  // opening it for writing would then create the target.
  ASSERT_EQ(0, symlink(root.Host("elsewhere").c_str(), root.Host("B/orvane2.tag").c_str()));
  EXPECT_FALSE(WriteTrackListFile(u"\\B", Rows(1)));
  EXPECT_FALSE(std::filesystem::exists(root.Host("elsewhere"))) << "written through a symlink";
}

TEST(CacheFiles, AFolderThatCannotBeWrittenIsLeftAsItWas) {
  TempRoot root;
  root.Folder("prog");
  root.Folder("Locked");
  {
    UnwritableFolder locked(root, "Locked");
    EXPECT_FALSE(WriteAlbumTagFile(u"\\Locked", u"Disc", u"Band"));
    EXPECT_FALSE(WriteTrackListFile(u"\\Locked", Rows(2)));
  }
  EXPECT_TRUE(std::filesystem::is_empty(root.Host("Locked")));

  // A full disk: the file that could not be written whole is removed again, so no
  // later run believes a cut file.
  root.Folder("Full");
  {
    // Neither file fits into 100 bytes: the 20 rows take 1 + 9 * 22 + 11 * 24 = 463, the tag 243 +
    // 11 = 254.
    FileSizeLimit full(100);
    EXPECT_FALSE(WriteTrackListFile(u"\\Full", Rows(20)));
    EXPECT_FALSE(WriteAlbumTagFile(u"\\Full", Repeat(u'a', 120).c_str(), u"Band"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(root.Host("Full")));
}
