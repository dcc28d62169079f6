// A newcomer's whole way through the desktop window under Xvfb, by real clicks and
// keys (xdotool) with GStreamer playing through a null audio sink and MPRIS on a
// private session bus: the first start on a fresh home makes the demo library and
// shows the two notices; a tapped track plays while "Status" and "CurrentTitle"
// follow in the hive; the track panel flips in and out; the swipe at the left edge
// turns the window into the album flow, whose centre cover opens its info panel,
// a row of which plays, and the double tap on the bottom band leaves; a simulated
// call pauses and its end resumes; playerctl's next moves on; F3 quits with the
// always-written log lines; the next start resumes the last track where it was.
// The same first start runs from an install (cmake --install into a prefix the
// user cannot write) as that user, whose log then lands in the state folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/desktop.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"
#include "tests/support/private_bus.h"

namespace {

using e2e::Capture;
using e2e::Picture;

constexpr int kMakeLibraryMs = 150000;  // the demo library is made by a sanitizer build, maybe beside other tests
constexpr int kStateMs = 20000;
constexpr uint32_t kPanelGrey = 0x181C20;  // the info panel's background

// How a run starts the program: the command (the executable, maybe after a
// launcher that changes the user), its options and environment, and where that
// run keeps its settings and its log.
struct Launch {
  std::vector<std::string> command;
  std::vector<std::string> env;
  std::string config;
  std::string log;
  std::string homeDevicePath;  // the fresh home's device path as the hive writes it (backslashes doubled)
};

class WholePath : public e2e::Desktop {
 protected:
  void SetUp() override {
    e2e::Desktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(home + "/Music");
    f.LinkSkin();
    // The build's program with the test's folders, its MPRIS on the private bus.
    launch.command = {e2e::Binary("orvane")};
    const std::vector<std::string> folders = f.Args(false);
    launch.command.insert(launch.command.end(), folders.begin(), folders.end());
    launch.env = {"HOME=" + home, "XDG_DATA_HOME", "XDG_CONFIG_HOME=" + home + "/.config"};
    launch.config = f.config();
    launch.log = f.log();
    launch.homeDevicePath = "\\\\home";
  }
  void TearDown() override {
    if (orvane.pid > 0 && e2e::Running(orvane)) {
      kill(orvane.pid, SIGKILL);
      e2e::Wait(orvane, 5000);
    }
    e2e::Desktop::TearDown();
  }

