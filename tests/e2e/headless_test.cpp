// The real orvane binary on the headless front end, with orvane-ctl and a
// companion window in another process.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/clock.h"
#include "platform/image.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"
#include "tests/support/gst_tone.h"

namespace {

using e2e::RunFolders;

// Matches a whole log message, not a part of one: "WM_COMMAND 30" would not be found in
// "WM_COMMAND 305".
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A harmless command id through the published window: the instance of this config
// folder runs its message loop.
bool Answers(RunFolders& f) {
  return e2e::Run(e2e::Binary("orvane-ctl"), {"--config-dir", f.config(), "post", "Orvane", "0x111", "999", "0"}) == 0;
}
bool CloseWindow(RunFolders& f) {
  return e2e::Run(e2e::Binary("orvane-ctl"), {"--config-dir", f.config(), "post", "Orvane", "0x10", "0", "0"}) == 0;
}

TEST(Headless, WaitAndQuitLogsTheAlwaysWrittenLinesAndASecondInstanceLeavesAtOnce) {
  RunFolders f;
  f.PresetSettings(0);
  // The first runs until it is closed below, however slowly a loaded machine runs the second.
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 120000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
  e2e::Process first = e2e::Spawn(e2e::Binary("orvane"), args);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Answers(f); }, 30000));

  const std::string hive = e2e::ReadFile(f.config() + "/HKEY_CURRENT_USER.reg");
  e2e::WriteFile(f.dir.path + "/second.txt", "wait 60000\n");
  std::vector<std::string> second = f.Args(true);
  second.insert(second.end(), {"--script", f.dir.path + "/second.txt"});
  // It leaves at once: its own script would run for a minute.
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), second, 20000), 0);
  EXPECT_EQ(e2e::ReadFile(f.config() + "/HKEY_CURRENT_USER.reg"), hive);  // settings untouched

  EXPECT_TRUE(CloseWindow(f));
  EXPECT_EQ(e2e::Wait(first, 20000), 0);
  std::vector<std::string> expected = e2e::AlwaysWrittenStartLines();
  expected.push_back("quit");
  EXPECT_EQ(e2e::LogMessages(f.log()), expected);
}

TEST(Headless, SignalToASecondInstanceLeavesTheFirstRunning) {
  RunFolders f;
  f.PresetSettings(0);
  // The first runs until it is closed below, however slowly a loaded machine
  // starts the second.
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 120000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
  e2e::Process first = e2e::Spawn(e2e::Binary("orvane"), args);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Answers(f); }, 30000));

  // The second instance waits for its script (a pipe) before it looks for the
  // first; a termination signal arriving then is its own.
  const std::string pipe = f.dir.path + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::vector<std::string> second = f.Args(true);
  second.insert(second.end(), {"--script", pipe});
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), second);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TakesSignal(p, SIGTERM); }, 30000));
  kill(p.pid, SIGTERM);
  e2e::SleepMs(500);
  // The first still runs: its published window answers.
  const std::string ctl = e2e::Binary("orvane-ctl");
  const std::vector<std::string> ping = {"--config-dir", f.config(), "post", "Orvane", "0x111", "999", "0"};
  EXPECT_EQ(e2e::Run(ctl, ping), 0);
  EXPECT_TRUE(e2e::WriteFifo(pipe, "quit\n", 20000));
  EXPECT_EQ(e2e::Wait(p, 20000), 0);
  EXPECT_EQ(e2e::Run(ctl, ping), 0);

  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "Orvane", "0x10", "0", "0"}), 0);  // WM_CLOSE
  EXPECT_EQ(e2e::Wait(first, 20000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  std::vector<std::string> expected = e2e::AlwaysWrittenStartLines();
  expected.push_back("quit");
  EXPECT_EQ(lines, expected);
}

TEST(Headless, CtlPostsCommandsToTheRunningInstance) {
  RunFolders f;
  f.PresetSettings(1);
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 3000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args);
  // The window has to be published before the first command is posted. The script's 3000 ms then
  // leave about two seconds for all the orvane-ctl calls up to the Wait.
  e2e::SleepMs(1000);
  const std::string ctl = e2e::Binary("orvane-ctl");
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "next"}), 0);
  EXPECT_EQ(e2e::Run(ctl, {"volume", "55", "--config-dir", f.config()}), 0);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "Orvane", "0x111", "305", "0"}), 0);
  // Two kinds of failure are kept apart: 1 when the window is not there, 2 when the command line
  // itself is wrong, such as a volume without a number.
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "NoSuchWindow", "0x111", "1", "0"}), 1);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "volume"}), 2);
  // The strtol family skips leading spaces and accepts a sign, so " 5" or "+5" would pass as 5
  // there. The tool must refuse these, and also a bare "0x" without digits.
  for (const char* bad : {"0x-5", "0x 5", "0x+5", " 5", "0x"}) {
    EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "Orvane", "0x111", bad, "0"}), 2) << bad;
  }
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "fly"}), 2);
  EXPECT_EQ(e2e::Wait(p, 10000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  // 305 is the number posted by hand above, while 102 and 304 come from the next and volume
  // commands.
  EXPECT_TRUE(Has(lines, "WM_COMMAND 102"));
  EXPECT_TRUE(Has(lines, "WM_COMMAND 304"));
  EXPECT_TRUE(Has(lines, "WM_COMMAND 305"));
  EXPECT_EQ(lines.back(), "quit");
  // Nothing runs any more: the published window is gone.
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "next"}), 1);
}

