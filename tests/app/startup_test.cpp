// Start-up and shutdown of the whole program on the headless front end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "playback/playback_state.h"
#include "platform/headless/headless_screen.h"
#include "platform/screen.h"
#include "platform/sim/gsensor.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/window_internal.h"
#include "tests/app/harness.h"
#include "views/list_screen.h"
#include "views/view_state.h"

namespace {

// Reads the OEM text from the platform at run time, so the expected log line matches whatever this
// device reports. The buffer starts zeroed and its full length of 129 units is passed on.
std::string Oem() {
  char16_t oem[129] = {};
  plat::GetOemInfo(oem, 129);
  return plat::ToUtf8(oem);
}

// Builds the expected system line from the running OS version. On a 5.2 system, WmLine(480, 640,
// 0) gives "WM5.2 sysWidth=480 sysHeight=640 A=0 D=1".
std::string WmLine(int width, int height, int angle) {
  const plat::OsVersion v = plat::GetOsVersion();
  return "WM" + std::to_string(v.major) + "." + std::to_string(v.minor) + " sysWidth=" + std::to_string(width) +
         " sysHeight=" + std::to_string(height) + " A=" + std::to_string(angle) + " D=1";
}

// The settings key exists (no first-run notices) with these values.
harness::Options Existing(std::function<void()> more = {}) {
  harness::Options o;
  // `more` is captured by value because the options outlive this call. It runs after SaveLastMusic
  // is written, so a test can overwrite that value, as the one that switches it off does.
  o.prepare = [more] {
    harness::WriteSettingDword(u"SaveLastMusic", 1);
    // The default argument is an empty std::function, and calling one throws, hence the test.
    if (more) more();
  };
  return o;
}

// True when `wanted` appears in `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  // `at` is the index of the next wanted line, and each log line can advance it by one at most.
  // With {A, B} wanted, the lines A, X, B end at 2 and match, while B, A end at 1 and fail. An
  // empty `wanted` matches any log.
  size_t at = 0;
  for (const std::string& line : lines) {
    if (at < wanted.size() && line == wanted[at]) ++at;
  }
  return at == wanted.size();
}

// The player's version line (always written) of the simulated player.
const std::string kPlayerLine = "WMP Simulated player 1.0";

class Startup : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a program left running does not reach the next test. Tests
  // that stop the program themselves get here a second time.
  void TearDown() override { harness::Stop(); }
};

TEST_F(Startup, LogOfAStartAndExitWithDebugOffHoldsExactlyTheAlwaysWrittenLines) {
  ASSERT_TRUE(harness::Start(Existing([] { harness::WriteSettingDword(u"DebugOn", 0); })));
  harness::RunFor(1500);
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(1000);
  ASSERT_TRUE(harness::Quit());
  // The exit hook writes the last line when the process ends; the harness runs it.
  LogClose();
  const std::vector<std::string> expected = {"Orvane v0.55 by Vantrel", Oem(), kPlayerLine, WmLine(480, 640, 0), "quit"};
  // The whole vector is compared, so an extra, missing or reordered line fails the test.
  EXPECT_EQ(harness::LogMessages(), expected);
  // LogClose was called by hand in a process that goes on to other tests, so the log state is
  // reset once the lines have been compared.
  ResetLogState();
}

TEST_F(Startup, DebugOnWritesTheStartAndShutdownSequenceInOrder) {
  ASSERT_TRUE(harness::Start(Existing([] {
    harness::WriteSettingDword(u"DebugOn", 1);
    harness::WriteSettingString(u"LastFolder", u"\\Storage Card\\Music");
  })));
  harness::RunFor(200);
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(1000);
  ASSERT_TRUE(harness::Quit());
  const std::vector<std::string> lines = harness::LogMessages();
  // The two lines in angle brackets are the last folder and then its parent, the library root and
  // the browse folder of this start. The numbered closing steps pin the shutdown order; lines not
  // listed here may come between.
  EXPECT_TRUE(InOrder(lines, {"Orvane v0.55 by Vantrel", Oem(), WmLine(480, 640, 0), "<\\Storage Card\\Music>",
                              "<\\Storage Card>", "WM_SETFOCUS 1", "SetAllTimer", "KillAllTimer", "Closing 1",
                              "Closing 2", "Closing 3", "Closing 4", "Closing 5", "Closing 6", "Closing 7",
                              "Closing 8", "Closing 9", "Closing 10"}))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Init GSensor 0(0) 0"), 0);  // no sensor on this machine
}

