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

#include "tests/e2e/desktop.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

using e2e::Capture;
using e2e::Desktop;
using e2e::kNoLeakCheck;
using e2e::Near;
using e2e::Picture;
using e2e::SendDeleteWindow;
using e2e::Shoot;
using e2e::VisibleWindow;

// The window is driven from outside by xdotool and judged afterwards from two records: the input
// trace in the output file, which ORVANE_TRACE_INPUT=1 turns on, and the program's own log. Both
// are read after the process has ended, so nothing is still being written to them.
TEST_F(Desktop, WindowOfTheScreenSizeTakesAClickAndClosesCleanly) {
  e2e::RunFolders f;
  // Without the preset this would be a first run, whose start-up waits until its notices are
  // answered.
  f.PresetSettings(1);
  const std::string output = f.dir.path + "/out.txt";
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), f.Args(false), {"ORVANE_TRACE_INPUT=1", kNoLeakCheck}, output);
  std::string window;
  // Up to 100 tries with 100 ms between them, so about ten seconds plus the time the searches
  // take. It stops at the first hit; if none comes, window stays empty and the assertion below
  // prints the output.
  for (int i = 0; i < 100 && window.empty(); ++i) {
    // The anchored pattern accepts only a window titled exactly Orvane, and head keeps a single id
    // should several match.
    window = Capture("xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -1");
    if (window.empty()) e2e::SleepMs(100);
  }
  ASSERT_FALSE(window.empty()) << e2e::ReadFile(output);
  const std::string geometry = Capture("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("480x640"), std::string::npos) << geometry;

  // The position is relative to the window. At 480x640 the window shows the screen 1:1, so the
  // trace must report the same 100 200.
  Capture("xdotool mousemove --window " + window + " 100 200 click 1");
  // The semicolon sends the key even when the focus command fails, and that command's error text
  // is dropped.
  Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " XF86AudioNext");
  // Nothing here waits for the click or the key to be handled, so this pause lets them arrive
  // before the close request.
  e2e::SleepMs(500);
  ASSERT_TRUE(SendDeleteWindow(std::strtoul(window.c_str(), nullptr, 10)));
  EXPECT_EQ(e2e::Wait(p, 15000), 0) << e2e::ReadFile(output);

  const std::string trace = e2e::ReadFile(output);
  EXPECT_NE(trace.find("input down 100 200"), std::string::npos) << trace;
  EXPECT_NE(trace.find("input up 100 200"), std::string::npos) << trace;
  EXPECT_NE(trace.find("input close"), std::string::npos) << trace;
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Closing 10"), lines.end());
  // This has to be an assertion that stops the test, because back() on an empty vector is
  // undefined.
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
  // A screen of 240x320 at zoom 2 gives 2 * 240 = 480 by 2 * 320 = 640 window pixels, while the
  // log must still report the unzoomed 240x320.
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
  // The signal has to lead to an ordinary exit: code 0 and "quit" as the last log line.
  kill(p.pid, SIGTERM);
  EXPECT_EQ(e2e::Wait(p, 15000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  // The fourth line is read by index below, so a shorter log must end the test here.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[3].find("sysWidth=240 sysHeight=320"), std::string::npos) << lines[3];
  EXPECT_EQ(lines.back(), "quit");
}

// The OK buttons of the boxes the window showed ("dialog ok L T R B" of the trace).
std::vector<std::vector<int>> DialogButtons(const std::string& trace) {
  std::vector<std::vector<int>> buttons;
  for (size_t pos = trace.find("dialog ok "); pos != std::string::npos; pos = trace.find("dialog ok ", pos + 1)) {
    std::vector<int> r(4);
    // A line counts only when all four numbers are read. For example, "dialog ok 180 400 300 440"
    // gives {180, 400, 300, 440}, and one with fewer numbers is skipped.
    if (std::sscanf(trace.c_str() + pos, "dialog ok %d %d %d %d", &r[0], &r[1], &r[2], &r[3]) == 4) buttons.push_back(r);
  }
  return buttons;
}

// Waits until the trace holds that many boxes.
std::vector<std::vector<int>> WaitForDialogs(const std::string& output, size_t count) {
  std::vector<std::vector<int>> buttons;
  // The whole output is read again on each pass, so count means boxes since the program started,
  // not new ones: the second notice is awaited with 2. After 100 tries whatever was found is
  // returned, so callers must check the size.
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
  // The two samples lie three pixels either side of the button's top edge, at its middle. A button
  // {180, 400, 300, 440} gives x = 240 and y = 403 for its face, and 397 for the box above it.
  const int x = (ok[0] + ok[2]) / 2, y = ok[1] + 3;
  const Picture picture = Shoot(window, f.dir.path + "/box.ppm");
  // The traced coordinates are used as picture pixels, which holds only if the shot has the
  // window's full width.
  ASSERT_EQ(picture.width, 480) << e2e::ReadFile(output);
  EXPECT_TRUE(Near(picture.At(x, y), 0xDCDCDC)) << std::hex << picture.At(x, y);
  EXPECT_TRUE(Near(picture.At(x, ok[1] - 3), 0xF4F4F4)) << std::hex << picture.At(x, ok[1] - 3);
  EXPECT_TRUE(Near(picture.At(2, 2), 0x000000)) << std::hex << picture.At(2, 2);

  // Return answers the first notice and only it; a click on OK the second.
  Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " Return");
  buttons = WaitForDialogs(output, 2);
  ASSERT_EQ(buttons.size(), 2u) << e2e::ReadFile(output);
  // That something did not happen can only be seen after a wait: a key press carried over to the
  // second box would have let the start-up go on and write to the log by now.
  e2e::SleepMs(500);
  EXPECT_TRUE(e2e::LogMessages(f.log()).empty()) << "the second notice was answered by the first one's key";
  const std::vector<int> second = buttons[1];
  Capture("xdotool mousemove --window " + window + " " + std::to_string((second[0] + second[2]) / 2) + " " +
          std::to_string((second[1] + second[3]) / 2) + " click 1");
  std::vector<std::string> lines;
  // Log lines appearing show that the click was taken as the answer, since the log was still empty
  // before it.
  for (int i = 0; i < 100 && lines.size() < 3; ++i) {
    lines = e2e::LogMessages(f.log());
    if (lines.size() < 3) e2e::SleepMs(100);
  }
  ASSERT_GE(lines.size(), 3u) << e2e::ReadFile(output);
  ASSERT_TRUE(SendDeleteWindow(std::strtoul(VisibleWindow().c_str(), nullptr, 10)));
  EXPECT_EQ(e2e::Wait(p, 15000), 0) << e2e::ReadFile(output);
  EXPECT_EQ(e2e::ReadFile(output).find("freeware"), std::string::npos) << "a notice went to standard error";
  EXPECT_EQ(DialogButtons(e2e::ReadFile(output)).size(), 2u);
  // Read again, because the earlier copy was taken before the window was closed and cannot hold
  // the last line.
  lines = e2e::LogMessages(f.log());
  const std::vector<std::string> start = e2e::AlwaysWrittenStartLines();
  // One more than the start lines leaves room for "quit" and keeps the range compared below inside
  // the vector. Lines between the start lines and "quit" are allowed.
  ASSERT_GE(lines.size(), start.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + start.size()), start);
  EXPECT_EQ(lines.back(), "quit");
}

