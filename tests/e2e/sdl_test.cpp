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
  // A message line followed by 12 gives nothing until the newline after the 12 has arrived, and
  // then ":12"; until then more digits could follow.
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
  // The shell runs the command, so pipes and quotes work, and standard error is caught only if the
  // command redirects it. The exit status is dropped, so callers judge a command by its text.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Gives each test an X server of its own. DISPLAY in the test's environment ties everything to it:
// the program from Spawn, the commands from Capture and XOpenDisplay all take the display from
// there.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = Which("Xvfb");
    // Skipping or failing here keeps the test body from running, but TearDown still runs and
    // therefore checks what was really set up.
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(Which("xdotool").empty()) << "xdotool is missing";
    // Xvfb picks a free display itself and writes its number (tests may run in parallel).
    char pattern[] = "/tmp/orvane-xvfb-XXXXXX";
    // Only the name is needed: Spawn opens the file again and truncates it.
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
  // With an empty event mask the server sends the event to the client that created the window. The
  // request is only queued here, hence the flush.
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

  // The position is relative to the window, which is not enlarged here, so the same 100 200 must
  // turn up in the trace.
  Capture("xdotool mousemove --window " + window + " 100 200 click 1");
  Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " XF86AudioNext");
  // The close request comes over another connection, so the click and the key get time to be
  // handled first.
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
  // 240x320 doubled gives the 480x640 expected of the window, while the log must still name the
  // unscaled size.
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
  // Exit code 0 is expected below, so the program has to turn SIGTERM into an ordinary quit; death
  // by the signal would give -2.
  kill(p.pid, SIGTERM);
  EXPECT_EQ(e2e::Wait(p, 15000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  // lines[3] is the screen size line, the last of the four in AlwaysWrittenStartLines.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[3].find("sysWidth=240 sysHeight=320"), std::string::npos) << lines[3];
  EXPECT_EQ(lines.back(), "quit");
}

// The window's picture (ImageMagick's import as PPM), 8-bit RGB.
struct Picture {
  int width = 0, height = 0;
  // Three bytes a pixel, row after row without padding; empty when the shot could not be read.
  std::string rgb;
  // The colour as 0xRRGGBB, or 0xFFFFFFFF outside the picture or past the data. At(2, 2) in a
  // picture 480 wide reads from byte (2 * 480 + 2) * 3 = 2886. The casts to uint8_t keep bytes
  // above 127 from spreading their sign over the other channels.
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    if (x < 0 || y < 0 || x >= width || y >= height || i + 2 >= rgb.size()) return 0xFFFFFFFFu;
    return static_cast<uint8_t>(rgb[i]) << 16 | static_cast<uint8_t>(rgb[i + 1]) << 8 | static_cast<uint8_t>(rgb[i + 2]);
  }
};

Picture Shoot(const std::string& window, const std::string& file) {
  Capture("import -window " + window + " -depth 8 ppm:" + file + " 2>/dev/null");
  const std::string data = e2e::ReadFile(file);
  Picture p;
  int maxValue = 0, used = 0;
  // %n stores how many characters were read and does not count in the result. For a header of P6,
  // 480, 640 and 255 that is 14, and after the single whitespace byte behind it the pixels start
  // at 15. Without a match rgb stays empty and At answers 0xFFFFFFFF everywhere.
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxValue, &used) == 3 && maxValue == 255)
    p.rgb = data.substr(static_cast<size_t>(used) + 1);
  return p;
}

// Compares the three channels separately with a tolerance of 6: for 0xDC (220) the values 214 to
// 226 pass, and 0xF4 (244) does not. The top byte is ignored, so the 0xFFFFFFFF of At counts as
// white.
bool Near(uint32_t colour, uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>(colour >> shift & 0xFF), b = static_cast<int>(expected >> shift & 0xFF);
    if (a - b > 6 || b - a > 6) return false;
  }
  return true;
}

// The OK buttons of the boxes the window showed ("dialog ok L T R B" of the trace).
std::vector<std::vector<int>> DialogButtons(const std::string& trace) {
  std::vector<std::vector<int>> buttons;
  for (size_t pos = trace.find("dialog ok "); pos != std::string::npos; pos = trace.find("dialog ok ", pos + 1)) {
    std::vector<int> r(4);
    // A line still being written, with fewer than four numbers, is left out and found on a later
    // read.
    if (std::sscanf(trace.c_str() + pos, "dialog ok %d %d %d %d", &r[0], &r[1], &r[2], &r[3]) == 4) buttons.push_back(r);
  }
  return buttons;
}

std::string VisibleWindow() {
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    window = Capture("xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -1");
    if (window.empty()) e2e::SleepMs(100);
  }
  return window;
}

