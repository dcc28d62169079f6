#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "gfx/text_rows.h"
#include "core/log.h"
#include "library/folder_write.h"
#include "library/library_hooks.h"
#include "library/scan.h"
#include "tests/library/fixtures.h"

namespace {

std::vector<std::string> Items(const PathList& list) {
  std::vector<std::string> out;
  for (PathNode* n = list.head; n; n = n->next) out.push_back(A(n->path));
  return out;
}

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibraryState();
    LogCaptureLines() = LogCapture{};
  }
  void TearDown() override {
    ResetLibraryState();
    LogCaptureLines() = LogCapture{};
  }
  TempRoot root;
};

}  // namespace

TEST_F(ScanTest, LibraryOrderFoldersAndTracks) {
  root.File("Music/B/02.mp3");
  root.File("Music/B/01.MP3");
  root.File("Music/B/cover.jpg");
  root.File("Music/a b/x.wav");
  root.File("Music/a/b/y.mp2");
  root.File("Music/a/z.wma");          // music directly in a folder that has music below too
  root.File("Music/a/c/notes.txt");    // no music: not listed
  root.File("Music/.hidden/h.mp3");    // hidden folders are never entered
  root.Folder("Music/Live/Live.mp3");  // a folder named like a music file
  root.File("Music/Live/Live.mp3/inner.mp3");
  root.File("Music/Live/readme.txt");

  const int total = ScanLibrary(u"\\Music");
  LibraryState& lib = Library();
  EXPECT_EQ(Items(lib.MusicFolderList),
            (std::vector<std::string>{"\\Music\\a", "\\Music\\a b", "\\Music\\a\\b", "\\Music\\B", "\\Music\\Live"}));
  EXPECT_EQ(lib.MusicFolderCount, 5);
  EXPECT_EQ(Items(lib.LibraryTrackList),
            (std::vector<std::string>{"\\Music\\a\\z.wma", "\\Music\\a b\\x.wav", "\\Music\\a\\b\\y.mp2",
                                      "\\Music\\B\\01.MP3", "\\Music\\B\\02.mp3", "\\Music\\Live\\Live.mp3"}));
  EXPECT_EQ(total, 6);
}

TEST_F(ScanTest, MissingFolderAndEmptyLibrary) {
  EXPECT_EQ(ScanLibrary(u"\\Nowhere"), 0);
  EXPECT_EQ(Library().MusicFolderList.count, 0);
  EXPECT_EQ(Library().LibraryTrackList.count, 0);
  root.File("Empty/notes.txt");
  EXPECT_EQ(ScanLibrary(u"\\Empty"), 0);
  Library().LibraryTrackCount = 0;
  BuildBrowseList();
  EXPECT_EQ(Library().BrowseList.count, 0);
}

TEST_F(ScanTest, RootFolderJoinsWithOneBackslash) {
  root.File("top.mp3");
  root.File("Album/t.mp3");
  LogCaptureLines().on = true;
  EXPECT_EQ(ScanLibrary(u"\\"), 2);
  EXPECT_EQ(Items(Library().MusicFolderList), (std::vector<std::string>{"\\", "\\Album"}));
  EXPECT_EQ(Items(Library().LibraryTrackList), (std::vector<std::string>{"\\top.mp3", "\\Album\\t.mp3"}));
  std::vector<std::string> lines;
  for (auto& l : LogCaptureLines().lines) lines.push_back(A(l));
  EXPECT_EQ(lines, (std::vector<std::string>{"ds:\\*", "s:\\Album", "ds:\\Album\\*", "sf:\\Album", "sf:\\",
                                             "search:\\*", "mf:\\top.mp3", "search:\\Album\\*",
                                             "mf:\\Album\\t.mp3"}));
}

TEST_F(ScanTest, EachTrackKeepsItsFolderApartSharedWithTheFolderList) {
  root.File("M/x/2.mp3");
  root.File("M/x/1.mp3");
  root.File("M/y/1.mp3");
  ASSERT_EQ(ScanLibrary(u"\\M"), 3);
  const LibraryState& lib = Library();
  const PathNode* x1 = lib.LibraryTrackList.head;
  const PathNode* x2 = x1->next;
  const PathNode* y1 = x2->next;
  EXPECT_EQ(x1->path.str(), u"\\M\\x\\1.mp3");
  EXPECT_EQ(x1->path.TailText(), u"1.mp3") << "the name alone is stored with the track";
  EXPECT_TRUE(x1->path.SameFolder(x2->path));
  EXPECT_FALSE(x2->path.SameFolder(y1->path));
  // The folder list's own path is the block the tracks continue.
  EXPECT_TRUE(x1->path.SameFolder(SharedPath(lib.MusicFolderList.head->path, u"other.mp3")));
  // A folder listed for the track panel shares one folder block too.
  PathList panel;
  EXPECT_EQ(ListFolderTracks(u"\\M\\x", panel), 2);
  EXPECT_TRUE(panel.head->path.SameFolder(panel.tail->path));
  EXPECT_FALSE(panel.head->path.SameFolder(x1->path));

  // Each music folder's identity is found by its path in any letter case.
  const plat::FindFolder x = ListedFolderIdentity(u"\\M\\x"), y = ListedFolderIdentity(u"\\M\\y");
  ASSERT_TRUE(x.known);
  ASSERT_TRUE(y.known);
  EXPECT_NE(x.inode, y.inode);
  const plat::FindFolder upper = ListedFolderIdentity(u"\\m\\X");
  EXPECT_TRUE(upper.known);
  EXPECT_EQ(upper.inode, x.inode);
  EXPECT_FALSE(ListedFolderIdentity(u"\\M").known) << "not a music folder";
  EXPECT_FALSE(ListedFolderIdentity(u"\\M\\x\\").known);
}