// A first start showing its first notice in the window.
struct NoticeShown {
  e2e::RunFolders f;
  // Built from f, so f must stay declared above it: members are initialised in order of
  // declaration.
  std::string output = f.dir.path + "/out.txt";
  e2e::Process p;
  std::string window;
  // False when no notice or no window came.
  bool Start() {
    // No settings are written beforehand, which is what makes this a first run with notices.
    p = e2e::Spawn(e2e::Binary("orvane"), f.Args(false), {"ORVANE_TRACE_INPUT=1", kNoLeakCheck}, output);
    if (WaitForDialogs(output, 1).size() != 1u) return false;
    window = VisibleWindow();
    return !window.empty();
  }
};

TEST_F(Desktop, ClosingTheWindowDuringANoticeClosesTheProgram) {
  NoticeShown run;
  ASSERT_TRUE(run.Start()) << e2e::ReadFile(run.output);
  e2e::RunFolders& f = run.f;
  const std::string& output = run.output;
  e2e::Process& p = run.p;
  ASSERT_TRUE(SendDeleteWindow(std::strtoul(run.window.c_str(), nullptr, 10)));
  EXPECT_EQ(e2e::Wait(p, 15000), 0) << e2e::ReadFile(output);
  // The count covers the whole run, so 1 means that closing did not bring up the next notice.
  EXPECT_EQ(DialogButtons(e2e::ReadFile(output)).size(), 1u) << "the second notice was shown";
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "quit");
}

// SIGTERM or SIGINT (Ctrl+C in the terminal) while a notice is up closes the
// program the normal way, as closing the window does: the box goes, no later
// notice is shown, and the log ends with "quit".
TEST_F(Desktop, ASignalDuringANoticeClosesTheProgram) {
  const struct {
    int signal;
    size_t answered;  // notices answered with Return before the signal
  } cases[] = {{SIGTERM, 0}, {SIGINT, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal << " at notice " << c.answered + 1);
    // A new object for each case brings new folders without settings, so the second case is a
    // first run again.
    NoticeShown run;
    ASSERT_TRUE(run.Start()) << e2e::ReadFile(run.output);
    const e2e::RunFolders& f = run.f;
    const std::string& output = run.output;
    const std::string& window = run.window;
    e2e::Process& p = run.p;
    // Return is pressed once and the second box awaited, so answered can only be 0 or 1 in the
    // table.
    if (c.answered) {
      Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " Return");
      ASSERT_EQ(WaitForDialogs(output, 2).size(), 2u) << e2e::ReadFile(output);
    }
    ASSERT_EQ(kill(p.pid, c.signal), 0);
    EXPECT_EQ(e2e::Wait(p, 15000), 0) << e2e::ReadFile(output);
    // The answered notices plus the one that was up: 0 + 1 = 1 box for SIGTERM and 1 + 1 = 2 for
    // SIGINT.
    EXPECT_EQ(DialogButtons(e2e::ReadFile(output)).size(), c.answered + 1) << "a notice after the signal";
    const std::vector<std::string> lines = e2e::LogMessages(f.log());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "quit");
  }
}

}  // namespace
