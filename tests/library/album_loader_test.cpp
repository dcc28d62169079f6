// Loading an album of the album flow from its folder: the cover, the texts, and
// orvane1.tag and folder.jpg written the first time and believed afterwards.
#include <filesystem>

#include <gtest/gtest.h>

#include "gfx/program_screen.h"
#include "library/album_cache_files.h"
#include "library/album_table.h"
#include "library/cache_place.h"
#include "views/album_flow.h"
#include "library/cover_cache.h"
#include "library/scan.h"
#include "tests/library/cover_world.h"

namespace fs = std::filesystem;

namespace {

// The picture is made on the first call and kept, so a file read back can be compared with the
// same bytes. Red and Magenta differ so that one cover pixel tells which source a load used.
const Bytes& Red() {
  static const Bytes b = SolidPng(4, 4, 255, 0, 0);
  return b;
}
const Bytes& Magenta() {
  static const Bytes b = SolidPng(4, 4, 255, 0, 255);
  return b;
}

// A table over the given folders, as a new library root gives one.
std::shared_ptr<AlbumTable> Table(std::initializer_list<const char16_t*> folders) {
  // Folders become albums in the order given, from entry 1 on, because entry 0 holds the default
  // cover: of \A and \B, the second is at index 2.
  PathList list;
  for (const char16_t* f : folders) AppendPath(list, f);
  return BuildAlbumTable(list, list.count, ProgramAlbumTableLook());
}

std::u16string Text(const std::u16string& field) { return field; }
std::u16string Text(const SharedPath& field) { return field.str(); }

// The cache place at \cache of the device root while it lives (open to the
// unprivileged user UnwritableFolder writes as).
struct CachePlaceAt {
  // With always false the cache place serves folders that cannot be written; with true it takes
  // the files of writable ones as well.
  explicit CachePlaceAt(const TempRoot& root, bool always) {
    root.Folder("cache");
    fs::permissions(root.Host("cache"), fs::perms::all);
    SetCachePlace(u"\\cache", always);
  }
  ~CachePlaceAt() { SetCachePlace(u"", false); }
};

size_t Entries(const std::string& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

}  // namespace

TEST(AlbumTable, EntriesAndTheDefaultCover) {
  CoverWorld world;
  // Two albums plus the default entry make 3, which is raised to the minimum of 6; the nine
  // folders below need 9 + 1 = 10 entries. AlbumCount counts just the real albums, so a loop over
  // albums must not use entryCount.
  std::shared_ptr<AlbumTable> small = Table({u"\\A", u"\\B"});
  EXPECT_EQ(6, small->entryCount) << "at least six entries";
  EXPECT_EQ(2, small->AlbumCount.load());
  EXPECT_EQ(u"\\B", Text((*small)[2].path));
  const AlbumEntry& fallback = (*small)[0];
  EXPECT_EQ(Screen().layout.FlowCoverSize, fallback.cover.width);
  EXPECT_EQ(CoverWorld::kDefaultCoverPixel, fallback.cover.pixels[0]);
  PathList many;
  for (int i = 0; i < 9; ++i) AppendPath(many, u"\\F" + U(std::to_string(i)));
  EXPECT_EQ(10, BuildAlbumTable(many, 9, ProgramAlbumTableLook())->entryCount);
}

TEST(AlbumLoad, AFolderJpgWithoutTagFile) {
  CoverWorld world;
  world.root.File("A/folder.jpg", Red());
  // The embedded picture is magenta and the cover file red, so the red pixel below proves that
  // folder.jpg won.
  world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  auto table = Table({u"\\A"});
  AlbumEntry& entry = (*table)[1];
  LoadAlbumEntry(entry);
  EXPECT_EQ(AlbumLoadedOnWindow, entry.state.load());
  EXPECT_EQ(u"Disc", Text(entry.album));
  EXPECT_EQ(u"Band", Text(entry.artist));
  EXPECT_EQ(table->coverSize, entry.cover.width);
  EXPECT_EQ(Pixel565(255, 0, 0), entry.cover.pixels[0]);
  EXPECT_EQ(EncodeAlbumTag(u"Disc", u"Band"), world.root.Read("A/orvane1.tag"));
  EXPECT_FALSE(fs::exists(world.root.Host("prog/orvaneaf.bmp"))) << "no picture is extracted";
  // The 0 after a path logs that the file was not there. GetAFNPInfo is the line of a tag read
  // that leaves the picture alone, as a cover file exists; without one the log has GetAFInfo
  // instead.
  for (const char* line : {"AF Pic: \\A\\folder.jpg", "\\A\\orvane1.tag 0", "GetAFNPInfo: \\A\\t.mp3"})
    EXPECT_TRUE(world.Logged(line)) << line;
}

TEST(AlbumLoad, WhatOneRunWritesTheNextReadsWithoutProbing) {
  CoverWorld world;
  world.root.File("A/notes.txt", {'x'});
  world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  {
    // The block ends the first table's life, so the second run can get its texts and cover from
    // the files alone.
    auto table = Table({u"\\A"});
    LoadAlbumEntry((*table)[1]);
    EXPECT_EQ(Pixel565(255, 0, 255), (*table)[1].cover.pixels[0]);
    EXPECT_TRUE(world.Logged("GetAFInfo: \\A\\t.mp3"));
  }
  EXPECT_EQ(Magenta(), world.root.Read("A/folder.jpg")) << "the extracted picture became folder.jpg";
  EXPECT_EQ(EncodeAlbumTag(u"Disc", u"Band"), world.root.Read("A/orvane1.tag"));

  // The next run (a new table) believes both files, even after the track changed.
  world.root.File("A/t.mp3", TaggedMp3("T", "Other", "Changed", Red()));
  world.ClearLog();
  auto table = Table({u"\\A"});
  AlbumEntry& entry = (*table)[1];
  LoadAlbumEntry(entry);
  EXPECT_EQ(u"Disc", Text(entry.album));
  EXPECT_EQ(u"Band", Text(entry.artist));
  EXPECT_EQ(Pixel565(255, 0, 255), entry.cover.pixels[0]);
  EXPECT_TRUE(world.Logged("AF Pic: \\A\\folder.jpg"));
  EXPECT_TRUE(world.Logged("\\A\\orvane1.tag 1"));
  // GetAF starts both GetAFInfo and GetAFNPInfo, so no line with it means that the track's tags
  // were not read at all.
  for (const std::string& line : world.Lines()) EXPECT_EQ(std::string::npos, line.find("GetAF")) << line;
}

TEST(AlbumLoad, ATagFileWithoutCoverFileShowsTheDefaultCover) {
  CoverWorld world;
  world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  // The stored texts differ from the track's Disc and Band, so the source of what the entry shows
  // is plain. The tag file alone stops the probe, and with it the extraction of the magenta
  // picture.
  ASSERT_TRUE(WriteAlbumTagFile(u"\\A", u"Kept", u"Stored"));
  world.root.File("prog/orvaneaf.bmp", Red());  // extracted for another album
  auto table = Table({u"\\A"});
  AlbumEntry& entry = (*table)[1];
  LoadAlbumEntry(entry);
  EXPECT_EQ(AlbumLoadedOnWindow, entry.state.load());
  EXPECT_EQ(u"Kept", Text(entry.album));
  EXPECT_EQ(CoverWorld::kDefaultCoverPixel, entry.cover.pixels[0]);
  EXPECT_EQ((*table)[0].cover.height, entry.cover.height);
  // The stale scratch picture is deleted even though no new one is extracted; left there, it could
  // pass for this album's cover.
  EXPECT_FALSE(fs::exists(world.root.Host("prog/orvaneaf.bmp")));
  EXPECT_FALSE(fs::exists(world.root.Host("A/folder.jpg")));
  for (const std::string& line : world.Lines()) EXPECT_EQ(std::string::npos, line.find("GetAF")) << line;
}

TEST(AlbumLoad, TheFolderNameStandsInForAMissingAlbum) {
  CoverWorld world;
  // The first track has an artist but an empty album; the second folder has no track, so its
  // artist stays empty as well.
  world.root.File("Live at Home/t.mp3", TaggedMp3("T", "Band", ""));
  world.root.File("Empty Box/readme.txt", {'x'});
  auto table = Table({u"\\Live at Home", u"\\Empty Box"});
  LoadAlbumEntry((*table)[1]);
  LoadAlbumEntry((*table)[2]);
  EXPECT_EQ(u"Live at Home", Text((*table)[1].album));
  EXPECT_EQ(u"Band", Text((*table)[1].artist));
  EXPECT_EQ(EncodeAlbumTag(u"Live at Home", u"Band"), world.root.Read("Live at Home/orvane1.tag"));
  EXPECT_EQ(u"Empty Box", Text((*table)[2].album));
  EXPECT_EQ(u"", Text((*table)[2].artist));
  EXPECT_EQ(EncodeAlbumTag(u"Empty Box", u""), world.root.Read("Empty Box/orvane1.tag"));
  EXPECT_EQ(CoverWorld::kDefaultCoverPixel, (*table)[2].cover.pixels[0]);
}

TEST(AlbumLoad, AlbumTextsOf126And127Characters) {
  for (size_t length : {126u, 127u}) {
    // A fresh world for each length matters: orvane1.tag left from 126 would be believed for 127,
    // and the track's longer text would not be read.
    CoverWorld world;
    const std::string album(length, 'x');
    world.root.File("A/folder.jpg", Red());
    world.root.File("A/t.mp3", TaggedMp3("T", "Band", album));
    // The first load shows the tag's text uncut, while the file gives back at most 126 characters:
    // 126 returns whole and 127 loses its last one.
    auto first = Table({u"\\A"});
    LoadAlbumEntry((*first)[1]);
    EXPECT_EQ(U(album), Text((*first)[1].album)) << "the tag's text as it is: " << length;
    auto next = Table({u"\\A"});
    LoadAlbumEntry((*next)[1]);
    EXPECT_EQ(std::u16string(126, u'x'), Text((*next)[1].album)) << "read back from orvane1.tag: " << length;
    EXPECT_EQ(u"Band", Text((*next)[1].artist)) << length;
  }
}

TEST(AlbumLoad, AnUnwritableFolderIsReadFromItsTagsEveryTime) {
  CoverWorld world;
  world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  UnwritableFolder locked(world.root, "A");
  // Nothing can be kept between the runs, so the second has to probe again; the log is cleared
  // each time so that its line cannot come from the first run.
  for (int run = 0; run < 2; ++run) {
    world.ClearLog();
    auto table = Table({u"\\A"});
    AlbumEntry& entry = (*table)[1];
    LoadAlbumEntry(entry);
    EXPECT_EQ(AlbumLoadedOnWindow, entry.state.load()) << run;
    EXPECT_EQ(u"Disc", Text(entry.album)) << run;
    EXPECT_EQ(Pixel565(255, 0, 255), entry.cover.pixels[0]) << "the extracted picture is shown: " << run;
    EXPECT_TRUE(world.Logged("GetAFInfo: \\A\\t.mp3")) << run;
  }
  EXPECT_EQ(1, std::distance(fs::directory_iterator(world.root.Host("A")), fs::directory_iterator{}))
      << "neither orvane1.tag nor folder.jpg";
}

// A folder that cannot be written keeps its orvane1.tag and the folder.jpg of
// its embedded picture in the cache place under its own path; nothing is written
// into it, and the next load believes what the cache place holds.
TEST(AlbumLoad, AnUnwritableFolderKeepsItsFilesInTheCachePlace) {
  CoverWorld world;
  world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  CachePlaceAt place(world.root, false);
  UnwritableFolder locked(world.root, "A");
  for (int run = 0; run < 2; ++run) {
    world.ClearLog();
    auto table = Table({u"\\A"});
    AlbumEntry& entry = (*table)[1];
    LoadAlbumEntry(entry);
    EXPECT_EQ(u"Disc", Text(entry.album)) << run;
    EXPECT_EQ(Pixel565(255, 0, 255), entry.cover.pixels[0]) << run;
    // Run 0 probes the track and fills the cache place; run 1 finds both files there and must not
    // probe.
    EXPECT_EQ(run == 0, world.Logged("GetAFInfo: \\A\\t.mp3")) << run;
  }
  EXPECT_TRUE(world.Logged("AF Pic: \\cache\\A\\folder.jpg"));
  EXPECT_TRUE(world.Logged("\\cache\\A\\orvane1.tag 1"));
  EXPECT_EQ(Magenta(), world.root.Read("cache/A/folder.jpg"));
  EXPECT_EQ(EncodeAlbumTag(u"Disc", u"Band"), world.root.Read("cache/A/orvane1.tag"));
  EXPECT_EQ(1u, Entries(world.root.Host("A"))) << "only the track";
}

// Asked to, the cache place keeps every folder's files, a writable one's too.
TEST(AlbumLoad, TheCachePlaceCanKeepEveryFoldersFiles) {
  CoverWorld world;
  world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  {
    CachePlaceAt place(world.root, true);
    auto table = Table({u"\\A"});
    LoadAlbumEntry((*table)[1]);
  }
  // A was writable, so the lone track proves that the files went to the cache place by setting and
  // not because a write failed.
  EXPECT_EQ(1u, Entries(world.root.Host("A")));
  EXPECT_EQ(EncodeAlbumTag(u"Disc", u"Band"), world.root.Read("cache/A/orvane1.tag"));
  EXPECT_EQ(Magenta(), world.root.Read("cache/A/folder.jpg"));
}

TEST(AlbumLoad, TheBackgroundLoaderUsesItsOwnScratchFileAndGivesWay) {
  CoverWorld world;
  world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  world.root.File("B/t.mp3", TaggedMp3("T", "Band", "Disc", Magenta()));
  auto table = Table({u"\\A", u"\\B"});
  AlbumEntry& a = (*table)[1];
  // CacheAlbumEntry extracts to orvaneafbg.bmp, LoadAlbumEntry to orvaneaf.bmp; with separate
  // files the two threads cannot overwrite each other's picture between extraction and decoding.
  ASSERT_TRUE(CacheAlbumEntry(a));
  EXPECT_EQ(AlbumLoadedInBackground, a.state.load());
  EXPECT_EQ(Magenta(), world.root.Read("prog/orvaneafbg.bmp"));
  EXPECT_FALSE(fs::exists(world.root.Host("prog/orvaneaf.bmp")));
  for (const std::string& line : world.Lines()) EXPECT_EQ(std::string::npos, line.find("AF Pic")) << line;
  // False also means that there was nothing to do, so it is no sign of a failed load.
  EXPECT_FALSE(CacheAlbumEntry(a)) << "an album already loaded is left alone";

  // A raised abort gives the entry up before anything is read or written.
  AlbumEntry& b = (*table)[2];
  CoverCache().CoverCacheAbort.store(1);
  EXPECT_FALSE(CacheAlbumEntry(b));
  EXPECT_EQ(AlbumNotLoaded, b.state.load());
  EXPECT_FALSE(fs::exists(world.root.Host("B/orvane1.tag")));
  LoadAlbumEntry(b);  // the window thread's loads do not look at the flag
  EXPECT_EQ(AlbumLoadedOnWindow, b.state.load());
}
