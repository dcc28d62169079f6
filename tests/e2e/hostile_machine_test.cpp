// The real binaries on a hostile machine: FIFOs and device files where files are
// expected, a tool editing the settings while the program runs, many instances
// starting at once on a new config folder, no home folder, read-only and unsafe
// folders, a music folder of shared links, and a program that does not close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

using e2e::RunFolders;

const char16_t* kSettingsKey = u"Software\\Vantrel\\Orvane";

// Writes string settings into the run's config folder, as an earlier run would have.
void PresetStrings(const RunFolders& f, const std::vector<std::pair<const char16_t*, std::u16string>>& values) {
  ASSERT_TRUE(plat::RegistryOpen(f.config()));
  plat::HKEY key;
  ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key, nullptr), plat::ERROR_SUCCESS);
  for (const auto& [name, text] : values) {
    plat::RegSetValueEx(key, name, plat::REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                        static_cast<uint32_t>((text.size() + 1) * 2));
  }
  plat::RegFlushKey(key);
  plat::RegCloseKey(key);
  plat::RegistryClose();
}

std::vector<std::string> RunArgs(const RunFolders& f, const std::string& script) {
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", script});
  return args;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Makes a folder read-only even for root (immutable), and writable again at the end.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& dir) : dir_(dir) {
    chmod(dir.c_str(), 0500);
    if (geteuid() == 0) SetImmutable(true);
    const std::string probe = dir + "/probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
    works_ = fd < 0;
    if (fd >= 0) {
      close(fd);
      unlink(probe.c_str());
    }
  }
  ~ReadOnlyFolder() {
    if (geteuid() == 0) SetImmutable(false);
    chmod(dir_.c_str(), 0700);
  }
  bool works() const { return works_; }

 private:
  void SetImmutable(bool on) {
    const int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
  }
  std::string dir_;
  bool works_ = false;
};