TEST_F(Startup, FirstScreenIsTheTrackListWithoutAResumedTrack) {
  ASSERT_TRUE(harness::Start(Existing([] { harness::WriteSettingString(u"LastMusic", u""); })));
  EXPECT_EQ(Views().ViewMode, TrackListView);
  // The timer is what triggers the resume, so its absence right after the start already rules one
  // out. The count after 100 ms confirms it.
  EXPECT_FALSE(plat::TimerRunning(harness::MainWindow(), ResumeTrackTimer));
  EXPECT_TRUE(plat::IsWindowVisible(harness::MainWindow()));
  EXPECT_TRUE(plat::IsWindowEnabled(harness::MainWindow()));
  EXPECT_EQ(plat::GetForegroundWindow(), harness::MainWindow());
  EXPECT_EQ(App().FirstShowPending, 0);
  harness::RunFor(100);
  EXPECT_EQ(harness::Counted().resumeLastTrack, 0);
}

TEST_F(Startup, SavedTrackMakesNowPlayingTheFirstScreenAndResumesIt) {
  ASSERT_TRUE(harness::Start(Existing([] {
    harness::WriteSettingString(u"LastFolder", u"\\Music");
    harness::WriteSettingString(u"LastMusic", u"\\Music\\a.mp3");
    // The track lies inside LastFolder. That matters, because a last track outside the music
    // folder leads to the track list instead.
    harness::MakeDeviceFile(u"\\Music\\a.mp3", "x");
  })));
  EXPECT_EQ(Views().ViewMode, NowPlayingView);
  // Start returns with the timer set but not yet fired; the resume happens when RunFor lets
  // messages through.
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), ResumeTrackTimer));
  harness::RunFor(10);
  EXPECT_EQ(harness::Counted().resumeLastTrack, 1);
  EXPECT_FALSE(plat::TimerRunning(harness::MainWindow(), ResumeTrackTimer));  // one-shot
  // Another second of running shows that the timer does not repeat: the count stays at 1.
  harness::RunFor(1000);
  EXPECT_EQ(harness::Counted().resumeLastTrack, 1);
}

// A last track outside the music folder (the folder was changed since) cannot be
// resumed: the start shows the track list of the new folder, nothing loaded.
TEST_F(Startup, ALastTrackOutsideTheMusicFolderStartsOnTheTrackList) {
  ASSERT_TRUE(harness::Start(Existing([] {
    harness::WriteSettingString(u"LastFolder", u"\\New");
    harness::WriteSettingString(u"LastMusic", u"\\Old\\a.mp3");
    harness::MakeDeviceFile(u"\\New\\b.mp3", "x");
    harness::MakeDeviceFile(u"\\Old\\a.mp3", "x");  // still there, but not in the library
  })));
  EXPECT_EQ(Views().ViewMode, TrackListView);
  // A second of running gives a late resume the chance to switch the view or load a track, which
  // the checks below would notice.
  harness::RunFor(1000);
  EXPECT_EQ(Views().ViewMode, TrackListView);
  EXPECT_FALSE(Playback().TrackLoaded);
  // Just \New\b.mp3 is counted; the file in \Old lies outside the scanned root.
  EXPECT_EQ(Library().LibraryTrackCount, 1);
}