  // The window with the player on the null sink.
  void Start(const std::string& output) {
    std::vector<std::string> args(launch.command.begin() + 1, launch.command.end());
    args.insert(args.end(), {"--player", "gstreamer", "--audio", "none"});
    std::vector<std::string> env = launch.env;
    env.insert(env.end(), {"ORVANE_TRACE_INPUT=1", e2e::kNoLeakCheck});
    orvane = e2e::Spawn(launch.command[0], args, env, output);
  }
  // The first start on the fresh home: the demo library is made, the two notices
  // are answered, the first row of the track list plays (and MPRIS says so when
  // the run has the private bus).
  void FirstStart(const std::string& output, bool mpris);
  std::string Hive(const std::string& name) const {
    return e2e::HiveValue(launch.config + "/HKEY_CURRENT_USER.reg", name);
  }
  bool Playing() const { return Hive("Status") == "dword:00000000" && Title() != ""; }
  // "CurrentTitle" without its quotes ("" when empty or missing).
  std::string Title() const {
    const std::string v = Hive("CurrentTitle");
    return v.size() >= 2 ? v.substr(1, v.size() - 2) : "";
  }
  std::string Geometry() const { return Capture("xdotool getwindowgeometry " + window); }
  bool Sized(const char* size) const { return Geometry().find(size) != std::string::npos; }
  void Click(int x, int y) const {
    Capture("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  void Key(const char* key) const {
    Capture("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --window " + window + " " + key);
  }
  // A finger drawn from (x, y1) to (x, y2) in steps of 20 pixels.
  void DrawDown(int x, int y1, int y2) const {
    std::string command = "xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y1) +
                          " mousedown 1";
    for (int y = y1 + 20; y <= y2; y += 20)
      command += " sleep 0.02 mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y);
    Capture(command + " mouseup 1");
  }
  // The window's picture; kept as NAME.png in $ORVANE_E2E_SHOTS when that is set, to be looked at.
  Picture Shot(const std::string& name) const {
    const std::string file = f.dir.path + "/" + name + ".ppm";
    Picture picture = e2e::Shoot(window, file);
    if (const char* keep = getenv("ORVANE_E2E_SHOTS"); keep && name != "now")
      Capture("convert " + file + " '" + std::string(keep) + "/" + name + ".png'");
    return picture;
  }
  // The share of pixels of the rectangle that differ between two pictures.
  static double Changed(const Picture& a, const Picture& b, int left, int top, int right, int bottom) {
    int differ = 0, all = 0;
    for (int y = top; y < bottom; y += 2)
      for (int x = left; x < right; x += 2, ++all) differ += !e2e::Near(a.At(x, y), b.At(x, y));
    return all ? static_cast<double>(differ) / all : 0;
  }
  // The window's picture once a transition has ended: two shots in a row that
  // hardly differ (a loaded machine may draw a slide's frames late).
  Picture StillShot(const std::string& name) const {
    Picture last = Shot(name);
    e2e::WaitUntil(
        [&] {
          e2e::SleepMs(150);
          Picture now = Shot(name);
          const bool still = Changed(last, now, 0, 0, now.width, now.height) < 0.01;
          last = std::move(now);
          return still;
        },
        kStateMs);
    return last;
  }
  // Waits until every point of the window's picture has the colour.
  bool WaitForColour(const std::vector<std::pair<int, int>>& points, uint32_t colour) const {
    return e2e::WaitUntil(
        [&] {
          const Picture now = Shot("now");
          for (const auto& [x, y] : points)
            if (!e2e::Near(now.At(x, y), colour)) return false;
          return true;
        },
        kStateMs);
  }
  // Waits until the window's picture differs from (or matches) before in the rectangle.
  bool WaitForPicture(const Picture& before, bool differ, int left, int top, int right, int bottom) const {
    return e2e::WaitUntil(
        [&] {
          const double changed = Changed(before, Shot("now"), left, top, right, bottom);
          return differ ? changed > 0.3 : changed < 0.02;
        },
        kStateMs);
  }
  std::string Playerctl(const std::vector<std::string>& words) const {
    const std::string out = f.dir.path + "/playerctl.txt";
    std::vector<std::string> all = {"-p", "orvane"};
    all.insert(all.end(), words.begin(), words.end());
    e2e::Run("/usr/bin/playerctl", all, 5000, {}, out);
    std::string text = e2e::ReadFile(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  int Ctl(std::vector<std::string> words) const {
    words.insert(words.begin(), {"--config-dir", launch.config});
    return e2e::Run(e2e::Binary("orvane-ctl"), words);
  }

  testbus::PrivateBus bus;  // the session bus of this process and of what it starts
  e2e::RunFolders f;
  const std::string home = f.dir.path + "/home";
  Launch launch;
  Picture list;  // the track list the first start shows
  e2e::Process orvane;
  std::string window;
};

void WholePath::FirstStart(const std::string& out1, bool mpris) {
  Start(out1);

  // The first start: the demo library is made, then the two notices are boxes in the window.
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ReadFile(out1).find("dialog ok ") != std::string::npos; },
                             kMakeLibraryMs))
      << e2e::ReadFile(out1);
  EXPECT_NE(e2e::ReadFile(out1).find("the demo library is ready: 12 albums, 30 tracks"), std::string::npos);
  window = e2e::VisibleWindow();
  ASSERT_FALSE(window.empty());
  Key("Return");
  ASSERT_TRUE(e2e::WaitUntil([&] {
    const std::string t = e2e::ReadFile(out1);
    return t.find("dialog ok ") != t.rfind("dialog ok ");
  }, kStateMs)) << e2e::ReadFile(out1);
  Key("Return");
  const std::vector<std::string> start = e2e::AlwaysWrittenStartLines();
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::LogMessages(launch.log).size() >= start.size(); }, kStateMs));
  EXPECT_EQ(Hive("LastFolder"), "\"" + launch.homeDevicePath + "\\\\.local\\\\share\\\\orvane\\\\demo\"");

  // The track list of the demo library; its first row plays.
  ASSERT_TRUE(e2e::WaitUntil([&] { return (list = Shot("list")).width == 480; }, kStateMs)) << e2e::ReadFile(out1) << " running " << e2e::Running(orvane);
  for (const std::string& note : e2e::NoteLines(e2e::ReadFile(out1)))
    EXPECT_NE(note.find("demo library"), std::string::npos) << note;
  Click(200, 130);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Playing(); }, kStateMs)) << Hive("Status") << " " << Title();
  const std::string first = Title();
  EXPECT_EQ(first, "Crème de la Nuit");
  if (!mpris) return;
  EXPECT_TRUE(e2e::WaitUntil([&] { return Playerctl({"status"}) == "Playing"; }, kStateMs));
  EXPECT_EQ(Playerctl({"metadata", "title"}), first);
}