// A FIFO, a device and a link to a device where the program and the tools expect
// files: the track to resume, lang.ini, skin pictures, orvane.log and a hive. No
// one ever opens the other end of the FIFOs, so an open that waited would hang.
TEST(HostileMachine, NoFifoOrDeviceFileHangsTheProgramOrTheTools) {
  RunFolders f;
  f.PresetSettings(1);
  const std::string music = f.dir.path + "/Music";
  mkdir(music.c_str(), 0700);
  ASSERT_EQ(mkfifo((music + "/stuck.mp3").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (music + "/zero.mp3").c_str()), 0);
  e2e::WriteFile(music + "/fine.mp3", std::string(4096, '\0'));
  PresetStrings(f, {{u"LastFolder", u"\\Music"}, {u"LastMusic", u"\\Music\\stuck.mp3"}});
  ASSERT_EQ(symlink("/dev/zero", (f.program() + "/lang.ini").c_str()), 0);
  mkdir((f.program() + "/gfx").c_str(), 0700);
  ASSERT_EQ(mkfifo((f.program() + "/gfx/pplay.png").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (f.program() + "/gfx/pmusic.png").c_str()), 0);
  ASSERT_EQ(mkfifo(f.log().c_str(), 0600), 0);
  const std::string classes = f.config() + "/HKEY_CLASSES_ROOT.reg";
  ASSERT_EQ(unlink(classes.c_str()), 0);
  ASSERT_EQ(mkfifo(classes.c_str(), 0600), 0);

  e2e::WriteFile(f.dir.path + "/s.txt", "wait 300\nquit\n");
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), RunArgs(f, f.dir.path + "/s.txt"), 20000), 0);
  struct stat st;
  ASSERT_EQ(lstat(f.log().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
  ASSERT_EQ(lstat((classes + ".bad").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "set aside as no hive";
  EXPECT_TRUE(Contains(e2e::ReadFile(classes), "WMPlayer.OCX")) << "and the hive started again";

  // The tools give up on them at once too.
  const std::string inspect = e2e::Binary("orvane-inspect");
  const std::string root = f.dir.path;
  for (const std::string& file : {music + "/stuck.mp3", music + "/zero.mp3"}) {
    const std::vector<std::vector<std::string>> commands = {
        {"tags", file, "--device-root", root},
        {"probe", file, "--device-root", root},
        {"image", file, "--fit", "0", "--out", root + "/out.png", "--device-root", root},
    };
    for (const auto& command : commands) {
      EXPECT_NE(e2e::Run(inspect, command, 10000), -1) << command[0] << " " << file;
    }
  }
  const std::string listed = root + "/scan.json";
  EXPECT_EQ(e2e::Run(inspect, {"scan", music, "--device-root", root}, 10000, {}, listed), 0);
  EXPECT_TRUE(Contains(e2e::ReadFile(listed), "fine.mp3")) << e2e::ReadFile(listed);
  EXPECT_FALSE(Contains(e2e::ReadFile(listed), "stuck.mp3")) << "what cannot be opened is not listed";
  EXPECT_FALSE(Contains(e2e::ReadFile(listed), "zero.mp3"));
}

// orvane-inspect changes the settings while the program runs; the program's own
// writes at exit keep them.
TEST(HostileMachine, ToolEditsWhileTheProgramRunsSurviveItsExit) {
  RunFolders f;
  f.PresetSettings(0);
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 2500\nquit\n");
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), RunArgs(f, f.dir.path + "/s.txt"));
  e2e::SleepMs(1000);
  ASSERT_TRUE(e2e::Running(p));
  const std::string inspect = e2e::Binary("orvane-inspect");
  const std::vector<std::string> set = {"reg",         "set", "HKCU", "Software\\Vantrel\\Orvane", "MusicVolume",
                                        "REG_DWORD", "33",  "--config-dir", f.config()};
  ASSERT_EQ(e2e::Run(inspect, set), 0);
  ASSERT_EQ(e2e::Wait(p, 10000), 0);

  const std::string got = f.dir.path + "/get.json";
  EXPECT_EQ(e2e::Run(inspect, {"reg", "get", "HKCU", "Software\\Vantrel\\Orvane", "MusicVolume", "--config-dir",
                               f.config()},
                     10000, {}, got),
            0);
  EXPECT_TRUE(Contains(e2e::ReadFile(got), "33")) << e2e::ReadFile(got);
  // And the program's own values of its exit are there as well.
  EXPECT_EQ(e2e::Run(inspect, {"reg", "get", "HKCU", "Software\\Vantrel\\Orvane", "LastDuration", "--config-dir",
                               f.config()}),
            0);
}

// Twenty instances started together on a config folder that does not exist yet:
// every one gets the folder (made by whichever came first) and exits normally. They
// wait at a gate (a FIFO) and are let go at the same moment.
TEST(HostileMachine, TwentyInstancesStartAtOnceOnANewConfigFolder) {
  RunFolders f;
  std::string config = f.dir.path + "/new";
  for (int i = 0; i < 20; ++i) config += "/d" + std::to_string(i);
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 1500\nquit\n");
  const std::string gate = f.dir.path + "/gate";
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  const std::vector<std::string> args = {"-c", "read x < \"$GATE\"; exec \"$0\" \"$@\"", e2e::Binary("orvane"),
                                         "--headless", "--config-dir", config, "--program-dir", f.program(),
                                         "--device-root", f.dir.path, "--script", f.dir.path + "/s.txt"};
  std::vector<e2e::Process> runs;
  for (int i = 0; i < 20; ++i)
    runs.push_back(e2e::Spawn("/bin/sh", args, {"GATE=" + gate}, f.dir.path + "/out" + std::to_string(i)));
  e2e::SleepMs(300);
  const int writer = open(gate.c_str(), O_WRONLY);  // every instance reads the end of the gate now
  ASSERT_GE(writer, 0);
  close(writer);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(e2e::Wait(runs[i], 30000), 0) << i;
    const std::string said = e2e::ReadFile(f.dir.path + "/out" + std::to_string(i));
    EXPECT_FALSE(Contains(said, "cannot create the config folder")) << i << ": " << said;
  }
  EXPECT_TRUE(Contains(e2e::ReadFile(config + "/HKEY_CURRENT_USER.reg"), "\"SaveLastMusic\""));
}