TEST_F(Startup, SavedTrackIsNotResumedWhenSaveLastMusicIsOff) {
  ASSERT_TRUE(harness::Start(Existing([] {
    harness::WriteSettingString(u"LastMusic", u"\\Music\\a.mp3");
    // Replaces the 1 that Existing wrote just before, so a saved track is present but the setting
    // forbids using it.
    harness::WriteSettingDword(u"SaveLastMusic", 0);
  })));
  EXPECT_EQ(Views().ViewMode, TrackListView);
  harness::RunFor(100);
  EXPECT_EQ(harness::Counted().resumeLastTrack, 0);
}

// One stored LastFolder value and the browse folder expected from it.
struct FolderCase {
  const char16_t* lastFolder;
  const char16_t* browseFolder;
};

TEST_F(Startup, LastFolderBecomesLibraryRootAndItsParentTheBrowseFolder) {
  // The browse folder is the text before the last backslash, or "\" when nothing is left. "\My
  // Documents\My Music\Rock" is cut to "\My Documents\My Music", while "\Music" would be cut to
  // nothing and so gives the root.
  const FolderCase cases[] = {
      {u"\\Storage Card\\Music", u"\\Storage Card"},
      {u"\\Music", u"\\"},
      {u"\\My Documents\\My Music\\Rock", u"\\My Documents\\My Music"},
      {u"\\", u"\\"},
      {u"Music", u"\\"},  // no backslash at all
  };
  for (const FolderCase& c : cases) {
    // `c` can be captured by reference because the settings are prepared during Start, within this
    // pass of the loop.
    ASSERT_TRUE(harness::Start(Existing([&] { harness::WriteSettingString(u"LastFolder", c.lastFolder); })));
    EXPECT_EQ(Library().LibraryRoot, c.lastFolder);
    EXPECT_EQ(Library().BrowseFolder, c.browseFolder) << plat::ToUtf8(c.lastFolder);
    EXPECT_EQ(ListScreen().SavedFolder, c.browseFolder);
    // Each case needs a fresh start, since the folders are derived from the setting during
    // start-up.
    harness::Stop();
  }
}

TEST_F(Startup, LibraryOfTheLastFolderIsScannedIntoTheBrowseList) {
  ASSERT_TRUE(harness::Start(Existing([] {
    harness::MakeDeviceFile(u"\\Music\\Album\\01 a.mp3", "x");
    harness::MakeDeviceFile(u"\\Music\\Album\\02 b.mp3", "x");
    harness::WriteSettingString(u"LastFolder", u"\\Music");
  })));
  // Both files lie one level below the root, so a count of 2 also shows that the scan goes into
  // subfolders.
  EXPECT_EQ(Library().LibraryTrackCount, 2);
  EXPECT_EQ(Library().BrowseList.count, 2);
}

// A system orientation in the Windows CE encoding (0, 1, 2 and 4 for 0, 90, 180 and 270 degrees)
// and the angle the program should then draw at.
struct RotationCase {
  int systemOrientation;
  int drawAngle;
};

TEST_F(Startup, RotatedDisplayAtStartUpSwapsTheScreenAndTurnsTheDrawingAngle) {
  // The raw frame buffer path: 90 and 270 degrees draw at angle 0 with the sides swapped back.
  const RotationCase cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 0}};
  for (const RotationCase& c : cases) {
    harness::Options o = Existing();
    o.orientation = c.systemOrientation;
    ASSERT_TRUE(harness::Start(o));
    const ProgramScreen& screen = Screen();
    EXPECT_EQ(screen.SystemOrientation, c.systemOrientation);
    EXPECT_EQ(screen.DrawAngle, c.drawAngle) << c.systemOrientation;
    // The width is 480 in all four cases, the sideways ones included. Of these orientations, 180
    // degrees is the one that changes the drawing angle.
    EXPECT_EQ(screen.display.width, 480);
    // After the whole start-up (the relayout included) the layout matches what is drawn.
    EXPECT_EQ(screen.layout.ScreenWidth, 480) << c.systemOrientation;
    EXPECT_EQ(screen.layout.ScreenHeight, 640) << c.systemOrientation;
    const std::vector<std::string> lines = harness::LogMessages();
    // Guards the index below. The system line is the fourth, after the version, OEM and player
    // lines.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], WmLine(480, 640, c.drawAngle));
    harness::Stop();
  }
}

