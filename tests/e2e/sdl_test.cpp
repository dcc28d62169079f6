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

// The line of Xvfb's output that holds only the display number (its messages
// about displays already in use come on the same output).
std::string DisplayNumber(const std::string& output) {
  size_t pos = 0;
  while (pos < output.size()) {
    const size_t end = output.find('\n', pos);
    if (end == std::string::npos) break;  // a number counts once its line is complete
    const std::string line = output.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return ":" + line;
  }
  return "";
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
    // Xvfb picks a free display itself and writes its number (tests may run in parallel).
    char pattern[] = "/tmp/orvane-xvfb-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    numberFile_ = pattern;
    xvfb_ = e2e::Spawn(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, numberFile_);
    for (int i = 0; i < 200 && display_.empty(); ++i) {
      display_ = DisplayNumber(e2e::ReadFile(numberFile_));
      if (display_.empty()) e2e::SleepMs(25);
    }
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    setenv("DISPLAY", display_.c_str(), 1);
  }
  void TearDown() override {
    if (xvfb_.pid > 0) {
      kill(xvfb_.pid, SIGTERM);
      e2e::Wait(xvfb_, 5000);
    }
    if (!numberFile_.empty()) unlink(numberFile_.c_str());
  }

  std::string display_;
  std::string numberFile_;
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
  const std::string output = f.dir.path + "/out.txt";
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args, {kNoLeakCheck}, output);
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    window = Capture("xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -1");
    if (window.empty()) e2e::SleepMs(100);
  }
  ASSERT_FALSE(window.empty()) << e2e::ReadFile(output) << " running " << e2e::Running(p) << " all: "
                               << Capture("xdotool search --name '.*' 2>&1 | head -5") << " display " << display_
                               << " log " << ::testing::PrintToString(e2e::LogMessages(f.log()));
  EXPECT_NE(Capture("xdotool getwindowgeometry " + window).find("480x640"), std::string::npos);
  kill(p.pid, SIGTERM);
  EXPECT_EQ(e2e::Wait(p, 15000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[2].find("sysWidth=240 sysHeight=320"), std::string::npos) << lines[2];
  EXPECT_EQ(lines.back(), "quit");
}

}  // namespace