// Without $HOME and $XDG_CONFIG_HOME the settings go to a folder of this user's
// own in the temporary folder; one planted there by someone else (open to all) is
// refused rather than used.
TEST(HostileMachine, WithoutAHomeTheConfigFolderIsPrivate) {
  RunFolders f;
  e2e::WriteFile(f.dir.path + "/s.txt", "quit\n");
  const std::string own = "orvane-" + std::to_string(geteuid());
  struct Case {
    const char* temp;
    bool planted;
  } cases[] = {{"tmp1", false}, {"tmp2", true}};
  for (const Case& c : cases) {
    const std::string temp = f.dir.path + "/" + c.temp;
    mkdir(temp.c_str(), 0777);
    const std::string planted = temp + "/" + own;
    if (c.planted) {
      mkdir(planted.c_str(), 0777);
      chmod(planted.c_str(), 0777);
      e2e::WriteFile(planted + "/HKEY_CURRENT_USER.reg", "REGEDIT4\n");
    }
    const std::vector<std::string> args = {"-u",          "HOME",         "-u", "XDG_CONFIG_HOME",
                                           "-u",          "XDG_RUNTIME_DIR", "TMPDIR=" + temp,
                                           e2e::Binary("orvane"), "--headless", "--program-dir", f.program(),
                                           "--device-root", f.dir.path, "--script", f.dir.path + "/s.txt"};
    const std::string output = f.dir.path + "/out-" + c.temp;
    const int code = e2e::Run("/usr/bin/env", args, 20000, {}, output);
    const std::string said = e2e::ReadFile(output);
    struct stat st {};
    ASSERT_EQ(stat(planted.c_str(), &st), 0) << c.temp << ": " << said;
    if (c.planted) {
      EXPECT_EQ(code, 2) << said;
      EXPECT_TRUE(Contains(said, "cannot create the config folder " + planted + ": it is open to other users"))
          << said;
      EXPECT_TRUE(Contains(said, "choose another config folder with --config-dir DIR")) << said;
      EXPECT_EQ(e2e::ReadFile(planted + "/HKEY_CURRENT_USER.reg"), "REGEDIT4\n");
    } else {
      EXPECT_EQ(code, 0) << said;
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_EQ(st.st_uid, geteuid());
      EXPECT_TRUE(Contains(e2e::ReadFile(planted + "/HKEY_CURRENT_USER.reg"), "\"SaveLastMusic\""));
    }
  }
}

// A config folder of the user's that others may write (given, or the default
// under $XDG_CONFIG_HOME) is refused as the shared fallback is, before any hive in
// it is read or written; one that others may only read is used.
TEST(HostileMachine, AConfigFolderOthersCanWriteIsRefused) {
  RunFolders f;
  e2e::WriteFile(f.dir.path + "/s.txt", "quit\n");
  struct Case {
    const char* name;
    mode_t mode;
    bool given;  // --config-dir, else $XDG_CONFIG_HOME/orvane
    bool refused;
  } cases[] = {
      {"given-0777", 0777, true, true},
      {"given-0770", 0770, true, true},
      {"default-0722", 0722, false, true},
      {"given-0755", 0755, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = f.dir.path + "/" + c.name;
    mkdir(home.c_str(), 0700);
    const std::string config = home + "/orvane";
    mkdir(config.c_str(), 0700);
    chmod(config.c_str(), c.mode);
    e2e::WriteFile(config + "/HKEY_CURRENT_USER.reg", "REGEDIT4\n");
    std::vector<std::string> args = {"-u", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME=" + home, e2e::Binary("orvane"),
                                     "--headless", "--program-dir", f.program(), "--device-root", f.dir.path,
                                     "--script", f.dir.path + "/s.txt"};
    if (c.given) args.insert(args.begin() + 4, {"--config-dir", config});
    const std::string output = f.dir.path + "/out-" + c.name;
    const int code = e2e::Run("/usr/bin/env", args, 20000, {}, output);
    const std::string said = e2e::ReadFile(output);
    if (c.refused) {
      EXPECT_EQ(code, 2) << said;
      EXPECT_TRUE(Contains(said, "cannot create the config folder " + config + ": it can be written by other users"))
          << said;
      EXPECT_TRUE(Contains(said, "--config-dir DIR")) << said;
      EXPECT_EQ(e2e::ReadFile(config + "/HKEY_CURRENT_USER.reg"), "REGEDIT4\n");
    } else {
      EXPECT_EQ(code, 0) << said;
      EXPECT_TRUE(Contains(e2e::ReadFile(config + "/HKEY_CURRENT_USER.reg"), "\"SaveLastMusic\"")) << said;
    }
  }
}

// A config folder that cannot be written, or a runtime folder open to others:
// the program still runs, and says that no other instance can find it and that
// the settings of its exit were not saved.
TEST(HostileMachine, UnusableFoldersAreReportedOnStandardError) {
  {
    RunFolders f;
    f.PresetSettings(0);
    e2e::WriteFile(f.dir.path + "/s.txt", "quit\n");
    ReadOnlyFolder readOnly(f.config());
    if (!readOnly.works()) GTEST_SKIP() << "cannot make a folder read-only here";
    const std::string output = f.dir.path + "/out";
    EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), RunArgs(f, f.dir.path + "/s.txt"), 20000, {}, output), 0);
    const std::string said = e2e::ReadFile(output);
    EXPECT_TRUE(Contains(said, "orvane: the single-instance rule is off: the runtime folder " + f.config() +
                                   "/run cannot be created"))
        << said;
    EXPECT_TRUE(Contains(said, "HKEY_CURRENT_USER.reg could not be saved")) << said;
  }
  RunFolders f;
  f.PresetSettings(0);
  e2e::WriteFile(f.dir.path + "/s.txt", "quit\n");
  mkdir((f.config() + "/run").c_str(), 0755);
  chmod((f.config() + "/run").c_str(), 0755);
  const std::string output = f.dir.path + "/out";
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), RunArgs(f, f.dir.path + "/s.txt"), 20000, {}, output), 0);
  const std::string said = e2e::ReadFile(output);
  EXPECT_TRUE(Contains(said, "the single-instance rule is off: the runtime folder " + f.config() +
                                 "/run is open to other users"))
      << said;
  EXPECT_FALSE(Contains(said, "could not be saved")) << said;
}