TEST_F(Startup, SecondInstanceBringsTheFirstForwardAndLeavesTheSettingsAlone) {
  ASSERT_TRUE(harness::Start(Existing()));
  harness::RunFor(100);
  const std::string hive = harness::ConfigDir() + "/HKEY_CURRENT_USER.reg";
  std::stringstream before;
  // Takes the whole settings file as text, so that any write by the second start shows up in the
  // comparison at the end.
  before << std::ifstream(hive).rdbuf();
  // Takes the foreground away from the first window; otherwise the check below would pass without
  // the second start doing anything.
  plat::SetForegroundWindow(0);
  // A value the start is not expected to return, so the 0 checked below must have been written by
  // AppStart.
  int exitCode = -5;
  // Called directly while the first instance is still running in this process. False means that
  // the caller has no program to run.
  EXPECT_FALSE(AppStart(u"", &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(plat::GetForegroundWindow(), harness::MainWindow());
  std::stringstream after;
  after << std::ifstream(hive).rdbuf();
  EXPECT_EQ(before.str(), after.str());
}

// Another instance that publishes its window between the single-instance test
// and the creation of this one's window (both started at the same moment).
int g_twinSocket = -1;
// Stands in for the screen backend's width query. Start-up asks for the width after its
// single-instance test and before it creates its window, which makes the query a hook for letting
// the twin appear at that moment.
int PublishTwinAndGiveWidth() {
  // The width may be asked for more than once, but the socket path can be bound once. Later calls
  // just return the width.
  if (g_twinSocket < 0) {
    const std::string path =
        harness::ConfigDir() + "/run/" + plat::detail::RemoteSocketName(u"Orvane", u"Orvane", 100);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    mkdir((harness::ConfigDir() + "/run").c_str(), 0700);
    // A datagram socket keeps each request as one message, so the test can pick it up later with a
    // single recv.
    g_twinSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Binding creates the socket file under the run folder, and from then on the twin can be found
    // by its name.
    bind(g_twinSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  return 480;
}

TEST_F(Startup, InstanceThatLosesTheRaceToPublishLeavesLikeASecondInstance) {
  // Static, because the backend is handed over by address and stays in use after the prepare
  // function has returned. It also lets the lambda below use it without a capture.
  static plat::ScreenBackend twin = {PublishTwinAndGiveWidth, [] { return 640; }, [] { return 0; }, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr};
  // Cleared so that the first width query of this start creates the socket, even when the test is
  // repeated in one process.
  g_twinSocket = -1;
  harness::Options o;
  o.prepare = [] {
    harness::WriteSettingDword(u"SaveLastMusic", 1);
    // A marker: a normal shutdown empties CurrentTitle, so finding "Song" afterwards shows that
    // none ran.
    harness::WriteSettingString(u"CurrentTitle", u"Song");
    plat::SetScreenBackend(&twin);
  };
  EXPECT_FALSE(harness::Start(o));
  // Shows that start-up got as far as the width query, so the exit came from losing the race and
  // not from an earlier step.
  ASSERT_GE(g_twinSocket, 0);
  EXPECT_EQ(harness::StartExitCode(), 0);
  // The settings were not touched and nothing was logged but the exit hook's line.
  std::u16string title;
  EXPECT_TRUE(harness::ReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"CurrentTitle", &title));
  EXPECT_EQ(title, u"Song");
  EXPECT_EQ(harness::LogMessages(), std::vector<std::string>{"quit"});
  // The twin was asked to come forward.
  char request[256];
  // MSG_DONTWAIT makes a missing request fail the check at once instead of blocking the test.
  EXPECT_GT(recv(g_twinSocket, request, sizeof request, MSG_DONTWAIT), 0);
  close(g_twinSocket);
}

// `prepare` is a plain function pointer, so the cases can use only lambdas without captures.
struct EarlyExitCase {
  const char* what;
  void (*prepare)();
  int exitCode;
};

TEST_F(Startup, EntryPointEndsEarlyWithItsExitCodes) {
  // In the second case the class name is registered beforehand, so the program's own registration
  // fails as a duplicate. Its exit code is E_FAIL, which as a signed int is -2147467259.
  const EarlyExitCase cases[] = {
      {"COM could not be initialised", [] { App().StaticStartupFailed = true; }, -1},
      {"the window class cannot be registered",
       [] { plat::RegisterWindowClass(u"Orvane", plat::DefWindowProc); },
       static_cast<int>(0x80004005u)},
  };
  for (const EarlyExitCase& c : cases) {
    harness::Options o = Existing([&c] { c.prepare(); });
    EXPECT_FALSE(harness::Start(o)) << c.what;
    EXPECT_EQ(harness::StartExitCode(), c.exitCode) << c.what;
    // Both failures come before the main window is created, so its handle is still 0.
    EXPECT_EQ(App().MainWindow, 0u) << c.what;
    EXPECT_EQ(harness::LogMessages(), std::vector<std::string>{"quit"}) << c.what;
    harness::Stop();
  }
}

TEST_F(Startup, FirstRunShowsTheNoticesBeforeTheWindowAndWritesTheDefaults) {
  // The default options write no settings, unlike Existing, and this makes it a first run.
  ASSERT_TRUE(harness::Start());  // no settings key yet
  EXPECT_EQ(plat::HeadlessWindow().messageBoxes, 2);
  uint32_t value = 0, size = 0;
  EXPECT_TRUE(harness::ReadDword(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"SaveLastMusic", &value, &size));
  EXPECT_EQ(value, 1u);
}

TEST_F(Startup, ShutdownSavesTheLastTrackAndClearsTheTextsForOtherPrograms) {
  ASSERT_TRUE(harness::Start(Existing([] { harness::WriteSettingString(u"CurrentTitle", u"Song"); })));
  harness::RunFor(100);
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(100);
  ASSERT_TRUE(harness::Quit());
  // Filled with "x" so that an empty result must come from the registry. ReadString also has to
  // succeed, which means shutdown stores empty values and does not delete them.
  std::u16string title = u"x", album = u"x", music = u"x";
  EXPECT_TRUE(harness::ReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"CurrentTitle", &title));
  EXPECT_TRUE(harness::ReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"CurrentAlbum", &album));
  EXPECT_TRUE(harness::ReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"LastMusic", &music));
  EXPECT_EQ(title, u"");
  EXPECT_EQ(album, u"");
  EXPECT_EQ(music, u"");  // no track was loaded
}

