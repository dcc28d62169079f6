// The demo library's folders and files as the program's own scan and cover search
// see them: every album and track found, and each album's cover found by another
// of the program's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "library/cover_art.h"
#include "library/scan.h"
#include "library/tags.h"
#include "platform/files.h"
#include "tests/demo/demo_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// '*' matches any run of characters.
bool Matches(const std::string& pattern, const std::string& name) {
  const size_t star = pattern.find('*');
  if (star == std::string::npos) return pattern == name;
  const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
  return name.size() >= head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
         name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsTrack(const fs::path& p) { return p.extension() == ".mp3" || p.extension() == ".wav"; }

enum class Embedded { None, Jpeg, Png };

struct AlbumCase {
  const char* folder;
  std::set<std::string> pictureFiles;  // patterns of the files that are not tracks
  const char* shown;                   // what the cover search finds, "" for nothing
  Embedded embedded;                   // the picture in the first track's tag
};

const AlbumCase kAlbums[] = {
    {"Aurora Lane/Morning Tide", {"folder.jpg"}, "folder.jpg", Embedded::None},
    {"Aurora Lane/Café Nocturne", {"cover.jpg"}, "cover.jpg", Embedded::None},
    {"Aurora Lane/Glass Harbour", {}, "", Embedded::Jpeg},
    {"Aurora Lane/Lantern Songs", {"AlbumArt_{*}_Large.jpg", "AlbumArt_{*}_Small.jpg"}, "AlbumArt_{*}_Large.jpg",
     Embedded::None},
    {"Северный Ветер/Белые ночи", {"AlbumArt_{*}_Small.jpg"}, "AlbumArt_{*}_Small.jpg", Embedded::None},
    {"Северный Ветер/Зимний сад", {}, "", Embedded::Png},
    {"桜ドライブ/夜明けの街", {"folder.jpg"}, "folder.jpg", Embedded::None},
    {"桜ドライブ/Neon Rain", {"folder.jpg", "cover.jpg"}, "folder.jpg", Embedded::None},
    {"The Quiet Hours/Unlit Room", {}, "", Embedded::None},
    {"The Quiet Hours/Paper Boats", {}, "", Embedded::Jpeg},
    {"Various Artists/Summer Mixtape", {"folder.jpg"}, "folder.jpg", Embedded::None},
    {"Marisol Peña/Días de Sol", {"folder.jpg"}, "folder.jpg", Embedded::None},
};

TEST(DemoTree, TheScanFindsTwelveAlbumsInArtistFolders) {
  const GeneratedDemo& demo = Demo();
  ResetLibraryState();
  EXPECT_EQ(30, ScanLibrary(u"\\demo"));
  EXPECT_EQ(12, Library().MusicFolderCount);
  // Every music folder is an album folder two levels down, in its artist's folder.
  std::set<std::string> scanned;
  for (PathNode* n = Library().MusicFolderList.head; n; n = n->next) scanned.insert(Utf8(n->path));
  std::set<std::string> expected;
  for (const AlbumCase& album : kAlbums) expected.insert(Utf8(DemoDevicePath(album.folder)));
  EXPECT_EQ(expected, scanned);

  // One artist with several albums, a single, one WAVE file, the stamp at the top.
  std::map<std::string, int> albumsOf, tracksIn;
  int waves = 0;
  for (const auto& entry : fs::recursive_directory_iterator(demo.library)) {
    const fs::path relative = fs::relative(entry.path(), demo.library);
    if (entry.is_directory() && std::distance(relative.begin(), relative.end()) == 2)
      ++albumsOf[relative.begin()->string()];
    if (entry.is_regular_file() && IsTrack(entry.path())) {
      ++tracksIn[relative.parent_path().string()];
      waves += entry.path().extension() == ".wav";
    }
  }
  EXPECT_EQ(4, albumsOf["Aurora Lane"]);
  EXPECT_EQ(6u, albumsOf.size()) << "five artists and the compilation's folder";
  EXPECT_EQ(1, tracksIn["桜ドライブ/Neon Rain"]);
  EXPECT_EQ(1, waves);
  EXPECT_TRUE(fs::is_regular_file(demo.library + "/.orvane-demo"));
  ResetLibraryState();
}

TEST(DemoTree, EachAlbumShowsItsCoverByAnotherRule) {
  const GeneratedDemo& demo = Demo();
  for (const AlbumCase& album : kAlbums) {
    SCOPED_TRACE(album.folder);
    const std::string host = demo.library + "/" + album.folder;
    std::set<std::string> others;
    std::string firstTrack;
    for (const auto& entry : fs::directory_iterator(host)) {
      const std::string name = entry.path().filename().string();
      if (!IsTrack(entry.path())) others.insert(name);
      else if (firstTrack.empty() || name < firstTrack) firstTrack = name;
    }
    ASSERT_EQ(album.pictureFiles.size(), others.size());
    for (const std::string& pattern : album.pictureFiles) {
      bool found = false;
      for (const std::string& name : others) found |= Matches(pattern, name);
      EXPECT_TRUE(found) << pattern;
    }

    std::u16string cover;
    const bool shown = ScanFolderCovers(DemoDevicePath(album.folder), &cover);
    EXPECT_EQ(*album.shown != 0, shown);
    if (shown) {
      const std::string path = Utf8(cover);
      EXPECT_TRUE(Matches(album.shown, path.substr(path.rfind('\\') + 1))) << path;
    }

    // The picture in the first track's tag: written out only where there is one.
    const std::string picture = demo.root + "/picture.bin";
    fs::remove(picture);
    TagInfo info{};
    ASSERT_TRUE(ReadTags(DemoDevicePath(std::string(album.folder) + "/" + firstTrack).c_str(), &info, true,
                         u"\\picture.bin"));
    const std::string bytes = ReadHostFile(picture);
    switch (album.embedded) {
      case Embedded::None: EXPECT_FALSE(fs::exists(picture)); break;
      case Embedded::Jpeg: EXPECT_EQ(0, bytes.compare(0, 3, "\xFF\xD8\xFF")); break;
      case Embedded::Png: EXPECT_EQ(0, bytes.compare(0, 4, "\x89PNG")); break;
    }
  }
}

}  // namespace