int gBrowseListRebuilt = 0;

TEST_F(ScanTest, BrowseListCopiesTheLibrary) {
  root.File("M/b.mp3");
  root.File("M/a.mp3");
  Library().LibraryTrackCount = ScanLibrary(u"\\M");
  gBrowseListRebuilt = 0;
  OnLibrary().browseListRebuilt = [] { ++gBrowseListRebuilt; };
  BuildBrowseList();
  OnLibrary() = {};
  TrackList& browse = Library().BrowseList;
  ASSERT_EQ(browse.count, 2);
  EXPECT_EQ(browse.head->entry.path, u"\\M\\a.mp3");
  EXPECT_EQ(browse.head->entry.playCount, 0);
  EXPECT_EQ(browse.tail->entry.path, u"\\M\\b.mp3");
  EXPECT_EQ(browse.tail->prev, browse.head);
  // Announced once, so the track list's row cache can start over.
  EXPECT_EQ(gBrowseListRebuilt, 1);
  BuildBrowseList();  // no hook installed: nothing is called
  EXPECT_EQ(gBrowseListRebuilt, 1);
}

TEST_F(ScanTest, SubfoldersOfTheFolderView) {
  root.File("M/zeta/a.mp3");
  root.Folder("M/Alpha/inner");
  root.Folder("M/.secret");
  root.Folder("M/Live.mp3");
  root.File("M/song.mp3");
  root.Folder("M/Alpha/.only-hidden");
  Library().BrowseFolder = u"\\M";
  EXPECT_EQ(ListSubfolders(), 4);
  EXPECT_EQ(Items(Library().MusicFolderList),
            (std::vector<std::string>{"\\M", "\\Alpha", "\\Live.mp3", "\\zeta"}));
  EXPECT_TRUE(HasSubfolders(u"\\M\\Alpha"));
  EXPECT_FALSE(HasSubfolders(u"\\M\\zeta"));
  EXPECT_FALSE(HasSubfolders(u"\\M\\Alpha\\inner"));
  root.Folder("M/Alpha/inner/.x");
  EXPECT_FALSE(HasSubfolders(u"\\M\\Alpha\\inner"));  // only a hidden one
  // \Windows answers yes without looking (there is no such folder here).
  LogCaptureLines().on = true;
  EXPECT_TRUE(HasSubfolders(u"\\WINDOWS"));
  EXPECT_TRUE(HasSubfolders(u"\\windows"));
  EXPECT_TRUE(LogCaptureLines().lines.empty());
  EXPECT_FALSE(HasSubfolders(u"\\Windowsx"));
  ASSERT_EQ(LogCaptureLines().lines.size(), 2u);
  EXPECT_EQ(LogCaptureLines().lines[0], u"check subfolder:\\Windowsx|\\Windowsx\\*");
  EXPECT_EQ(LogCaptureLines().lines[1], u"0");
}

TEST_F(ScanTest, RootOfTheFolderView) {
  root.Folder("One");
  Library().BrowseFolder = u"\\";
  EXPECT_EQ(ListSubfolders(), 2);
  EXPECT_EQ(Items(Library().MusicFolderList), (std::vector<std::string>{"\\", "\\One"}));
  EXPECT_TRUE(HasSubfolders(u"\\"));
  EXPECT_TRUE(HasEntries(u"\\"));
  EXPECT_TRUE(HasEntries(u"\\One") == false);
  EXPECT_FALSE(HasEntries(u"\\Missing"));
}