TEST_F(Startup, ShutdownReachedTwiceReleasesNothingTwice) {
  ASSERT_TRUE(harness::Start(Existing([] { harness::WriteSettingDword(u"DebugOn", 1); })));
  harness::RunFor(100);
  // All four messages are queued before any is handled, so the second close, the destroy and the
  // timer arrive during or after the first shutdown.
  harness::Post(plat::WM_CLOSE);
  harness::Post(plat::WM_DESTROY);
  harness::Post(plat::WM_CLOSE);
  harness::Post(plat::WM_TIMER, AnimationTimer);  // a frame after the display is closed
  harness::RunFor(100);
  ASSERT_TRUE(harness::Quit());
  const std::vector<std::string> lines = harness::LogMessages();
  // DebugOn is set so that the steps leave a trace: a second pass through shutdown would log them
  // again and raise these counts to 2.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Closing 1"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Closing 10"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "KillAllTimer"), 1);
  EXPECT_FALSE(Screen().displayOpen);
}

TEST_F(Startup, CompanionWindowGetsUnregisteredAtShutdown) {
  ASSERT_TRUE(harness::Start(Existing()));
  // Static because a window procedure cannot be a lambda with captures. The list is cleared
  // because a static survives a repeated run of the test.
  static std::vector<std::pair<uint32_t, plat::WPARAM>> received;
  received.clear();
  ASSERT_TRUE(plat::RegisterWindowClass(u"Halvetwin", [](plat::HWND w, uint32_t m, plat::WPARAM wp,
                                                          plat::LPARAM lp) -> plat::LRESULT {
    // 0x8000 is where application messages begin (WM_APP), so the system's own window messages are
    // not recorded.
    if (m >= 0x8000) received.emplace_back(m, wp);
    return plat::DefWindowProc(w, m, wp, lp);
  }));
  ASSERT_NE(plat::CreateWindow(u"Halvetwin", u"Halvetwin", 0, 0, 0, 0, 0, 0), 0u);
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(100);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, CompanionUnregisterMessage);
  // The message carries the main window's handle, which tells the companion who is leaving.
  EXPECT_EQ(received[0].second, harness::MainWindow());
}


