/*
 * Runs a desktop test on a private X server and gives the test its means to find, photograph and
 * close the program's window. SetUp starts the server, polls its output file for the display
 * number and exports DISPLAY, which the shell tools and the Xlib call here then rely on. A window
 * id found by xdotool goes to ImageMagick's import, whose PPM output is parsed into pixels for
 * tolerant colour checks.
 */
#include "tests/e2e/desktop.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {

// The line of Xvfb's output that holds only the display number (its messages
// about displays already in use come on the same output).
std::string DisplayNumber(const std::string& output) {
  // With "busy\n12\n" the first line is passed over and ":12" returned; a half-written "1" without
  // its newline gives "", so the caller polls again.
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

}  // namespace

// Output of a command (popen), trimmed.
std::string Capture(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // The exit status is dropped, so a failed command shows only in what it printed.
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void Desktop::SetUp() {
  const std::string xvfb = Which("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(Which("xdotool").empty()) << "xdotool is missing";
  // Xvfb picks a free display itself and writes its number (tests may run in parallel).
  char pattern[] = "/tmp/orvane-xvfb-XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  numberFile_ = pattern;
  xvfb_ = Spawn(xvfb, {"-displayfd", "1", "-screen", "0", ScreenGeometry(), "-nolisten", "tcp"}, {}, numberFile_);
  // Up to 200 polls 25 ms apart, about 5 s in all.
  for (int i = 0; i < 200 && display_.empty(); ++i) {
    display_ = DisplayNumber(ReadFile(numberFile_));
    if (display_.empty()) SleepMs(25);
  }
  ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
  setenv("DISPLAY", display_.c_str(), 1);
}

void Desktop::TearDown() {
  // GoogleTest calls this after a skipped or failed SetUp too, hence the checks on what was really
  // started.
  if (xvfb_.pid > 0) {
    kill(xvfb_.pid, SIGTERM);
    Wait(xvfb_, 5000);
  }
  if (!numberFile_.empty()) unlink(numberFile_.c_str());
}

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
  // With an empty event mask the X server delivers the event to the client that created the
  // window.
  const bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
  XFlush(x);
  XCloseDisplay(x);
  return sent;
}

uint32_t Picture::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  // A negative coordinate wraps i around, so the range is tested before i indexes rgb; the size
  // test covers a failed shot, whose rgb is empty.
  if (x < 0 || y < 0 || x >= width || y >= height || i + 2 >= rgb.size()) return 0xFFFFFFFFu;
  return static_cast<uint8_t>(rgb[i]) << 16 | static_cast<uint8_t>(rgb[i + 1]) << 8 | static_cast<uint8_t>(rgb[i + 2]);
}

Picture Shoot(const std::string& window, const std::string& file) {
  Capture("import -window " + window + " -depth 8 ppm:" + file + " 2>/dev/null");
  const std::string data = ReadFile(file);
  Picture p;
  int maxValue = 0, used = 0;
  // %n is not counted in the result, hence 3. For "P6\n4 2\n255\n" used is 10, and one more byte
  // skips the newline before the pixels.
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxValue, &used) == 3 && maxValue == 255)
    p.rgb = data.substr(static_cast<size_t>(used) + 1);
  return p;
}

bool Near(uint32_t colour, uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>(colour >> shift & 0xFF), b = static_cast<int>(expected >> shift & 0xFF);
    if (a - b > 6 || b - a > 6) return false;
  }
  return true;
}

std::string VisibleWindow() {
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    window = Capture("xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -1");
    if (window.empty()) SleepMs(100);
  }
  return window;
}

}  // namespace e2e
