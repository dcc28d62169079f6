// Where a folder's cover is found, the now-playing cover with "CurrentAlbum", and
// the now-playing tag reader with its extraction and copy to folder.jpg.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/cover_art.h"
#include "views/now_playing_cover.h"
#include "library/media_probe.h"
#include "tests/library/cover_world.h"

namespace fs = std::filesystem;

namespace {

// Each solid picture has its own colour, so a shown pixel or the bytes of a file tell which source
// was used.
const Bytes& Red() {
  static const Bytes b = SolidPng(4, 4, 255, 0, 0);
  return b;
}
const Bytes& Green() {
  static const Bytes b = SolidPng(4, 4, 0, 255, 0);
  return b;
}
const Bytes& Blue() {
  static const Bytes b = SolidPng(4, 4, 0, 0, 255);
  return b;
}
const Bytes& Magenta() {
  static const Bytes b = SolidPng(4, 4, 255, 0, 255);
  return b;
}


// An empty cover has no pixel to read and gives 0, which is also black; the solid pictures above
// are not black, so none of them can be mistaken for it.
uint16_t ShownPixel() {
  const SkinState& skin = Skin();
  const Surface& cover = NowPlayingCover(skin);
  return cover.width > 0 ? cover.pixels[0] : 0;
}

}  // namespace

TEST(CoverSearch, FirstOfTheNamesInOrderWithoutRegardToCase) {
  // Fixed names are reported as they are searched for, so Folder.JPG is found as \A\folder.jpg,
  // while an AlbumArt match keeps its spelling on disk, as in albumart_{3}_small.JPG. In the last
  // case front.jpg is not a searched name and AlbumArt__Large.png has the wrong extension.
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string found;  // empty: none
  } cases[] = {
      {"folder-over-cover", {"cover.jpg", "folder.jpg"}, "\\A\\folder.jpg"},
      {"upper-case-folder", {"Folder.JPG", "cover.jpg"}, "\\A\\folder.jpg"},
      {"cover-over-album-art", {"AlbumArt_{1}_Large.jpg", "COVER.jpg"}, "\\A\\cover.jpg"},
      {"large-over-small", {"AlbumArt_{9}_Small.jpg", "AlbumArt_{2}_Large.jpg"}, "\\A\\AlbumArt_{2}_Large.jpg"},
      {"small-in-any-case", {"albumart_{3}_small.JPG", "AlbumArt.jpg"}, "\\A\\albumart_{3}_small.JPG"},
      {"none", {"front.jpg", "AlbumArt__Large.png", "t.mp3"}, ""},
  };
  for (const Case& c : cases) {
    TempRoot root;
    root.Folder("A");
    for (const std::string& f : c.files) root.File("A/" + f, Red());
    std::u16string path = u"unchanged";
    EXPECT_EQ(!c.found.empty(), ScanFolderCovers(u"\\A", &path)) << c.name;
    if (!c.found.empty()) {
      EXPECT_EQ(c.found, A(path)) << c.name;
    }
  }
}

TEST(CoverSearch, RootFolderNamesHaveOneBackslash) {
  CoverWorld world;
  world.root.File("AlbumArt_{R}_Large.jpg", Red());
  std::u16string path;
  // The root path already ends in a backslash, so joining folder and name with a further one would
  // give two at the start.
  ASSERT_TRUE(ScanFolderCovers(u"\\", &path));
  EXPECT_EQ("\\AlbumArt_{R}_Large.jpg", A(path));
  // 0 logs a missing file and 1 a present one. Both fixed names are tried before the AlbumArt
  // files, so the cover.jpg added next takes over from the earlier match.
  EXPECT_TRUE(world.Logged("\\folder.jpg 0"));
  EXPECT_TRUE(world.Logged("\\cover.jpg 0"));
  world.root.File("cover.jpg", Red());
  ASSERT_TRUE(ScanFolderCovers(u"\\", &path));
  EXPECT_EQ("\\cover.jpg", A(path));
  EXPECT_TRUE(world.Logged("\\cover.jpg 1"));
}

