// The real orvane binary on a private D-Bus session bus, driven by playerctl (a
// client none of us wrote): status, metadata with the cover, next, play-pause and
// a position, each change heard as it happens, and Quit closing the program.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "platform/registry.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"
#include "tests/support/gst_tone.h"

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A private session bus for one test, ended by the destructor.
struct SessionBus {
  e2e::TempDir dir;
  e2e::Process daemon;
  std::string address;
  SessionBus() {
    address = "unix:path=" + dir.path + "/bus";
    daemon = e2e::Spawn("/usr/bin/dbus-daemon", {"--session", "--nofork", "--address=" + address});
    struct stat st {};
    e2e::WaitUntil([&] { return stat((dir.path + "/bus").c_str(), &st) == 0; }, 5000);
  }
  ~SessionBus() {
    kill(daemon.pid, SIGTERM);
    e2e::Wait(daemon, 5000);
  }
  std::vector<std::string> Env() const { return {"DBUS_SESSION_BUS_ADDRESS=" + address}; }
  // What a playerctl command printed (its standard output and error).
  std::string Playerctl(const std::vector<std::string>& args) const {
    const std::string out = dir.path + "/playerctl.txt";
    std::vector<std::string> all = {"-p", "orvane"};
    all.insert(all.end(), args.begin(), args.end());
    e2e::Run("/usr/bin/playerctl", all, 5000, Env(), out);
    return Trimmed(e2e::ReadFile(out));
  }
};

TEST(Mpris, PlayerctlShowsWhatPlaysAndControlsIt) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  e2e::RunFolders f;
  mkdir((f.dir.path + "/Music").c_str(), 0700);
  ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/01.mp3", 400));
  ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/02.mp3", 400));
  ASSERT_TRUE(tone::Picture(f.dir.path + "/Music/folder.jpg"));
  f.PresetSettings(0);
  f.LinkSkin();
  f.PresetResume(u"\\Music\\01.mp3", 0);
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 60000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--clock", "real", "--player", "gstreamer", "--audio", "none", "--script",
                           f.dir.path + "/s.txt"});

  SessionBus bus;
  e2e::Process orvane = e2e::Spawn(e2e::Binary("orvane"), args, bus.Env(), f.dir.path + "/out.txt");
  ASSERT_TRUE(e2e::WaitUntil([&] { return bus.Playerctl({"status"}) == "Playing"; }, 15000))
      << bus.Playerctl({"status"}) << e2e::ReadFile(f.dir.path + "/out.txt");
  EXPECT_EQ(bus.Playerctl({"metadata", "title"}), "01");
  EXPECT_EQ(bus.Playerctl({"metadata", "mpris:artUrl"}), "file://" + f.dir.path + "/Music/folder.jpg");
  EXPECT_EQ(bus.Playerctl({"metadata", "xesam:url"}), "file://" + f.dir.path + "/Music/01.mp3");
  // A follower hears every change of the title.
  const std::string followed = bus.dir.path + "/follow.txt";
  e2e::Process follower =
      e2e::Spawn("/usr/bin/playerctl", {"-p", "orvane", "--follow", "metadata", "title"}, bus.Env(), followed);
  ASSERT_TRUE(e2e::WaitUntil([&] { return Trimmed(e2e::ReadFile(followed)) == "01"; }, 5000));

  // DesktopEntry names the .desktop file the build installs, so a desktop finds the
  // player's launcher and icon.
  const std::string entry = bus.dir.path + "/entry.txt";
  e2e::Run("/usr/bin/dbus-send", {"--session", "--print-reply=literal", "--dest=org.mpris.MediaPlayer2.orvane",
                                  "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                                  "string:org.mpris.MediaPlayer2", "string:DesktopEntry"},
           5000, bus.Env(), entry);
  const std::string reply = Trimmed(e2e::ReadFile(entry));  // "variant       ID"
  const std::string id = reply.substr(reply.rfind(' ') + 1);
  EXPECT_TRUE(std::ifstream(e2e::AbsoluteBuildDir() + "/packaging/" + id + ".desktop").good())
      << "DesktopEntry \"" << reply << "\" names no desktop entry of the build";

  bus.Playerctl({"next"});
  EXPECT_TRUE(e2e::WaitUntil([&] { return bus.Playerctl({"metadata", "title"}) == "02"; }, 5000));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Trimmed(e2e::ReadFile(followed)) == "01\n02"; }, 5000)) << e2e::ReadFile(followed);
  kill(follower.pid, SIGTERM);
  e2e::Wait(follower, 5000);

  bus.Playerctl({"position", "30"});
  EXPECT_TRUE(e2e::WaitUntil([&] {
    const std::string at = bus.Playerctl({"position"});
    return !at.empty() && std::stod(at) >= 30.0 && std::stod(at) < 36.0;
  }, 5000)) << bus.Playerctl({"position"});

  bus.Playerctl({"play-pause"});
  EXPECT_TRUE(e2e::WaitUntil([&] { return bus.Playerctl({"status"}) == "Paused"; }, 5000));
  EXPECT_NE(e2e::ReadFile(f.config() + "/HKEY_CURRENT_USER.reg").find("\"Status\"=dword:00000001"), std::string::npos)
      << "the program's own \"Status\" follows";
  bus.Playerctl({"pause"});  // already paused: nothing toggles
  e2e::SleepMs(300);
  EXPECT_EQ(bus.Playerctl({"status"}), "Paused");
  bus.Playerctl({"play"});
  EXPECT_TRUE(e2e::WaitUntil([&] { return bus.Playerctl({"status"}) == "Playing"; }, 5000));

  // Quit closes the program as a close request does.
  e2e::Run("/usr/bin/dbus-send", {"--session", "--type=method_call", "--print-reply", "--dest=org.mpris.MediaPlayer2.orvane", "/org/mpris/MediaPlayer2",
                                  "org.mpris.MediaPlayer2.Quit"},
           5000, bus.Env());
  EXPECT_EQ(e2e::Wait(orvane, 10000), 0) << e2e::ReadFile(f.dir.path + "/out.txt");
}

}  // namespace
