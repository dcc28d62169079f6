// Taps on the list screens on the whole program with the default skin: which
// releases start a track, the folder taps (row 0, a name, the mark), the back
// button up to the root, the now-playing button, the quit prompt, minimising,
// an empty folder, and a touch on a turned device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dispatch_targets.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "platform/window.h"
#include "playback/playback_state.h"
#include "tests/app/finger.h"
#include "tests/app/harness.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/view_state.h"

namespace {

using finger::Tap;

std::vector<int>& Started() {
  static std::vector<int> rows;
  return rows;
}

// Positions on the 480 x 640 screen with the default skin.
constexpr int kBackX = 88, kMiddleX = 240, kQuitX = 392, kMenuY = 582;
constexpr int kCancelX = 352, kOkX = 128;
int TrackRowY(int row) { return 100 + 56 * row + 20; }
int FolderRowY(int row) { return 50 + 56 * row + 28; }

class ListNavigation : public ::testing::Test {
 protected:
  void SetUp() override { Started().clear(); }
  void TearDown() override { harness::Stop(); }
  // \Music holds A (with CD1 and CD2), B and Empty; the library root is \Music\B.
  void StartInMusic(const std::u16string& root = u"\\Music\\B") {
    ASSERT_TRUE(finger::StartOn(root, [] {
      finger::Tracks(u"\\Music\\A\\CD1", 4);
      finger::Tracks(u"\\Music\\A\\CD2", 3);
      finger::Tracks(u"\\Music\\B", 12);
      harness::MakeDeviceFolder(u"\\Music\\Empty");
    }));
    // The tapped tracks are recorded, not played: the list stays on the screen.
    Dispatch().StartFromBrowseList = [](int row) { Started().push_back(row); };
  }
  static const std::u16string& Browse() { return Library().BrowseFolder; }
  static const std::u16string& Root() { return Library().LibraryRoot; }
  static uint8_t Mode() { return Views().ViewMode; }
  static void Back() {
    Tap(kBackX, kMenuY);
    harness::RunFor(100);
  }
};

TEST_F(ListNavigation, OnlyATapOfMoreThan30MsThatLiftsWithin20PixelsStartsTheRow) {
  StartInMusic();
  struct Case {
    const char* name;
    uint32_t holdMs;
    int dx, dy;
    int started;  // -1: nothing
  };
  const Case cases[] = {
      {"a tap on row 3", 50, 0, 0, 3},
      {"held 31 ms", 31, 0, 0, 3},
      {"held 30 ms", 30, 0, 0, -1},
      {"lifted 19 pixels to the right", 50, 19, 0, 3},
      {"lifted 20 pixels to the right", 50, 20, 0, -1},
      {"lifted 20 pixels to the left", 50, -20, 0, -1},
      {"lifted 19 pixels lower", 50, 0, 19, 3},
      {"lifted 20 pixels lower", 50, 0, 20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Started().clear();
    finger::Down(200, TrackRowY(3));
    finger::Up(200 + c.dx, TrackRowY(3) + c.dy, c.holdMs);
    if (c.started < 0) {
      EXPECT_TRUE(Started().empty());
    } else {
      ASSERT_EQ(Started(), std::vector<int>{c.started});
      // The tapped row is highlighted for the slide: (0, 264) - (480, 320).
      const HighlightBox& box = ListScreen().RowHighlightBox;
      EXPECT_EQ(box.rect.top, 40 + 56 * 4);
      EXPECT_EQ(box.rect.bottom, 40 + 56 * 5);
      EXPECT_EQ(box.rect.right, 480);
    }
    ListScreen().ListScroll = 0;
    harness::RunFor(500);
  }
  // On the header band nothing is started.
  Started().clear();
  Tap(200, 104);
  EXPECT_TRUE(Started().empty());
}

TEST_F(ListNavigation, PressedRowFollowsTheFingerUntilItLeavesTheTapTolerance) {
  StartInMusic();
  finger::Down(200, TrackRowY(3));
  const HighlightBox pressed = ListScreen().RowHighlightBox;
  ASSERT_TRUE(pressed.on);
  finger::Move(210, TrackRowY(3) + 12, 30);  // the list moves 12 pixels down, the box with its row
  EXPECT_TRUE(ListScreen().RowHighlightBox.on);
  EXPECT_EQ(ListScreen().ListScroll, 12);
  EXPECT_EQ(ListScreen().RowHighlightBox.rect.top, pressed.rect.top + 12);
  finger::Move(200, TrackRowY(3) + 40, 30);  // a row further down, 40 pixels away
  EXPECT_FALSE(ListScreen().RowHighlightBox.on);
  finger::Up(200, TrackRowY(3) + 2, 30);  // back near the press: the press was cancelled
  EXPECT_FALSE(ListScreen().RowHighlightBox.on);
}

TEST_F(ListNavigation, TrackStartedFromTheListLeavesNoPressedRowBehind) {
  StartInMusic();
  // The transport shows the now-playing view when it starts the track.
  Dispatch().StartFromBrowseList = [](int row) {
    Started().push_back(row);
    Views().ViewMode = NowPlayingView;
  };
  Tap(200, TrackRowY(1));
  ASSERT_EQ(Started(), std::vector<int>{1});
  EXPECT_FALSE(ListScreen().RowHighlightBox.on);
  EXPECT_EQ(Kinetic().dragging, 0);
}

TEST_F(ListNavigation, ScrolledListStartsTheRowUnderTheFingerAndNeverAHiddenOne) {
  ASSERT_TRUE(finger::StartOn(u"\\Music", [] { finger::Tracks(u"\\Music\\Long", 60); }));
  Dispatch().StartFromBrowseList = [](int row) { Started().push_back(row); };
  ListScreen().ListScroll = -56 * 20;
  harness::RunFor(100);
  Tap(200, TrackRowY(2));
  EXPECT_EQ(Started(), std::vector<int>{22});
  // The top-left corner lies over the rows scrolled away under the status bar:
  // the finger there starts no drag, so its release is no tap.
  Started().clear();
  Tap(5, 5);
  Tap(12, 12);
  EXPECT_TRUE(Started().empty());
}

TEST_F(ListNavigation, FolderTapsOpenTheShownFolderAFolderByNameAndEnterByTheMark) {
  StartInMusic();
  Back();  // the track list of \Music\B back to the folder view of \Music
  ASSERT_EQ(Mode(), FolderView);
  ASSERT_EQ(Browse(), u"\\Music");
  ASSERT_EQ(ListScreen().FolderCount, 4);  // \Music, \A, \B, \Empty

  Tap(100, FolderRowY(0));  // the title row: the shown folder's tracks
  EXPECT_EQ(Mode(), TrackListView);
  EXPECT_EQ(Root(), u"\\Music");
  EXPECT_EQ(Library().LibraryTrackCount, 19);
  Back();
  EXPECT_EQ(Browse(), u"\\Music");

  Tap(100, FolderRowY(1));  // the name of \A: its tracks, both discs
  EXPECT_EQ(Mode(), TrackListView);
  EXPECT_EQ(Root(), u"\\Music\\A");
  EXPECT_EQ(Library().LibraryTrackCount, 7);
  Back();
  EXPECT_EQ(Browse(), u"\\Music");
  EXPECT_EQ(Mode(), FolderView);

  Tap(460, FolderRowY(1));  // the mark of \A: into the folder
  EXPECT_EQ(Mode(), FolderView);
  EXPECT_EQ(Browse(), u"\\Music\\A");
  EXPECT_EQ(ListScreen().FolderCount, 3);
  EXPECT_EQ(ListScreen().ListScroll, 0);
  EXPECT_EQ(Root(), u"\\Music\\A");  // still the track list opened before

  Tap(460, FolderRowY(1));  // the mark's place on \CD1, which has no subfolders: its tracks
  EXPECT_EQ(Mode(), TrackListView);
  EXPECT_EQ(Root(), u"\\Music\\A\\CD1");
  EXPECT_EQ(Library().LibraryTrackCount, 4);
  Back();
  EXPECT_EQ(Browse(), u"\\Music\\A");

  Tap(100, FolderRowY(4));  // below the rows: nothing
  EXPECT_EQ(Mode(), FolderView);
  EXPECT_EQ(Browse(), u"\\Music\\A");
}

TEST_F(ListNavigation, BackClimbsToTheRootAndStaysThere) {
  StartInMusic(u"\\Music\\A\\CD2");
  Back();
  EXPECT_EQ(Browse(), u"\\Music\\A");
  Back();
  EXPECT_EQ(Browse(), u"\\Music");
  Back();
  EXPECT_EQ(Browse(), u"\\");
  Back();
  EXPECT_EQ(Browse(), u"\\");
  EXPECT_EQ(Mode(), FolderView);
}

TEST_F(ListNavigation, NowPlayingButtonIsAbsentAndInertUntilATrackWasStarted) {
  StartInMusic();
  const uint16_t without = harness::Pixel(kMiddleX, 560);
  Tap(kMiddleX, kMenuY);
  EXPECT_EQ(Mode(), TrackListView);
  EXPECT_EQ(harness::Pixel(kMiddleX, 560), without);

  ListScreen().ListScroll = -200;
  Playback().TrackLoaded = true;  // what starting a track leaves behind
  harness::RunFor(100);
  EXPECT_NE(harness::Pixel(kMiddleX, 560), without);
  Tap(kMiddleX, kMenuY);
  EXPECT_EQ(Mode(), NowPlayingView);
  EXPECT_EQ(ListScreen().ListScroll, -200);  // kept for the way back
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), AnimationTimer));
}