TEST(Headless, TerminationSignalClosesLikeAClosedWindow) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    RunFolders f;
    f.PresetSettings(1);
    e2e::WriteFile(f.dir.path + "/s.txt", "wait 60000\n");
    std::vector<std::string> args = f.Args(true);
    args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
    e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Answers(f); }, 30000));
    kill(p.pid, signal);
    EXPECT_EQ(e2e::Wait(p, 10000), 0) << signal;
    const std::vector<std::string> lines = e2e::LogMessages(f.log());
    for (const auto& l : lines) std::fprintf(stderr, "LOG %s\n", l.c_str());
    EXPECT_TRUE(Has(lines, "Closing 10")) << signal;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "quit");
  }
}

int ThreadCount(pid_t pid) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Another program posts the window system's own messages through the published
// window (WM_CREATE once reran the whole window creation, two threads more each
// time): they are refused, the first is logged and after it only the count, and
// the program runs on and closes normally when asked.
TEST(Headless, SystemMessagesPostedFromOutsideAreRefused) {
  RunFolders f;
  f.PresetSettings(1);
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 120000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args);
  // Counted once the program runs its loop and has started all its threads (the
  // count holds still for a second); a loaded machine starts them slowly.
  ASSERT_TRUE(e2e::WaitUntil([&] { return Answers(f); }, 30000));
  int threads = ThreadCount(p.pid);
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        e2e::SleepMs(1000);
        const int now = ThreadCount(p.pid);
        const bool steady = now == threads;
        threads = now;
        return steady;
      },
      30000));
  const std::string ctl = e2e::Binary("orvane-ctl");
  // WM_CREATE, WM_DESTROY, WM_SETFOCUS, WM_KEYDOWN, WM_TIMER (the animation timer), WM_LBUTTONDOWN, WM_USER
  const char* refused[] = {"1", "2", "7", "0x100", "0x113", "0x201", "0x400"};
  int posts = 0;
  for (int round = 0; round < 5; ++round) {
    for (const char* message : refused) {
      EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "Orvane", message, "1029", "0"}), 0);
      ++posts;
    }
  }
  e2e::SleepMs(500);
  ASSERT_TRUE(e2e::Running(p)) << "a posted WM_DESTROY closed the program";
  EXPECT_EQ(ThreadCount(p.pid), threads);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "Orvane", "0x111", "999", "0"}), 0);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "Orvane", "0x8020", "2", "0"}), 0);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", f.config(), "post", "Orvane", "0x10", "0", "0"}), 0);  // WM_CLOSE
  EXPECT_EQ(e2e::Wait(p, 20000), 0);

  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  std::vector<std::string> dropped;
  for (const std::string& line : lines)
    if (line.rfind("Dropped foreign message: ", 0) == 0) dropped.push_back(line);
  ASSERT_EQ(dropped.size(), 2u) << posts << " posts";
  EXPECT_EQ(dropped[0].find("Dropped foreign message: message 0x1 from process"), 0u) << dropped[0];
  EXPECT_EQ(dropped[1], "Dropped foreign message: 10 messages from outside dropped so far (only the first is described)");
  EXPECT_TRUE(Has(lines, "WM_COMMAND 999"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Closing 10")), 1);
  EXPECT_EQ(lines.back(), "quit");
}

// The companion lock screen, played by this test process.
std::vector<plat::Msg> g_companion;
// Keeps only messages from 0x8000 (WM_APP) upwards, so the timer and other system messages do not
// disturb the count of two checked below. The timer message ends the test's message loop.
plat::LRESULT Companion(plat::HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
  if (m >= 0x8000) g_companion.push_back(plat::Msg{w, m, wp, lp, 0});
  if (m == plat::WM_TIMER) plat::PostQuitMessage(0);
  return 0;
}

TEST(Headless, CompanionWindowIsRegisteredAtStartAndUnregisteredAtShutdown) {
  RunFolders f;
  f.PresetSettings(0);
  plat::SystemFolders folders;
  folders.configDir = f.config();
  // The test process and the program must share these folders, or the program would not find the
  // window published here.
  folders.runtimeDir = f.config() + "/run";
  folders.programDir = f.program();
  plat::SystemSetFolders(folders);
  // The other process runs in real time, so the 4000 ms timer here has to as well.
  plat::ClockUseVirtual(false);
  g_companion.clear();
  ASSERT_TRUE(plat::RegisterWindowClass(u"Halvetwin", Companion));
  const plat::HWND window = plat::CreateWindow(u"Halvetwin", u"Halvetwin", 0, 0, 0, 0, 0, 0);
  // Comes before the program is started, since the first message is sent at its start and needs a
  // window to go to.
  ASSERT_TRUE(plat::PublishWindow(window));

  e2e::WriteFile(f.dir.path + "/s.txt", "wait 500\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args);
  // The loop below has no other end than this timer. The script quits after 500 ms, which leaves
  // about 3.5 seconds for start and shutdown, so both messages arrive while the loop still runs.
  plat::SetTimer(window, 1, 4000);
  plat::Msg msg;
  while (plat::GetMessage(&msg)) plat::DispatchMessage(&msg);
  EXPECT_EQ(e2e::Wait(p, 10000), 0);
  // Done before the assertions, because a failing ASSERT returns at once and would leave the
  // window to later tests.
  plat::WindowSystemReset();

  ASSERT_EQ(g_companion.size(), 2u);
  EXPECT_EQ(g_companion[0].message, 0x8032u);
  EXPECT_EQ(g_companion[1].message, 0x8033u);
  EXPECT_NE(g_companion[0].wParam, 0u);
  EXPECT_EQ(g_companion[0].wParam, g_companion[1].wParam);  // the main window's handle
  EXPECT_EQ(g_companion[1].lParam, 0);
}

TEST(Headless, MalformedScriptLinesAreSkippedAndShotWritesAPng) {
  RunFolders f;
  f.PresetSettings(0);
  const std::string shot = f.dir.path + "/frame.png";
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 200\nfly away\ntap 99999 1\nshot " + shot + "\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt", "--clock", "virtual"});
  const std::string output = f.dir.path + "/out.txt";
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args, 10000, {}, output), 0);
  const std::string err = e2e::ReadFile(output);
  EXPECT_NE(err.find("line 2: unknown command"), std::string::npos) << err;
  EXPECT_NE(err.find("line 3: coordinate out of range"), std::string::npos) << err;
  const std::string png = e2e::ReadFile(shot);
  // 24 bytes reach to the end of the image size: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then width and height with 4 each.
  ASSERT_GE(png.size(), 24u);
  // Starts at 1 because the first byte of the signature is 0x89, not a letter.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The width is big-endian in bytes 16 to 19. 480 is 0x01E0, so byte 18 holds 1 and byte 19 holds
  // 0xE0; the cast keeps a signed char from turning 0xE0 negative.
  EXPECT_EQ(static_cast<uint8_t>(png[18]), 480 >> 8);  // IHDR width
  EXPECT_EQ(static_cast<uint8_t>(png[19]), 480 & 0xFF);
}

