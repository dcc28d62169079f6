// The headless front end's script and screen, the command line's registration
// words, the class registration and the simulated device services.
#include <unistd.h>

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/script.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/sim/gsensor.h"
#include "platform/sim/power_status.h"
#include "platform/sim/telephony.h"
#include "playback/remote_bridge.h"
#include "tests/app/harness.h"

namespace {

struct BadLine {
  const char* text;
  const char* reason;
};

TEST(Script, MalformedLinesAreReportedAndSkipped) {
  const BadLine bad[] = {
      {"jump 1 2", "unknown command"},
      {"tap 10", "wrong number of arguments"},
      {"tap 10 20 30", "wrong number of arguments"},
      {"wait ten", "not a number"},
      {"wait 0x", "not a number"},
      {"wait -5", "time out of range"},
      {"wait 99999999999999999999999", "not a number"},
      {"tap 40000 1", "coordinate out of range"},
      {"key 256", "virtual key out of range"},
      {"post 0x100000000 0 0", "message out of range"},
      {"drag 0 0 10 10 -1", "time out of range"},
      {"shot", "wrong number of arguments"},
      {"TAP 1 2", "unknown command"},
  };
  for (const BadLine& b : bad) {
    const std::string text = std::string("wait 5\n") + b.text + "\nquit\n";
    const plat::ScriptParse p = plat::ParseScript(text);
    ASSERT_EQ(p.errors.size(), 1u) << b.text;
    EXPECT_EQ(p.errors[0], std::string("line 2: ") + b.reason) << b.text;
    ASSERT_EQ(p.commands.size(), 2u) << b.text;
    EXPECT_EQ(p.commands[1].op, plat::ScriptOp::Quit);
    EXPECT_EQ(p.commands[1].line, 3);
  }
}

// Blank lines, whole-line comments, a trailing comment and a carriage return must leave neither
// errors nor commands, so seven lines of text give five commands.
TEST(Script, NumbersCommentsAndBlankLines) {
  const plat::ScriptParse p = plat::ParseScript(
      "# a comment\n\n  tap 0x10 20 # trailing\r\npost 0x8027 0 -1\nkey 0xC3\ndrag 1 2 3 4 0\nshot out.png\n");
  ASSERT_TRUE(p.errors.empty());
  ASSERT_EQ(p.commands.size(), 5u);
  EXPECT_EQ(p.commands[0].op, plat::ScriptOp::Tap);
  EXPECT_EQ(p.commands[0].a[0], 16);
  EXPECT_EQ(p.commands[0].a[1], 20);
  EXPECT_EQ(p.commands[1].a[0], 0x8027);
  // The third argument of post may be negative, unlike the time of a wait.
  EXPECT_EQ(p.commands[1].a[2], -1);
  EXPECT_EQ(p.commands[2].a[0], 0xC3);
  EXPECT_EQ(p.commands[4].file, "out.png");
}

// A window that records what the script posts, with the time it arrived.
struct Seen {
  uint32_t message;
  plat::WPARAM w;
  plat::LPARAM l;
  uint32_t tick;
};
// Filled by Recorder and read by the tests. It is global because a window procedure takes no
// context of its own; SetUp clears it, and a test that runs several scripts clears it between
// them.
std::vector<Seen> g_seen;
plat::HWND g_target = 0;

// Creation and destruction messages are left out, since they come from the window and not from the
// script. WM_CLOSE is recorded first and then ends the loop; the window is not destroyed here, so
// one test can run several scripts against the same target.
plat::LRESULT Recorder(plat::HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
  if (m != plat::WM_CREATE && m != plat::WM_DESTROY) g_seen.push_back({m, wp, lp, plat::GetTickCount()});
  if (m == plat::WM_CLOSE) plat::PostQuitMessage(0);
  return 0;
}

class ScriptRun : public ::testing::Test {
 protected:
  // The window system and the script are reset before the clock turns virtual, and the class must
  // be registered before its window can be created. With the virtual clock, the tests can compare
  // ticks exactly.
  void SetUp() override {
    plat::WindowSystemReset();
    plat::ScriptReset();
    plat::ClockUseVirtual(true);
    g_seen.clear();
    ASSERT_TRUE(plat::RegisterWindowClass(u"Recorder", Recorder));
    g_target = plat::CreateWindow(u"Recorder", u"", 0, 0, 0, 10, 10, 0);
    plat::ScriptSetTarget([] { return g_target; });
  }
  // Uninstalls the headless screen after each test, whether or not that test installed one.
  void TearDown() override {
    plat::ScriptReset();
    plat::WindowSystemReset();
    plat::HeadlessUninstall();
  }
  // Ends when GetMessage returns false on the quit message, or after 10000 messages, so that a
  // script that never closes its target fails a check instead of hanging the run.
  static void Loop() {
    plat::Msg msg;
    for (int i = 0; i < 10000 && plat::GetMessage(&msg); ++i) plat::DispatchMessage(&msg);
  }
};

TEST_F(ScriptRun, InputArrivesAtItsScriptTimeAndQuitClosesTheTarget) {
  plat::ScriptLoadText("wait 100\ntap 5 6\nkey 0x0D\ndrag 0 0 32 64 40\npost 0x8027 1 2\nquit\n");
  const uint32_t start = plat::GetTickCount();
  Loop();
  // The tap and the key give two messages each, the drag a press, three moves and a release, then
  // come the posted message and the close.
  const std::vector<uint32_t> expected = {
      plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP,  plat::WM_KEYDOWN,   plat::WM_KEYUP,
      plat::WM_LBUTTONDOWN, plat::WM_MOUSEMOVE,  plat::WM_MOUSEMOVE, plat::WM_MOUSEMOVE,
      plat::WM_LBUTTONUP,   0x8027,              plat::WM_CLOSE};
  ASSERT_EQ(g_seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g_seen[i].message, expected[i]) << i;
  EXPECT_EQ(g_seen[0].tick - start, 100u);
  EXPECT_EQ(g_seen[0].l, plat::MakeLParam(5, 6));
  EXPECT_EQ(g_seen[0].w, 1u);  // the button is down
  EXPECT_EQ(g_seen[1].tick - start, 150u);  // a tap holds the finger 50 ms
  EXPECT_EQ(g_seen[2].w, 0x0Du);
  // The key takes no time, so the drag starts at the tick where the tap ended: 100 + 50 = 150.
  EXPECT_EQ(g_seen[4].tick - start, 150u);
  // Positions in between are cut to whole pixels: 32 * 16 / 40 is 12.8 and gives 12, 64 * 16 / 40
  // is 25.6 and gives 25.
  EXPECT_EQ(g_seen[5].l, plat::MakeLParam(12, 25));  // 16 of 40 ms
  // The last move lies exactly on the end point, before the finger lifts.
  EXPECT_EQ(g_seen[7].l, plat::MakeLParam(32, 64));
  // The release comes when the whole drag time has passed: 150 + 40 = 190.
  EXPECT_EQ(g_seen[8].tick - start, 190u);
  EXPECT_EQ(g_seen[9].w, 1u);
  EXPECT_EQ(g_seen[9].l, 2);
  EXPECT_TRUE(plat::ScriptFinished());
}

// The script's points are physical; on a display turned at the time they come
// as the system reports them there (a "post" line goes as written).
TEST_F(ScriptRun, FingerPointsFollowTheDisplayOrientationAtTheirTime) {
  plat::HeadlessOptions screen;  // 480 x 640
  screen.orientation = 1;
  plat::HeadlessInstall(screen);
  plat::ScriptLoadText("down 10 20\nwait 10\nup 10 20\npost 0x0202 0 0x00140010\n");
  // The text was loaded under orientation 1. Points that follow orientation 4 show that they are
  // converted on delivery and not when the script is parsed.
  plat::HeadlessSetOrientation(4);  // turned again before the script runs
  Loop();
  // At least three, because a script without a quit line also closes the target at its end.
  ASSERT_GE(g_seen.size(), 3u);
  // The physical point (10, 20) becomes (20, 470).
  EXPECT_EQ(g_seen[0].l, plat::MakeLParam(20, 480 - 10));  // 270 degrees: (y, width - x)
  EXPECT_EQ(g_seen[1].l, plat::MakeLParam(20, 480 - 10));
  EXPECT_EQ(g_seen[2].l, 0x00140010);
  g_seen.clear();
  plat::HeadlessSetOrientation(1);
  plat::ScriptLoadText("tap 10 20\n");
  Loop();
  ASSERT_GE(g_seen.size(), 2u);
  // The same physical point becomes (620, 10) here.
  EXPECT_EQ(g_seen[0].l, plat::MakeLParam(640 - 20, 10));  // 90 degrees: (height - y, x)
}

TEST_F(ScriptRun, AScriptWithoutQuitClosesTheTargetAtItsEnd) {
  for (const char* text : {"wait 100\ntap 5 6\nwait 40\n", "", "# only a comment\n"}) {
    g_seen.clear();
    plat::ScriptLoadText(text);
    plat::SetTimer(g_target, 1, 5000);  // without the closing, the loop ends on these
    const uint32_t start = plat::GetTickCount();
    Loop();
    // Stopped before the next script, so that its ticks cannot arrive among that script's
    // messages.
    plat::KillTimer(g_target, 1);
    ASSERT_FALSE(g_seen.empty()) << text;
    EXPECT_EQ(g_seen.back().message, plat::WM_CLOSE) << text;
    // Only the first text starts with 'w': 100 ms, the tap's 50 ms and the last 40 ms make 190.
    // The other two hold no command, so the close comes at once.
    EXPECT_EQ(g_seen.back().tick - start, *text == 'w' ? 190u : 0u) << text;  // after the last wait
  }
}

TEST_F(ScriptRun, ShotWritesThePresentedFrameAsPng) {
  plat::HeadlessOptions screen;
  // Four by three pixels keep the indexes easy to follow: the last pixel (3, 2) is 2 * 4 + 3 = 11.
  screen.width = 4;
  screen.height = 3;
  plat::HeadlessInstall(screen);
  plat::FrameBuffer fb;
  ASSERT_TRUE(plat::AcquireFrameBuffer(&fb));
  reinterpret_cast<uint16_t*>(fb.pixels)[0] = 0xF800;   // red at (0, 0)
  reinterpret_cast<uint16_t*>(fb.pixels)[11] = 0x001F;  // blue at (3, 2)
  // A shot takes the presented frame, so the pixels drawn above must be presented before the
  // script runs.
  plat::PresentFrameBuffer();
  EXPECT_EQ(plat::HeadlessPresentedPixel(0, 0), 0xF800);

  // The process id keeps test processes running at the same time from sharing one file.
  const std::string file = std::filesystem::temp_directory_path() / ("orvane-shot-test-" + std::to_string(getpid()) + ".png");
  // A file left by an earlier run would let the read below succeed even if no shot was written.
  std::remove(file.c_str());
  plat::ScriptLoadText("shot " + file + "\nquit\n");
  Loop();
  png_image image{};
  // libpng's simplified interface needs the version set before the read begins; the output format
  // is chosen between the begin and finish calls.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.height, 3u);
  image.format = PNG_FORMAT_RGB;
  // Three bytes per pixel: 4 * 3 * 3 = 36 bytes.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // Full 5-bit red must widen to 255, not to 248 as a plain shift would give.
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
  // Pixel 11 starts at byte 33, so its blue is byte 35, the last of the buffer.
  EXPECT_EQ(rgb[11 * 3 + 2], 255);
  EXPECT_EQ(rgb[11 * 3], 0);
  std::remove(file.c_str());
}

TEST_F(ScriptRun, ShotToAnUnwritablePathIsReportedAndTheScriptGoesOn) {
  plat::HeadlessInstall(plat::HeadlessOptions{});
  plat::ScriptLoadText("shot /nonexistent-folder/x.png\npost 0x8027 0 0\nquit\n");
  Loop();
  // The shot sends no message of its own; the posted message and the close show that the script
  // carried on after the failure.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, 0x8027u);
}

// A command line and the request expected from it: 0 for none, 1 to register, 2 to unregister, the
// numbers RunRegistration takes.
struct WordCase {
  const char16_t* line;
  int request;
};

// The word counts in either letter case, after "-" or "/", and anywhere on the line with a space
// or tab around it. It must be whole and carry its prefix: "-RegServerX" and "RegServer" both give
// 0.
TEST(CommandLine, RegistrationWords) {
  const WordCase cases[] = {
      {u"", 0},
      {u"-RegServer", 1},
      {u"/regserver", 1},
      {u"-UnregServer", 2},
      {u"x /UNREGSERVER\ty", 2},
      {u"-RegServerX", 0},
      {u"RegServer", 0},
      {u"--config-dir /tmp -RegServer", 1},
      {u"-Reg Server", 0},
  };
  for (const WordCase& c : cases) EXPECT_EQ(RegistrationRequest(c.line), c.request);
}

TEST(Registration, RegServerRecordsTheClassAndUnregServerRemovesIt) {
  ASSERT_TRUE(harness::Start(harness::Options{}));  // registry, folders and class objects of a fresh run
  harness::Stop();
  const std::string dir = std::filesystem::temp_directory_path() / ("orvane-reg-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // From here the test uses a registry folder of its own, emptied first, so the keys found below
  // come from the registration under test.
  ASSERT_TRUE(plat::RegistryOpen(dir));
  harness::Options o;
  EXPECT_EQ(RunRegistration(1), plat::S_OK);
  std::u16string progId;
  char16_t text[300] = {};
  // Both directions are checked: from the program id to the class id, and from the class id back
  // to the program id.
  ASSERT_TRUE(plat::RegReadString(plat::HKEY_CLASSES_ROOT, u"dummy.WMPCore\\CLSID", nullptr, text, 300));
  EXPECT_EQ(std::u16string(text), u"{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}");
  ASSERT_TRUE(plat::RegReadString(plat::HKEY_CLASSES_ROOT, u"CLSID\\{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}\\ProgID",
                                  nullptr, text, 300));
  EXPECT_EQ(std::u16string(text), u"dummy.WMPCore");
  // Closed before the hive file is read, so the check looks at what is on disk and not at what is
  // held in memory.
  plat::RegistryClose();
  // Written to the hive file: a second process sees it.
  std::ifstream hive(dir + "/HKEY_CLASSES_ROOT.reg");
  std::stringstream content;
  content << hive.rdbuf();
  EXPECT_NE(content.str().find("dummy.WMPCore"), std::string::npos);

  // Opened again from the saved files, so the removal works on keys that a previous session wrote.
  ASSERT_TRUE(plat::RegistryOpen(dir));
  EXPECT_EQ(RunRegistration(2), plat::S_OK);
  plat::HKEY key;
  // Both entries must be gone, the class id and the program id, as either one left behind would
  // still name the class.
  EXPECT_NE(plat::RegOpenKeyEx(plat::HKEY_CLASSES_ROOT, u"CLSID\\{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}", &key),
            plat::ERROR_SUCCESS);
  EXPECT_NE(plat::RegOpenKeyEx(plat::HKEY_CLASSES_ROOT, u"dummy.WMPCore", &key), plat::ERROR_SUCCESS);
  // The media player's own class stays.
  EXPECT_TRUE(plat::RegReadString(plat::HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr, text, 300));
  EXPECT_EQ(RunRegistration(2), plat::S_OK);  // nothing left to remove
  plat::RegistryClose();
  std::filesystem::remove_all(dir);
}

// Start returns false even though the registration succeeds, because the program ends without
// running on; the outcome is in the exit code.
TEST(Registration, RegistrationRunCreatesNoWindowAndEndsWithItsResult) {
  harness::Options o;
  o.commandLine = "-RegServer";
  EXPECT_FALSE(harness::Start(o));
  EXPECT_EQ(harness::StartExitCode(), plat::S_OK);
  EXPECT_EQ(plat::FindWindow(u"Orvane", nullptr), 0u);
  // Read before Stop, while the registry of this run is still open.
  char16_t text[300] = {};
  EXPECT_TRUE(plat::RegReadString(plat::HKEY_CLASSES_ROOT, u"dummy.WMPCore\\CLSID", nullptr, text, 300));
  harness::Stop();
}

// Each successful initialisation needs its own uninitialise, including the second one, which
// answers S_FALSE: after two calls, the first CoUninitialize leaves COM initialised and the second
// ends it.
TEST(Com, ApartmentCountsAndDeclaredClasses) {
  plat::ComReset();
  EXPECT_FALSE(plat::CoInitialized());
  EXPECT_EQ(plat::CoInitializeEx(plat::COINIT_MULTITHREADED), plat::S_OK);
  EXPECT_EQ(plat::CoInitializeEx(plat::COINIT_MULTITHREADED), plat::S_FALSE);
  plat::CoUninitialize();
  EXPECT_TRUE(plat::CoInitialized());
  plat::CoUninitialize();
  EXPECT_FALSE(plat::CoInitialized());
  EXPECT_EQ(plat::CoInitializeEx(7), plat::E_INVALIDARG);
  EXPECT_EQ(CreateWMPCoreClassFactory(), plat::S_OK);
  // Looked up in lower case, while the registration writes the id in upper case.
  const plat::ComClassEntry* e = plat::ComFindClassObject(u"{b6a993e4-bfaa-452c-998f-bb4f6d6e0725}");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::u16string(e->progId), u"dummy.WMPCore");
  plat::ComReset();
  // The reset must also drop the declared classes, not just the apartment count.
  EXPECT_EQ(plat::ComFindClassObject(u"{B6A993E4-BFAA-452C-998F-BB4F6D6E0725}"), nullptr);
}

TEST(SimDevice, PowerStatusTelephonyAndSensorPresence) {
  plat::SetPowerBackend(plat::SimPowerBackend());
  // A reset gives full battery on mains power, the state the first checks expect.
  plat::SimPowerReset();
  plat::SystemPowerStatus s{};
  ASSERT_TRUE(plat::GetSystemPowerStatus(&s));
  EXPECT_EQ(s.acLineStatus, plat::AC_LINE_ONLINE);
  EXPECT_EQ(s.batteryLifePercent, 100);
  plat::SimSetPowerStatus(42, plat::AC_LINE_OFFLINE);
  ASSERT_TRUE(plat::GetSystemPowerStatus(&s));
  EXPECT_EQ(s.batteryLifePercent, 42);
  EXPECT_EQ(s.acLineStatus, plat::AC_LINE_OFFLINE);
  // The query itself now fails, which callers must tell apart from a low or unknown charge.
  plat::SimSetPowerStatusAvailable(false);
  EXPECT_FALSE(plat::GetSystemPowerStatus(&s));
  // Makes the status available again for whatever runs next in this process.
  plat::SimPowerReset();

  plat::SimTelephonyReset();
  plat::SetTelephonyBackend(plat::SimTelephonyBackend());
  // The next two initialisations fail with LINEERR_REINIT and the third succeeds, as for a caller
  // that keeps trying.
  plat::SimTelephonyFailNext(plat::LINEERR_REINIT, 2);
  plat::LineApp app = 0;
  // The version goes in as the highest one the caller accepts and comes back as the one agreed on.
  uint32_t lines = 0, version = 0x00020000;
  EXPECT_EQ(plat::LineInitializeEx(&app, 0, nullptr, u"Orvane", &lines, &version, nullptr), plat::LINEERR_REINIT);
  EXPECT_EQ(plat::LineInitializeEx(&app, 0, nullptr, u"Orvane", &lines, &version, nullptr), plat::LINEERR_REINIT);
  EXPECT_EQ(plat::LineInitializeEx(&app, 0, nullptr, u"Orvane", &lines, &version, nullptr), 0);
  EXPECT_NE(app, 0u);
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(version, 0x00020000u);
  EXPECT_TRUE(plat::SimTelephony().active);
  // A handle that was never given out is refused and leaves the real session open, as the next
  // call shows by succeeding.
  EXPECT_EQ(plat::LineShutdown(app + 1), plat::LINEERR_INVALAPPHANDLE);
  EXPECT_EQ(plat::LineShutdown(app), 0);
  EXPECT_EQ(plat::LineShutdown(app), plat::LINEERR_INVALAPPHANDLE);  // not twice
  // Three shutdown calls were made, but only the one that succeeded is counted.
  EXPECT_EQ(plat::SimTelephony().shutdowns, 1);

  const std::string dir = std::filesystem::temp_directory_path() / ("orvane-sensor-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Opened on an emptied folder before the sensor is asked for, so the first answer does not
  // depend on an earlier run.
  ASSERT_TRUE(plat::RegistryOpen(dir));
  EXPECT_FALSE(plat::GSensorPresent());  // a Linux machine has none
  EXPECT_TRUE(plat::SimSetGSensorPresent(true, 2));
  EXPECT_TRUE(plat::GSensorPresent());
  EXPECT_TRUE(plat::SimSetGSensorPresent(false));
  EXPECT_FALSE(plat::GSensorPresent());
  plat::RegistryClose();
  std::filesystem::remove_all(dir);
}

}  // namespace