TEST_F(Startup, PresentSensorLogsItsStartAndCloseEvenWithDebugOff) {
  // Runs with the shake action off and on; the log must be the same both times.
  for (uint32_t shake : {0u, 1u}) {
    ASSERT_TRUE(harness::Start(Existing([shake] {
      harness::WriteSettingDword(u"ShakeAction", shake);
      plat::SimSetGSensorPresent(true, 1);
    })));
    EXPECT_TRUE(App().GSensorPresent);
    EXPECT_EQ(App().ShakeThread, nullptr);  // without the sensor library no polling starts
    harness::Post(plat::WM_CLOSE);
    harness::RunFor(100);
    ASSERT_TRUE(harness::Quit());
    LogClose();
    // These are the lines of a plain start with debug off, plus the sensor's own pair, one after
    // the system line and one before "quit".
    const std::vector<std::string> expected = {"Orvane v0.55 by Vantrel", Oem(), kPlayerLine,
                                               WmLine(480, 640, 0), "Init GSensor 0(0) 0", "Close GSensor 0 1",
                                               "quit"};
    EXPECT_EQ(harness::LogMessages(), expected);
    // The next pass compares its whole log again, so both the log state and the program are reset
    // first.
    ResetLogState();
    harness::Stop();
  }
}

TEST_F(Startup, WithoutTheSensorTheBluetoothPluginWindowIsClosedAtShutdown) {
  ASSERT_TRUE(harness::Start(Existing()));
  static int closes = 0;
  closes = 0;
  ASSERT_TRUE(plat::RegisterWindowClass(u"MPPlugin_AVRCP_CW_ClassName", [](plat::HWND w, uint32_t m, plat::WPARAM wp,
                                                                         plat::LPARAM lp) -> plat::LRESULT {
    // The message is counted and answered with 0 instead of going to DefWindowProc, so the default
    // handling of a close does not take place.
    if (m == plat::WM_CLOSE) ++closes;
    return 0;
  }));
  ASSERT_NE(plat::CreateWindow(u"MPPlugin_AVRCP_CW_ClassName", u"", 0, 0, 0, 0, 0, 0), 0u);
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(100);
  EXPECT_EQ(closes, 1);
}

// A screen without a frame buffer: the Display cannot be opened.
const plat::ScreenBackend kNoFrameBuffer = {
    [] { return 480; }, [] { return 640; }, [] { return 0; }, [](plat::FrameBuffer*) { return false; },
    nullptr, nullptr, nullptr, nullptr, nullptr};