// A music folder whose subfolders are links into a chain of 41 folders, each
// linking twice to the next: the start lists each folder once, and SIGTERM closes
// the program the normal way.
TEST(HostileMachine, AChainOfSharedLinksStartsAndClosesNormally) {
  RunFolders f;
  f.PresetSettings(1);
  const std::string chain = f.dir.path + "/chain";
  mkdir(chain.c_str(), 0700);
  for (int level = 1; level <= 40; ++level) {
    const std::string folder = chain + "/L" + std::to_string(level);
    mkdir(folder.c_str(), 0700);
    e2e::WriteFile(folder + "/t.mp3", "");
  }
  for (int level = 0; level < 40; ++level) {
    const std::string folder = level == 0 ? f.dir.path + "/Music" : chain + "/L" + std::to_string(level);
    mkdir(folder.c_str(), 0700);
    const std::string next = chain + "/L" + std::to_string(level + 1);
    ASSERT_EQ(symlink(next.c_str(), (folder + "/one").c_str()), 0);
    ASSERT_EQ(symlink(next.c_str(), (folder + "/two").c_str()), 0);
  }
  e2e::WriteFile(f.dir.path + "/Music/t.mp3", "");
  PresetStrings(f, {{u"LastFolder", u"\\Music"}});

  e2e::WriteFile(f.dir.path + "/s.txt", "wait 60000\n");  // until the signal
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), RunArgs(f, f.dir.path + "/s.txt"));
  e2e::SleepMs(1500);
  ASSERT_TRUE(e2e::Running(p));
  kill(p.pid, SIGTERM);
  EXPECT_EQ(e2e::Wait(p, 20000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  const long listed = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("sf:", 0) == 0; });
  EXPECT_EQ(listed, 41);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "quit");
}

// A program that does not close (here one still waiting for its script) ends at
// once on a second SIGTERM or SIGINT, with the shell's code for that signal.
TEST(HostileMachine, ASecondSignalWhileClosingEndsTheProgramAtOnce) {
  struct Case {
    int first, second, code;
  } cases[] = {{SIGTERM, SIGTERM, 128 + SIGTERM}, {SIGINT, SIGINT, 128 + SIGINT}, {SIGHUP, SIGTERM, 128 + SIGTERM}};
  for (const Case& c : cases) {
    RunFolders f;
    f.PresetSettings(0);
    const std::string pipe = f.dir.path + "/script";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), RunArgs(f, pipe));
    // Both signals are the program's own before the first is sent (a loaded machine starts it slowly).
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TakesSignal(p, c.first) && e2e::TakesSignal(p, c.second); }, 20000));
    kill(p.pid, c.first);
    e2e::SleepMs(300);
    ASSERT_TRUE(e2e::Running(p)) << "the first signal only asks the window to close";
    kill(p.pid, c.second);
    EXPECT_EQ(e2e::Wait(p, 5000), c.code) << c.first << " then " << c.second;
  }
}

}  // namespace