TEST_F(WholePath, FirstStartPlaysThroughEveryViewAndTheNextStartResumes) {
  ASSERT_TRUE(bus.Up());
  const std::string out1 = f.dir.path + "/out1.txt";
  FirstStart(out1, true);
  if (HasFatalFailure()) return;
  const std::vector<std::string> start = e2e::AlwaysWrittenStartLines();

  // The now-playing view slid in over the list; the button at the header's right
  // flips the track panel over the cover, and flips it back.
  ASSERT_TRUE(WaitForPicture(list, true, 40, 100, 440, 600));
  const Picture nowPlaying = StillShot("now_playing");  // the slide's end
  Click(440, 60);
  ASSERT_TRUE(WaitForPicture(nowPlaying, true, 60, 150, 420, 400)) << "the track panel";
  StillShot("track_panel");
  Click(440, 60);
  ASSERT_TRUE(WaitForPicture(nowPlaying, false, 60, 150, 420, 400)) << "the cover again";

  // The swipe down the left edge over the cover: the album flow, the window turned.
  DrawDown(40, 250, 410);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Sized("640x480"); }, kStateMs)) << Geometry();
  const Picture flow = StillShot("album_flow");
  // The centre cover flips to its info panel (the panel's dark grey in its header,
  // beside the rows and below them, where the carousel is black or a cover).
  Click(320, 260);
  const std::vector<std::pair<int, int>> panelPoints = {{300, 60}, {120, 200}, {400, 290}};
  ASSERT_TRUE(WaitForColour(panelPoints, kPanelGrey)) << "the info panel";
  Shot("info_panel");
  // Its second row plays that album's second track.
  const std::string beforePanelPlay = Title();
  Click(320, 32 + 3 * 56 + 28);
  EXPECT_TRUE(e2e::WaitUntil([&] { return Playing() && Title() != beforePanelPlay; }, kStateMs)) << Title();
  // The header flips back to the cover; the double tap on the bottom band leaves.
  Click(320, 72);
  ASSERT_TRUE(WaitForPicture(flow, false, 200, 100, 440, 380)) << "the cover again";
  Capture("xdotool mousemove --window " + window + " 320 440 click --repeat 2 --delay 100 1");
  ASSERT_TRUE(e2e::WaitUntil([&] { return Sized("480x640"); }, kStateMs)) << Geometry();

  // A call pauses; its end resumes three seconds later.
  ASSERT_TRUE(e2e::WaitUntil([&] { return Playing(); }, kStateMs));
  EXPECT_EQ(Ctl({"call", "offering"}), 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return Hive("Status") == "dword:00000001"; }, kStateMs));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Playerctl({"status"}) == "Paused"; }, kStateMs));
  EXPECT_EQ(Ctl({"call", "disconnected", "voice", "1"}), 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return Playing(); }, kStateMs));

  // playerctl's next moves on to another track.
  const std::string beforeNext = Title();
  Playerctl({"next"});
  EXPECT_TRUE(e2e::WaitUntil([&] { return Playing() && Title() != beforeNext; }, kStateMs)) << Title();
  EXPECT_TRUE(e2e::WaitUntil([&] { return Playerctl({"metadata", "title"}) == Title(); }, kStateMs));

  // Played on past two seconds (as the player reports it: a loaded machine may
  // start the track late), F3 quits: the track and its position are saved.
  std::string played;
  EXPECT_TRUE(e2e::WaitUntil([&] {
    played = Playerctl({"position"});
    return !played.empty() && std::stod(played) >= 2.5;
  }, kStateMs)) << played;
  const std::string last = Title();
  Key("F3");
  ASSERT_EQ(e2e::Wait(orvane, kStateMs), 0) << e2e::ReadFile(out1);
  const std::vector<std::string> lines = e2e::LogMessages(launch.log);
  ASSERT_GE(lines.size(), start.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + start.size()), start);
  EXPECT_EQ(lines.back(), "quit");
  EXPECT_EQ(Title(), "") << "emptied at exit";
  EXPECT_EQ(Hive("LastPaused"), "hex(4):00") << "a byte: not paused";
  const std::string lastMusic = Hive("LastMusic");
  EXPECT_NE(lastMusic.find("demo"), std::string::npos) << lastMusic;
  const std::string saved = Hive("LastDuration");
  ASSERT_EQ(saved.rfind("dword:", 0), 0u) << saved;
  const unsigned long position = std::stoul(saved.substr(6), nullptr, 16);
  EXPECT_GE(position, 2u);

  // The next start shows no notice and resumes that track at that position.
  const std::string out2 = f.dir.path + "/out2.txt";
  Start(out2);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Playing(); }, kStateMs)) << e2e::ReadFile(out2);
  EXPECT_EQ(Title(), last);
  EXPECT_EQ(Hive("LastMusic"), lastMusic);
  EXPECT_EQ(e2e::ReadFile(out2).find("dialog ok "), std::string::npos);
  window = e2e::VisibleWindow();
  ASSERT_FALSE(window.empty());
  std::string at;
  EXPECT_TRUE(e2e::WaitUntil([&] {
    at = Playerctl({"position"});
    return !at.empty() && std::stod(at) >= position && std::stod(at) < position + 6.0;
  }, kStateMs)) << at << " saved " << position;
  Shot("resumed");
  Key("F3");
  EXPECT_EQ(e2e::Wait(orvane, kStateMs), 0) << e2e::ReadFile(out2);
}