TEST(NowPlayingCover, AFolderCoverIsShownPlacedAndPublished) {
  CoverWorld world;
  world.root.File("A/folder.jpg", Red());
  world.root.File("A/cover.jpg", Green());
  EXPECT_TRUE(LoadTrackCover(u"\\A\\t.mp3"));
  const SkinState& skin = Skin();
  const LayoutMetrics& m = Screen().layout;
  EXPECT_TRUE(skin.CoverPresent);
  EXPECT_EQ(Pixel565(255, 0, 0), ShownPixel());
  EXPECT_EQ(m.CoverSize, skin.CoverImage.width);
  EXPECT_EQ(m.SmallCoverSize, skin.SmallCoverImage.width);
  // Integer division: a cover 100 pixels high gets a reflection of 33 rows. It starts directly
  // under the cover, and CoverX centres the cover: 200 pixels on a 480 wide screen start at (480 -
  // 200) / 2 = 140.
  EXPECT_EQ(skin.CoverImage.height / 3, skin.CoverReflectionImage.height);
  EXPECT_EQ((m.ScreenWidth - skin.CoverImage.width) / 2, m.CoverX);
  EXPECT_EQ(m.CoverTop + skin.CoverImage.height, m.ReflectionTop);
  EXPECT_EQ("\\A\\folder.jpg", world.CurrentAlbum());
  EXPECT_TRUE(world.Logged("Album Pic: \\A\\folder.jpg"));

  // No cover file and no extracted picture, or a picture that does not decode: the default cover.
  for (const char* folder : {"B", "C"}) {
    // The cover of A is still loaded when B comes, and nothing of it may remain: the flag, the
    // reflection and CurrentAlbum all change, and CoverX is worked out again from the default
    // cover's width.
    world.root.Folder(folder);
    if (std::string(folder) == "C") world.root.File("C/folder.jpg", Bytes(100, 0x42));
    EXPECT_FALSE(LoadTrackCover(u"\\" + U(folder) + u"\\t.mp3")) << folder;
    EXPECT_FALSE(skin.CoverPresent) << folder;
    EXPECT_EQ(CoverWorld::kDefaultCoverPixel, ShownPixel()) << folder;
    EXPECT_EQ(CoverWorld::kDefaultCoverPixel, skin.CoverReflectionImage.pixels[0]) << folder;
    EXPECT_EQ(skin.DefaultCoverImage.height / 3, skin.CoverReflectionImage.height) << folder;
    EXPECT_EQ((m.ScreenWidth - skin.DefaultCoverImage.width) / 2, m.CoverX) << folder;
    EXPECT_EQ("", world.CurrentAlbum()) << folder;
  }
}

TEST(TrackInfo, AnEmbeddedPictureBecomesFolderJpgOnce) {
  CoverWorld world;
  world.root.File("A/1.mp3", TaggedMp3("One", "Band", "Disc", Magenta()));
  world.root.File("A/2.mp3", TaggedMp3("Two", "Band", "Disc", Blue()));
  TagInfo info;
  // The picture is extracted to the scratch file, copied to folder.jpg, and only then is the cover
  // searched, so CurrentAlbum names the copy and not orvane.bmp.
  EXPECT_TRUE(PlayTrackInfoAndCover(u"\\A\\1.mp3", &info));
  EXPECT_EQ(u"One", std::u16string(info.title));
  EXPECT_EQ(Magenta(), world.root.Read("prog/orvane.bmp"));
  EXPECT_EQ(Magenta(), world.root.Read("A/folder.jpg"));
  EXPECT_EQ("\\A\\folder.jpg", world.CurrentAlbum()) << "the copy is there when the cover is looked for";
  EXPECT_EQ(Pixel565(255, 0, 255), ShownPixel());

  // The next track of the folder finds folder.jpg: nothing is extracted or copied again.
  world.ClearLog();
  // The second track's picture is blue; the scratch file staying magenta shows that it was not
  // even extracted.
  EXPECT_TRUE(PlayTrackInfoAndCover(u"\\A\\2.mp3", &info));
  EXPECT_EQ(Magenta(), world.root.Read("A/folder.jpg"));
  EXPECT_EQ(Magenta(), world.root.Read("prog/orvane.bmp"));
  EXPECT_TRUE(world.Logged("\\A\\folder.jpg 1"));
}

TEST(TrackInfo, TheCopyNeverReplacesAFileOrFollowsALink) {
  CoverWorld world;
  AppSettings().AlwaysLoadEmbedAlbumPic = 1;  // extracts even where a cover file is
  // On a host file system that tells case apart, a check for folder.jpg alone would miss
  // Folder.JPG and put a second file beside it.
  world.root.File("A/Folder.JPG", Red());
  world.root.File("A/t.mp3", TaggedMp3("T", "", "", Magenta()));
  world.root.Folder("B");
  // The link's target does not exist, so a check that follows links reports no file, and a plain
  // create would then make elsewhere.jpg outside the folder.
  ASSERT_EQ(0, symlink(world.root.Host("elsewhere.jpg").c_str(), world.root.Host("B/folder.jpg").c_str()));
  world.root.File("B/t.mp3", TaggedMp3("T", "", "", Magenta()));
  TagInfo info;
  PlayTrackInfoAndCover(u"\\A\\t.mp3", &info);
  PlayTrackInfoAndCover(u"\\B\\t.mp3", &info);
  EXPECT_EQ(Red(), world.root.Read("A/Folder.JPG"));
  EXPECT_EQ(2, std::distance(fs::directory_iterator(world.root.Host("A")), fs::directory_iterator{}))
      << "no second folder.jpg beside Folder.JPG and t.mp3";
  EXPECT_FALSE(fs::exists(world.root.Host("elsewhere.jpg"))) << "written through a symlink";
  EXPECT_EQ("\\prog\\orvane.bmp", world.CurrentAlbum()) << "the scratch file is still used for the track";

  // A folder that cannot be written, and a disk too full for the copy, are left as they were.
  world.root.Folder("C");
  // At 5000 bytes the picture exceeds the limit of 1000 set below, so that copy cannot complete,
  // and no partial file may stay behind in C.
  world.root.File("prog/picture.bmp", Bytes(5000, 0x55));
  {
    UnwritableFolder locked(world.root, "C");
    EXPECT_FALSE(CopyCoverToFolder(u"\\prog\\picture.bmp", u"\\C", {}));
  }
  {
    FileSizeLimit full(1000);
    EXPECT_FALSE(CopyCoverToFolder(u"\\prog\\picture.bmp", u"\\C", {}));
  }
  EXPECT_TRUE(fs::is_empty(world.root.Host("C")));
}