TEST_F(ScanTest, CurrentFolderListPositionAndScroll) {
  root.File("A/c.mp3");
  root.File("A/a.mp3");
  root.File("A/b.wav");
  root.File("A/x.txt");
  struct Case {
    const char* current;
    bool reset;
    int index;
    const char* text;
  } cases[] = {
      {"\\A\\b.wav", false, 1, "2 of 3"},
      {"\\a\\B.WAV", false, 1, "2 of 3"},  // found without regard to case
      {"\\A\\gone.mp3", false, -1, "0 of 3"},
      {"\\A\\gone.mp3", true, 0, "1 of 3"},
      {"\\A\\c.mp3", true, 0, "1 of 3"},
  };
  for (const Case& c : cases) {
    FolderPanelLayout layout = LoadFolderTrackList(U(c.current), c.reset, 480, 56);
    EXPECT_EQ(Library().TrackIndex, c.index) << c.current;
    EXPECT_EQ(A(layout.countText), c.text) << c.current;
    EXPECT_EQ(Library().FolderTrackCount, 3);
    EXPECT_EQ(layout.lowestOffset, 0);  // 3 < 480/56 - 3 = 5: the list fits
    EXPECT_FALSE(layout.scrolls);
  }
  EXPECT_EQ(Items(Library().FolderTrackList), (std::vector<std::string>{"\\A\\a.mp3", "\\A\\b.wav", "\\A\\c.mp3"}));
  for (int i = 0; i < 5; ++i) root.File("A/more" + std::to_string(i) + ".mp3");
  FolderPanelLayout layout = LoadFolderTrackList(u"\\A\\a.mp3", false, 480, 56);
  EXPECT_EQ(Library().FolderTrackCount, 8);
  EXPECT_TRUE(layout.scrolls);
  EXPECT_EQ(layout.lowestOffset, 240 - 8 * 56 - 5);
  EXPECT_EQ(layout.overscrollDown, 240 - 8 * 56 - 5 - 120);
  EXPECT_EQ(layout.overscrollUp, 120);
}

// Every host folder is walked once: a link back into the walk is not followed, and
// a link to a folder walked already (here \M\other, reached first by its own name)
// adds nothing.
TEST_F(ScanTest, FolderLinksLeadIntoEachHostFolderOnce) {
  root.File("M/a.mp3");
  root.File("M/sub/b.mp3");
  root.File("M/other/c.mp3");
  ASSERT_EQ(symlink("..", root.Host("M/sub/up").c_str()), 0);          // back to \M: a loop
  ASSERT_EQ(symlink("../other", root.Host("M/sub/also").c_str()), 0);  // \M\other again
  ASSERT_EQ(symlink("M/sub", root.Host("elsewhere").c_str()), 0);      // outside \M: not part of this walk
  EXPECT_EQ(ScanLibrary(u"\\M"), 3);
  EXPECT_EQ(Items(Library().MusicFolderList), (std::vector<std::string>{"\\M", "\\M\\other", "\\M\\sub"}));
  EXPECT_EQ(Items(Library().LibraryTrackList),
            (std::vector<std::string>{"\\M\\a.mp3", "\\M\\other\\c.mp3", "\\M\\sub\\b.mp3"}));
  // A link to the folder itself, twice: the walk still ends.
  ASSERT_EQ(symlink(".", root.Host("M/other/here").c_str()), 0);
  ASSERT_EQ(symlink(".", root.Host("M/other/there").c_str()), 0);
  EXPECT_EQ(ScanMusicFolders(u"\\M\\other"), 1);
  // A folder reached only through a link is listed by the link's path.
  EXPECT_EQ(ScanLibrary(u"\\elsewhere"), 3);
  EXPECT_EQ(Items(Library().MusicFolderList),
            (std::vector<std::string>{"\\elsewhere", "\\elsewhere\\also", "\\elsewhere\\up"}));
}

// A chain of 41 folders where each links twice to the next: walked as 41 folders,
// each once, by the first link of each level (a walk that followed every link would
// visit 2^41 folders). The deepest folder lies 40 links down, as many as the host
// follows in one path.
TEST_F(ScanTest, AChainOfSharedLinksIsWalkedOncePerFolder) {
  constexpr int kLevels = 41;
  for (int level = 0; level < kLevels; ++level) {
    const std::string folder = level == 0 ? std::string("Music") : "chain/L" + std::to_string(level);
    root.File(folder + "/track.mp3");
    if (level + 1 == kLevels) break;
    const std::string next = root.Host("chain/L" + std::to_string(level + 1));
    ASSERT_EQ(symlink(next.c_str(), root.Host(folder + "/a").c_str()), 0);
    ASSERT_EQ(symlink(next.c_str(), root.Host(folder + "/b").c_str()), 0);
  }
  EXPECT_EQ(ScanLibrary(u"\\Music"), kLevels);
  std::vector<std::string> expected;
  std::string path = "\\Music";
  for (int level = 0; level < kLevels; ++level, path += "\\a") expected.push_back(path);
  EXPECT_EQ(Items(Library().MusicFolderList), expected);
  ASSERT_EQ(Library().LibraryTrackList.count, kLevels);
  EXPECT_EQ(A(Library().LibraryTrackList.head->path), "\\Music\\track.mp3");
  EXPECT_EQ(ScanMusicFolders(u"\\Music\\a\\b"), kLevels - 2);
}

