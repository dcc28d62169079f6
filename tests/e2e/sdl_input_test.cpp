// Real clicks on the desktop window under Xvfb as a user makes them: in every
// display orientation the program was started with, quick clicks
// (xdotool's press and release come together) on the now-playing controls and
// on a list row, and a screen larger than the display.
#include <gst/gst.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"
#include "tests/support/gst_tone.h"

namespace {


// Three tracks in \Music, the first one resumed (playing) at start, the skin of the build.
struct MusicRun {
  e2e::RunFolders f;
  std::string hive() const { return f.config() + "/HKEY_CURRENT_USER.reg"; }
  std::string output() const { return f.dir.path + "/out.txt"; }
  bool Make() {
    mkdir((f.dir.path + "/Music").c_str(), 0700);
    for (const char* name : {"01", "02", "03"}) {
      if (!tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/" + name + ".mp3", 20)) return false;
    }
    f.PresetSettings(1);
    f.SetTextSetting(u"LastFolder", u"\\Music");
    f.SetTextSetting(u"LastMusic", u"\\Music\\01.mp3");
    f.LinkSkin();
    return true;
  }
  std::string Value(const char* name) const { return e2e::HiveValue(hive(), name); }
  // Starts the player on the simulated player with more options; the id of its
  // visible window ("" when none came).
  std::string Start(std::vector<std::string> more, std::vector<std::string> env = {}) {
    std::vector<std::string> args = f.Args(false);
    more.insert(more.end(), {"--player", "sim"});
    args.insert(args.end(), more.begin(), more.end());
    env.push_back(e2e::kNoLeakCheck);
    process = e2e::Spawn(e2e::Binary("orvane"), args, env, output());
    return e2e::VisibleWindow();
  }
  // Closes the window the way a window manager does; the exit code.
  int Close(const std::string& window) {
    if (!e2e::SendDeleteWindow(std::strtoul(window.c_str(), nullptr, 10))) return -1;
    return e2e::Wait(process, 15000);
  }
  e2e::Process process;
};

void Click(const std::string& window, int x, int y) {
  e2e::Capture("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
               " click 1");
}

constexpr uint32_t kWhite = 0xFFFFFF;

class DesktopInput : public e2e::Desktop {};

// The picture stays an upright portrait whichever way the display was turned
// at start, and every click lands on what it shows: the play button pauses, the
// back button goes back to the track list, a row starts its track.
TEST_F(DesktopInput, ClicksLandOnTheControlsInEveryStartOrientation) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  for (const char* degrees : {"0", "90", "180", "270"}) {
    SCOPED_TRACE(std::string("--rotate ") + degrees);
    MusicRun run;
    ASSERT_TRUE(run.Make());
    const std::string window = run.Start({"--rotate", degrees});
    ASSERT_FALSE(window.empty()) << e2e::ReadFile(run.output());
    EXPECT_NE(e2e::Capture("xdotool getwindowgeometry " + window).find("480x640"), std::string::npos);
    ASSERT_TRUE(e2e::WaitFor([&] { return run.Value("CurrentTitle") == "\"01\""; }, 10000)) << e2e::ReadFile(run.output());
    EXPECT_EQ(run.Value("Status"), "dword:00000000");
    e2e::SleepMs(500);  // the now-playing view is drawn

    Click(window, 240, 572);  // the play button
    EXPECT_TRUE(e2e::WaitFor([&] { return run.Value("Status") == "dword:00000001"; }, 5000)) << "not paused";
    const std::string shot = run.f.dir.path + "/shot.ppm";
    EXPECT_FALSE(e2e::Near(e2e::Shoot(window, shot).At(400, 300), kWhite)) << "the now-playing cover";

    Click(window, 30, 65);  // the back button
    EXPECT_TRUE(e2e::WaitFor([&] { return e2e::Near(e2e::Shoot(window, shot).At(400, 300), kWhite); }, 5000))
        << "not back on the track list";
    e2e::SleepMs(300);  // the slide has ended

    Click(window, 200, 180);  // the second row
    EXPECT_TRUE(e2e::WaitFor([&] { return run.Value("CurrentTitle") == "\"02\""; }, 5000)) << "the row's track did not start";
    EXPECT_EQ(run.Value("Status"), "dword:00000000");

    EXPECT_EQ(run.Close(window), 0) << e2e::ReadFile(run.output());
  }
}

// F4 minimises; an X server without a window manager cannot, and the window
// comes back drawn instead of staying black.
TEST_F(DesktopInput, AMinimiseTheDesktopCannotCarryOutIsUndone) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  MusicRun run;
  ASSERT_TRUE(run.Make());
  run.f.SetTextSetting(u"LastMusic", u"");  // starts on the track list
  const std::string window = run.Start({}, {"ORVANE_TRACE_INPUT=1"});
  ASSERT_FALSE(window.empty()) << e2e::ReadFile(run.output());
  const std::string shot = run.f.dir.path + "/shot.ppm";
  ASSERT_TRUE(e2e::WaitFor([&] { return e2e::Near(e2e::Shoot(window, shot).At(400, 300), kWhite); }, 5000));
  e2e::Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " F4");
  ASSERT_TRUE(e2e::WaitFor([&] { return e2e::ReadFile(run.output()).find("input minimise undone") != std::string::npos; },
                      5000))
      << e2e::ReadFile(run.output());
  EXPECT_TRUE(e2e::WaitFor([&] { return e2e::Near(e2e::Shoot(window, shot).At(400, 300), kWhite); }, 3000))
      << "the window stayed dark";
  EXPECT_EQ(run.Close(window), 0) << e2e::ReadFile(run.output());
}

class LargeDisplayInput : public e2e::Desktop {
 protected:
  const char* ScreenGeometry() const override { return "1280x1024x24"; }
};

// A 1080 x 1920 screen on a 1280 x 1024 display: the window opens smaller than
// 1:1, inside the display, and a click still lands on the row under it.
TEST_F(LargeDisplayInput, ALargeScreenOpensInsideTheDisplayAndClicksLandRight) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  MusicRun run;
  ASSERT_TRUE(run.Make());
  run.f.SetTextSetting(u"LastMusic", u"");  // starts on the track list
  const std::string window = run.Start({"--screen", "1080x1920"});
  ASSERT_FALSE(window.empty()) << e2e::ReadFile(run.output());
  e2e::SleepMs(1000);
  int x = -1, y = -1, w = 0, h = 0;
  const std::string geometry = e2e::Capture("xdotool getwindowgeometry " + window);
  ASSERT_EQ(std::sscanf(geometry.c_str(), "Window %*s Position: %d,%d (screen: %*d) Geometry: %dx%d", &x, &y, &w, &h), 4)
      << geometry;
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_LE(x + w, 1280) << geometry;
  EXPECT_LE(y + h, 1024) << geometry;
  EXPECT_LT(h, 1920);
  EXPECT_NEAR(static_cast<double>(w) / h, 1080.0 / 1920.0, 0.01);

  // The second row of the list (screen y 160 to 216) at the window's scale.
  Click(window, w / 2, 188 * h / 1920);
  EXPECT_TRUE(e2e::WaitFor([&] { return run.Value("CurrentTitle") == "\"02\""; }, 5000)) << e2e::ReadFile(run.output());
  EXPECT_EQ(run.Close(window), 0) << e2e::ReadFile(run.output());
}

}  // namespace