TEST_F(ListNavigation, QuitAsksAndOnlyOkCloses) {
  StartInMusic();
  Tap(kQuitX, kMenuY);
  EXPECT_EQ(ListScreen().QuitPromptShown, 3);
  Tap(kCancelX, kMenuY);
  EXPECT_EQ(ListScreen().QuitPromptShown, 0);
  Tap(kQuitX, kMenuY);
  finger::Down(kOkX, kMenuY);
  finger::Up(kOkX + 200, kMenuY, 50);  // released outside OK
  harness::RunFor(100);
  EXPECT_FALSE(harness::Quit());
  Tap(kOkX, kMenuY);
  harness::RunFor(100);
  EXPECT_TRUE(harness::Quit());
}

TEST_F(ListNavigation, TopRightCornerMinimises) {
  StartInMusic();
  Tap(470, 10);
  harness::RunFor(100);
  EXPECT_TRUE(plat::IsWindowMinimized(harness::MainWindow()));
}

TEST_F(ListNavigation, EmptyFolderAfterAFullOneShowsOnlyItsTitle) {
  StartInMusic();
  Back();
  Tap(100, FolderRowY(3));  // \Empty
  EXPECT_EQ(Mode(), TrackListView);
  EXPECT_EQ(Library().LibraryTrackCount, 0);
  EXPECT_EQ(Library().BrowseList.count, 0);
  harness::RunFor(300);  // frames drawn from the emptied list: no row is left on the screen
  int ink = 0;
  for (int y = 110; y < 530; ++y)
    for (int x = 0; x < 470; ++x) ink += harness::Pixel(x, y) != 0xFFFF;
  EXPECT_EQ(ink, 0);
  Tap(200, TrackRowY(0));
  EXPECT_TRUE(Started().empty());
}

TEST(ListTouchOnATurnedDevice, TouchPointIsMappedBeforeTheView) {
  harness::Options o;
  o.orientation = 1;  // the device turned by 90 degrees at start: the program draws upright
  ASSERT_TRUE(harness::Start(o));
  harness::RunFor(200);
  const ProgramScreen& screen = Screen();
  ASSERT_EQ(screen.SystemOrientation, 1);
  ASSERT_EQ(screen.DrawAngle, 0);
  finger::Down(0, 0);
  EXPECT_EQ(Kinetic().touchX, 0);
  EXPECT_EQ(Kinetic().touchY, screen.layout.ScreenHeight);
  finger::Move(100, 30, 20);
  EXPECT_EQ(Kinetic().touchX, 30);
  EXPECT_EQ(Kinetic().touchY, screen.layout.ScreenHeight - 100);
  finger::Up(100, 30, 20);
  harness::Stop();
}

}  // namespace