// Waits until the trace holds that many boxes.
std::vector<std::vector<int>> WaitForDialogs(const std::string& output, size_t count) {
  // The trace keeps the boxes already answered, so count means those shown since the start. After
  // about 10 s the result is returned even if it is too short; the caller checks its size.
  std::vector<std::vector<int>> buttons;
  for (int i = 0; i < 100 && buttons.size() < count; ++i) {
    buttons = DialogButtons(e2e::ReadFile(output));
    if (buttons.size() < count) e2e::SleepMs(100);
  }
  return buttons;
}

TEST_F(Desktop, FirstRunNoticesAreDialogsInTheWindow) {
  e2e::RunFolders f;  // no settings yet: the first run
  const std::string output = f.dir.path + "/out.txt";
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), f.Args(false), {"ORVANE_TRACE_INPUT=1", kNoLeakCheck}, output);
  std::vector<std::vector<int>> buttons = WaitForDialogs(output, 1);
  ASSERT_EQ(buttons.size(), 1u) << e2e::ReadFile(output);
  const std::string window = VisibleWindow();
  ASSERT_FALSE(window.empty()) << e2e::ReadFile(output);
  EXPECT_TRUE(e2e::LogMessages(f.log()).empty()) << "the start-up waits for the answer";

  // The box is in the window: its OK button, the box around it, the dimmed frame.
  const std::vector<int> ok = buttons[0];
  // For a button from 200 to 280 across, x is 240. y lies 3 pixels inside its upper edge and the
  // next sample 3 pixels above it, so the two tell the button from the box.
  const int x = (ok[0] + ok[2]) / 2, y = ok[1] + 3;
  const Picture picture = Shoot(window, f.dir.path + "/box.ppm");
  // This also catches a failed shot, where width is still 0.
  ASSERT_EQ(picture.width, 480) << e2e::ReadFile(output);
  EXPECT_TRUE(Near(picture.At(x, y), 0xDCDCDC)) << std::hex << picture.At(x, y);
  EXPECT_TRUE(Near(picture.At(x, ok[1] - 3), 0xF4F4F4)) << std::hex << picture.At(x, ok[1] - 3);
  EXPECT_TRUE(Near(picture.At(2, 2), 0x000000)) << std::hex << picture.At(2, 2);

  // Return answers the first notice and only it; a click on OK the second.
  Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " Return");
  buttons = WaitForDialogs(output, 2);
  ASSERT_EQ(buttons.size(), 2u) << e2e::ReadFile(output);
  // Time for a wrong second answer to show: the start-up would go on and write its log.
  e2e::SleepMs(500);
  EXPECT_TRUE(e2e::LogMessages(f.log()).empty()) << "the second notice was answered by the first one's key";
  const std::vector<int> second = buttons[1];
  Capture("xdotool mousemove --window " + window + " " + std::to_string((second[0] + second[2]) / 2) + " " +
          std::to_string((second[1] + second[3]) / 2) + " click 1");
  std::vector<std::string> lines;
  for (int i = 0; i < 100 && lines.size() < 3; ++i) {
    lines = e2e::LogMessages(f.log());
    if (lines.size() < 3) e2e::SleepMs(100);
  }
  ASSERT_GE(lines.size(), 3u) << e2e::ReadFile(output);
  ASSERT_TRUE(SendDeleteWindow(std::strtoul(VisibleWindow().c_str(), nullptr, 10)));
  EXPECT_EQ(e2e::Wait(p, 15000), 0) << e2e::ReadFile(output);
  EXPECT_EQ(e2e::ReadFile(output).find("freeware"), std::string::npos) << "a notice went to standard error";
  EXPECT_EQ(DialogButtons(e2e::ReadFile(output)).size(), 2u);
  lines = e2e::LogMessages(f.log());
  const std::vector<std::string> start = e2e::AlwaysWrittenStartLines();
  // Room for the start-up lines and at least one more, so the range below stays inside the vector
  // and "quit" comes after them.
  ASSERT_GE(lines.size(), start.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + start.size()), start);
  EXPECT_EQ(lines.back(), "quit");
}

// A close request at the first notice has to end the start-up as well: exit code 0, "quit" last in
// the log and no second box.
TEST_F(Desktop, ClosingTheWindowDuringANoticeClosesTheProgram) {
  e2e::RunFolders f;
  const std::string output = f.dir.path + "/out.txt";
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), f.Args(false), {"ORVANE_TRACE_INPUT=1", kNoLeakCheck}, output);
  ASSERT_EQ(WaitForDialogs(output, 1).size(), 1u) << e2e::ReadFile(output);
  const std::string window = VisibleWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(SendDeleteWindow(std::strtoul(window.c_str(), nullptr, 10)));
  EXPECT_EQ(e2e::Wait(p, 15000), 0) << e2e::ReadFile(output);
  EXPECT_EQ(DialogButtons(e2e::ReadFile(output)).size(), 1u) << "the second notice was shown";
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "quit");
}

}  // namespace