TEST(Headless, BadOptionsAndRegistrationRuns) {
  RunFolders f;
  std::vector<std::string> args = f.Args(true);
  args.push_back("--screen");
  args.push_back("big");
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args), 2);
  args = f.Args(true);
  args.push_back("/RegServer");
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args), 0);
  EXPECT_NE(e2e::ReadFile(f.config() + "/HKEY_CLASSES_ROOT.reg").find("dummy.WMPCore"), std::string::npos);
  // Replaces only the last option, so this run works on the same config folder and has the entry
  // just registered to remove.
  args.back() = "-UnregServer";
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args), 0);
  EXPECT_EQ(e2e::ReadFile(f.config() + "/HKEY_CLASSES_ROOT.reg").find("dummy.WMPCore"), std::string::npos);
}

// The simulated player plays a file as long as the file is: a 6 s track ends
// after 6 s of the program's clock and the next one follows (with the player's
// 180 s default it would still be playing).
TEST(Headless, TheSimulatedPlayerPlaysAFileForItsOwnLength) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  e2e::RunFolders f;
  mkdir((f.dir.path + "/Music").c_str(), 0700);
  ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/01.mp3", 60));
  ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/02.mp3", 60));
  f.PresetSettings(0);
  f.SetTextSetting(u"LastFolder", u"\\Music");
  f.SetTextSetting(u"LastMusic", u"\\Music\\01.mp3");
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 8000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--clock", "virtual", "--script", f.dir.path + "/s.txt"});
  ASSERT_EQ(e2e::Run(e2e::Binary("orvane"), args, 30000), 0);
  EXPECT_EQ(e2e::HiveValue(f.config() + "/HKEY_CURRENT_USER.reg", "LastMusic"), "\"\\\\Music\\\\02.mp3\"");
}