TEST_F(Startup, DisplayThatCannotOpenShowsTheErrorBoxAndQuitsWithoutShutdown) {
  static int boxes = 0;
  static std::u16string title;
  boxes = 0;
  // A static copy, because the message box entry is replaced below and the program keeps the
  // address.
  static plat::ScreenBackend backend = kNoFrameBuffer;
  // The box handler is a plain function pointer, so it reports through the static counter and
  // title.
  backend.messageBox = [](plat::HWND, const char16_t*, const char16_t* t, uint32_t) -> int {
    ++boxes;
    title = t;
    // A close request queued while the box is up (the user, a signal) finds nothing to release.
    plat::PostMessage(App().MainWindow, plat::WM_CLOSE, 0, 0);
    return plat::IDOK;
  };
  harness::Options o = Existing([] { harness::WriteSettingDword(u"DebugOn", 1); });
  // Assigning `prepare` replaces the function Existing put there, so the settings are written here
  // as well.
  o.prepare = [] {
    harness::WriteSettingDword(u"SaveLastMusic", 1);
    harness::WriteSettingDword(u"DebugOn", 1);
    plat::SetScreenBackend(&backend);
  };
  // Start still reports success here; the failed display shows as a quit once messages are run.
  ASSERT_TRUE(harness::Start(o));
  harness::RunFor(100);
  EXPECT_TRUE(harness::Quit());
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(title, u"Orvane");
  EXPECT_FALSE(plat::IsWindowVisible(harness::MainWindow()));
  const std::vector<std::string> lines = harness::LogMessages();
  // With DebugOn set, these steps would have been logged. Their absence shows that no timers were
  // started and that the close request queued by the box found nothing to shut down.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Closing 1"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "KillAllTimer"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "SetAllTimer"), 0);
}

TEST_F(Startup, PlayerControlsMissingEndTheStartWithoutTheErrorBox) {
  static int boxes = 0;
  boxes = 0;
  static plat::ScreenBackend backend = {
      [] { return 480; }, [] { return 640; }, [] { return 0; }, nullptr, nullptr,
      [](plat::HWND, const char16_t*, const char16_t*, uint32_t) -> int {
        ++boxes;
        return plat::IDOK;
      },
      nullptr, nullptr, nullptr};
  harness::Options o = Existing([] {});
  o.prepare = [] {
    harness::WriteSettingDword(u"DebugOn", 1);
    plat::SetScreenBackend(&backend);
    harness::Counted().failPlayerControls = true;
  };
  ASSERT_TRUE(harness::Start(o));
  harness::RunFor(100);
  EXPECT_TRUE(harness::Quit());
  harness::Counted().failPlayerControls = false;
  EXPECT_EQ(boxes, 0);
  const std::vector<std::string> lines = harness::LogMessages();
  // The start ended before the display was opened and nothing was shut down.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("WM5.", 0) == 0; }), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Closing 1"), 0);
}

// A picture of the skin folder beside the program.
void WriteSkinPicture(const char* name, int width, int height) {
  std::filesystem::create_directories(harness::ProgramDir() + "/gfx");
  plat::HeadlessFrame frame;
  frame.width = width;
  frame.height = height;
  // 0x07E0 sets the six middle bits, full green in 5-6-5 format. The cast comes before the
  // multiplication so that the size is computed in size_t.
  frame.pixels.assign(static_cast<size_t>(width) * height, 0x07E0);
  // A failed ASSERT in a helper returns from the helper only; the calling code carries on.
  ASSERT_TRUE(plat::WriteFramePng(harness::ProgramDir() + "/gfx/" + name, frame));
}

TEST_F(Startup, EntryPointFreesTheSkinWhenTheProgramEnds) {
  // The same options serve both runs below, so the picture is written for each of them.
  const harness::Options o = Existing([] { WriteSkinPicture("sttopbar.png", 8, 4); });
  // While the program runs the picture and the Surfaces made from it are held...
  ASSERT_TRUE(harness::Start(o));
  EXPECT_EQ(Skin().TopBarImage.width, 8);
  EXPECT_NE(Skin().TopBarImage.pixels, nullptr);
  EXPECT_NE(Skin().ControlBarColumn.pixels, nullptr);
  // The harness's own run has to end before the entry point starts the program again in the same
  // process.
  harness::Stop();
  // ...and when the entry point returns they are freed.
  EXPECT_EQ(harness::RunEntryPoint(o, "wait 300\nquit\n"), 0);
  EXPECT_EQ(Skin().TopBarImage.pixels, nullptr);
  EXPECT_EQ(Skin().ControlBarColumn.pixels, nullptr);
  const std::vector<std::string> lines = harness::LogMessages();
  // Calling back() on an empty vector is undefined, so this check has to stop the test first.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "quit");
}

}  // namespace