TEST(TrackInfo, AlwaysLoadEmbedAlbumPicChoosesTheTracksOwnPicture) {
  // With the setting at 1 the cover file is not a fallback: a track without a picture gets the
  // default cover although folder.jpg is there.
  struct Case {
    const char* name;
    uint8_t always;
    bool embedded;
    std::string currentAlbum;
    uint16_t pixel;
    bool present;
  } cases[] = {
      {"cover-file", 0, true, "\\A\\folder.jpg", Pixel565(255, 0, 0), true},
      {"embedded-always", 1, true, "\\prog\\orvane.bmp", Pixel565(255, 0, 255), true},
      {"nothing-embedded-always", 1, false, "", CoverWorld::kDefaultCoverPixel, false},
  };
  for (const Case& c : cases) {
    CoverWorld world;
    AppSettings().AlwaysLoadEmbedAlbumPic = c.always;
    world.root.File("A/folder.jpg", Red());
    world.root.File("A/t.mp3", TaggedMp3("T", "Band", "Disc", c.embedded ? Magenta() : Bytes{}));
    // The third case would show this green picture if the scratch file were not cleared or ignored
    // before the cover is chosen.
    world.root.File("prog/orvane.bmp", Green());  // left over from an earlier track
    TagInfo info;
    // True comes from the tags being read, so it holds in the third case too, where no cover is
    // found.
    EXPECT_TRUE(PlayTrackInfoAndCover(u"\\A\\t.mp3", &info)) << c.name;
    EXPECT_EQ(c.currentAlbum, world.CurrentAlbum()) << c.name;
    EXPECT_EQ(c.pixel, ShownPixel()) << c.name;
    EXPECT_EQ(c.present, Skin().CoverPresent) << c.name;
    EXPECT_EQ(Red(), world.root.Read("A/folder.jpg")) << c.name;
  }
}

TEST(TrackInfo, ATrackWithoutATitleIsNamedAfterItsFile) {
  Bytes wma = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  wma.resize(4096, 0);
  // The expected return value, tagged, does not depend on the title: a tag with just an album
  // returns true and still takes its title from the file name. The name loses its extension and
  // keeps its number, so 07 Song.mp3 becomes 07 Song.
  struct Case {
    const char* name;
    std::string file;  // host, under the device root
    std::string track;  // device path
    Bytes bytes;
    std::u16string title;
    bool tagged;
  } cases[] = {
      {"no-tag", "A/07 Song.mp3", "\\A\\07 Song.mp3", CbrStream(4), u"07 Song", false},
      {"album-only", "A/08 Other.mp3", "\\A\\08 Other.mp3", TaggedMp3("", "", "Disc"), u"08 Other", true},
      {"titled", "A/09 x.mp3", "\\A\\09 x.mp3", TaggedMp3("Title", "", ""), u"Title", true},
      {"wma", "A/Track.wma", "\\A\\Track.wma", wma, u"Track", false},
      {"root-folder", "Song.mp3", "\\Song.mp3", CbrStream(4), u"", false},
  };
  for (const Case& c : cases) {
    CoverWorld world;
    world.root.File(c.file, c.bytes);
    TagInfo info;
    EXPECT_EQ(c.tagged, PlayTrackInfoAndCover(U(c.track), &info)) << c.name;
    EXPECT_EQ(c.title, std::u16string(info.title)) << c.name;
    EXPECT_TRUE(world.Logged("GetMInfo: " + c.track)) << c.name;
  }
  TagInfo info;
  EXPECT_FALSE(ReadTrackInfo(nullptr, u"\\A\\x.mp3", &info)) << "no probe object";
}