// The frames a headless run presents (ORVANE_FRAMES_DIR), as RGBA pictures.
std::vector<std::vector<uint8_t>> RunFrames(const e2e::RunFolders& f, const std::string& script) {
  const std::string frames = f.dir.path + "/frames";
  mkdir(frames.c_str(), 0700);
  e2e::WriteFile(f.dir.path + "/s.txt", script);
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--clock", "virtual", "--script", f.dir.path + "/s.txt"});
  std::vector<std::vector<uint8_t>> pictures;
  if (e2e::Run(e2e::Binary("orvane"), args, 30000, {"ORVANE_FRAMES_DIR=" + frames}) != 0) return pictures;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", n);
    const std::string png = e2e::ReadFile(frames + name);
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<uint8_t> rgba;
    if (png.empty() || !plat::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &w, &h, &alpha,
                                        &rgba) || w != 480)
      break;
    pictures.push_back(std::move(rgba));
  }
  return pictures;
}

// Every frame of the slides the list menu's buttons start shows the button
// released (a pressed button is a blank blue slab, its arrow or label hidden):
// only a frame drawn while the finger was on it may show it pressed.
TEST(Headless, TheMenuSlidesShowTheirButtonReleased) {
  const struct {
    const char* script;
    int x, y;  // a point of the button's face beside its arrow or label
  } cases[] = {
      {"wait 1000\ntap 88 580\nwait 800\nquit\n", 60, 570},                          // back to the folder view
      {"wait 1000\ntap 200 130\nwait 800\ntap 30 65\nwait 800\ntap 240 580\nwait 800\nquit\n", 200, 560},  // Now Playing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    e2e::RunFolders f;
    f.LinkSkin();
    f.PresetSettings(0);
    mkdir((f.dir.path + "/Music").c_str(), 0700);
    e2e::WriteFile(f.dir.path + "/Music/01.mp3", "");
    f.SetTextSetting(u"LastFolder", u"\\Music");
    const std::vector<std::vector<uint8_t>> frames = RunFrames(f, c.script);
    EXPECT_GT(frames.size(), 20u);
    int pressed = 0;
    for (const std::vector<uint8_t>& rgba : frames) {
      const uint8_t* p = rgba.data() + (size_t(c.y) * 480 + c.x) * 4;
      if (p[2] > p[0] + 60) ++pressed;
    }
    EXPECT_LE(pressed, 1) << "frames with the pressed button, of " << frames.size();
  }
}

}  // namespace