// The program installed with cmake --install into a prefix of its own that the
// user who runs it cannot write (nobody, when the tests run as root), started as
// a user starts it: no options but the null audio sink, no session bus.
class InstalledWholePath : public WholePath {
 protected:
  void SetUp() override {
    WholePath::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(e2e::Run(ORVANE_CMAKE_COMMAND, {"--install", e2e::AbsoluteBuildDir(), "--prefix", prefix}, 240000,
                       {}, f.dir.path + "/install.txt"),
              0)
        << e2e::ReadFile(f.dir.path + "/install.txt");
    ASSERT_EQ(e2e::Run("/bin/chmod", {"-R", "a-w", prefix}), 0);
    ASSERT_EQ(chmod(f.dir.path.c_str(), 0755), 0);
    const std::string program = prefix + "/bin/orvane";
    launch.command = {program};
    if (getuid() == 0) {
      ASSERT_EQ(e2e::Run("/bin/chown", {"-R", "65534:65534", home}), 0);
      launch.command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
    }
    const std::string noBus = "unix:path=" + f.dir.path + "/no-bus";
    launch.env = {"HOME=" + home,     "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                  "XDG_STATE_HOME",   "XDG_CACHE_HOME",  "XDG_RUNTIME_DIR",
                  "DBUS_SESSION_BUS_ADDRESS=" + noBus, "DBUS_SYSTEM_BUS_ADDRESS=" + noBus};
    launch.config = home + "/.config/orvane";
    launch.log = home + "/.local/state/orvane/orvane.log";
    // The device root is "/": the home's device path is its whole host path.
    launch.homeDevicePath.clear();
    for (const char c : home) launch.homeDevicePath += c == '/' ? std::string("\\\\") : std::string(1, c);
  }
  void TearDown() override {
    WholePath::TearDown();
    e2e::Run("/bin/chmod", {"-R", "u+w", prefix});  // so that the folder can go
  }
  const std::string prefix = f.dir.path + "/prefix";
};

TEST_F(InstalledWholePath, FirstStartMakesTheDemoLibraryPlaysATrackAndLogsInTheStateFolder) {
  const std::string out = f.dir.path + "/out.txt";
  FirstStart(out, false);
  if (HasFatalFailure()) return;
  Key("F3");
  ASSERT_EQ(e2e::Wait(orvane, kStateMs), 0) << e2e::ReadFile(out);
  const std::vector<std::string> start = e2e::AlwaysWrittenStartLines();
  const std::vector<std::string> lines = e2e::LogMessages(launch.log);
  ASSERT_GE(lines.size(), start.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + start.size()), start);
  EXPECT_EQ(lines.back(), "quit");
  EXPECT_EQ(Title(), "") << "emptied at exit";
  EXPECT_FALSE(std::filesystem::exists(prefix + "/lib/orvane/orvane.log"));
  EXPECT_TRUE(std::filesystem::exists(prefix + "/lib/orvane/gfx")) << "the skin the window showed";
}

}  // namespace
