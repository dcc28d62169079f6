// The desktop window under Xvfb: its size, a real click, a media key, and a
// window close that ends the program cleanly.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

// The X11 and SDL libraries keep allocations to the end of the process that
// the leak checker of a sanitizer build reports; the program's own leaks are
// checked by the headless runs.
const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string Which(const char* program) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + program;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// Output of a command (popen), trimmed.
std::string Capture(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = Which("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(Which("xdotool").empty()) << "xdotool is missing";
    // A free display number: no socket and no lock file.
    for (int n = 91; n < 160; ++n) {
      if (!Exists("/tmp/.X11-unix/X" + std::to_string(n)) && !Exists("/tmp/.X" + std::to_string(n) + "-lock")) {
        display_ = ":" + std::to_string(n);
        socket_ = "/tmp/.X11-unix/X" + std::to_string(n);
        break;
      }
    }
    ASSERT_FALSE(display_.empty());
    xvfb_ = e2e::Spawn(xvfb, {display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    for (int i = 0; i < 200 && !Exists(socket_); ++i) e2e::SleepMs(25);
    ASSERT_TRUE(Exists(socket_)) << "Xvfb did not start on " << display_;
    setenv("DISPLAY", display_.c_str(), 1);
  }
  void TearDown() override {
    if (xvfb_.pid > 0) {
      kill(xvfb_.pid, SIGTERM);
      e2e::Wait(xvfb_, 5000);
    }
  }

  std::string display_;
  std::string socket_;
  e2e::Process xvfb_;
};

// What a window manager sends when the user closes a window.
bool SendDeleteWindow(unsigned long window) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
  XFlush(x);
  XCloseDisplay(x);
  return sent;
}

TEST_F(Desktop, WindowOfTheScreenSizeTakesAClickAndClosesCleanly) {
  e2e::RunFolders f;
  f.PresetSettings(1);
  const std::string output = f.dir.path + "/out.txt";
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), f.Args(false), {"ORVANE_TRACE_INPUT=1", kNoLeakCheck}, output);
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    window = Capture("xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -1");
    if (window.empty()) e2e::SleepMs(100);
  }
  ASSERT_FALSE(window.empty()) << e2e::ReadFile(output);
  const std::string geometry = Capture("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("480x640"), std::string::npos) << geometry;

  Capture("xdotool mousemove --window " + window + " 100 200 click 1");
  Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " XF86AudioNext");
  e2e::SleepMs(500);
  ASSERT_TRUE(SendDeleteWindow(std::strtoul(window.c_str(), nullptr, 10)));
  EXPECT_EQ(e2e::Wait(p, 15000), 0) << e2e::ReadFile(output);

  const std::string trace = e2e::ReadFile(output);
  EXPECT_NE(trace.find("input down 100 200"), std::string::npos) << trace;
  EXPECT_NE(trace.find("input up 100 200"), std::string::npos) << trace;
  EXPECT_NE(trace.find("input close"), std::string::npos) << trace;
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Closing 10"), lines.end());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "quit");
  // The media key "next" posts the headset's command.
  EXPECT_NE(trace.find("input command 102"), std::string::npos) << trace;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WM_COMMAND 102"), lines.end());
}

TEST_F(Desktop, ZoomEnlargesTheWindow) {
  e2e::RunFolders f;
  f.PresetSettings(0);
  std::vector<std::string> args = f.Args(false);
  args.insert(args.end(), {"--screen", "240x320", "--zoom", "2"});
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args, {kNoLeakCheck});
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    window = Capture("xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -1");
    if (window.empty()) e2e::SleepMs(100);
  }
  ASSERT_FALSE(window.empty());
  EXPECT_NE(Capture("xdotool getwindowgeometry " + window).find("480x640"), std::string::npos);
  kill(p.pid, SIGTERM);
  EXPECT_EQ(e2e::Wait(p, 15000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[2].find("sysWidth=240 sysHeight=320"), std::string::npos) << lines[2];
  EXPECT_EQ(lines.back(), "quit");
}

}  // namespace
