// The orvane command line as a newcomer meets it: the usage, unknown options,
// a headless run without input, a machine without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

// One table row: args go after the folder options of the run, and said is matched as a substring,
// so a "\n" in it also checks that the usage follows the error line directly.
struct OptionCase {
  std::vector<std::string> args;
  int exitCode;
  const char* said;  // in the output
};

TEST(CommandLine, HelpUnknownOptionsAndAHeadlessRunWithoutScript) {
  const OptionCase cases[] = {
      {{"--help"}, 0, "usage: orvane"},
      {{"-h"}, 0, "usage: orvane"},
      {{"--bogus"}, 2, "orvane: unknown option --bogus\nusage: orvane"},
      {{"-x"}, 2, "orvane: unknown option -x\nusage: orvane"},
      {{"--zoom=2"}, 2, "orvane: unknown option --zoom=2\nusage: orvane"},
      {{"--headless"}, 2, "orvane: --headless needs --script FILE"},
      {{"--headless", "--clock", "virtual"}, 2, "usage: orvane"},
  };
  for (const OptionCase& c : cases) {
    // Fresh folders for each case, so an empty log below speaks for this case alone.
    e2e::RunFolders f;
    std::vector<std::string> args = f.Args(false);
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string output = f.dir.path + "/out.txt";
    EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args, 5000, {"DISPLAY", "WAYLAND_DISPLAY"}, output), c.exitCode)
        << c.args[0];
    EXPECT_NE(e2e::ReadFile(output).find(c.said), std::string::npos) << c.args[0] << ": " << e2e::ReadFile(output);
    EXPECT_FALSE(e2e::ReadFile(f.log()).size()) << c.args[0] << ": the program must not have started";
  }
}

// The tools answer --help as orvane does: their usage and exit code 0 (a usage
// error stays 2), so "orvane-ctl --help | less" shows it.
TEST(CommandLine, TheToolsAnswerHelpWithTheirUsage) {
  const struct {
    const char* tool;
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {"orvane-ctl", {"--help"}, 0},   {"orvane-ctl", {"-h"}, 0},   {"orvane-ctl", {"bogus"}, 2},
      {"orvane-inspect", {"--help"}, 0}, {"orvane-inspect", {"-h"}, 0}, {"orvane-inspect", {"bogus"}, 2},
  };
  e2e::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << " " << c.args[0]);
    const std::string output = dir.path + "/out.txt";
    EXPECT_EQ(e2e::Run(e2e::Binary(c.tool), c.args, 5000, {}, output), c.exitCode);
    EXPECT_EQ(e2e::ReadFile(output).rfind(std::string("usage: ") + c.tool, 0), 0u) << e2e::ReadFile(output);
  }
}

TEST(CommandLine, WithoutADisplayTheWindowIsRefusedAndRegistrationStillRuns) {
  // A machine with a DRM device may give SDL a real screen without X or Wayland.
  if (access("/dev/dri", F_OK) == 0) GTEST_SKIP() << "this machine has a DRM screen";
  // Without a runtime folder either: nothing but the program's own message is
  // said (no library's complaint about the folder before it).
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"};
  e2e::RunFolders f;
  f.PresetSettings(0);
  const std::string output = f.dir.path + "/out.txt";
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), f.Args(false), 10000, noDisplay, output), 1);
  EXPECT_EQ(e2e::ReadFile(output).rfind("orvane: no display for the desktop window", 0), 0u) << e2e::ReadFile(output);
  EXPECT_EQ(e2e::NoteLines(e2e::ReadFile(output)).size(), 1u) << e2e::ReadFile(output);

  std::vector<std::string> args = f.Args(false);
  args.push_back("-RegServer");
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args, 10000, noDisplay, output), 0) << e2e::ReadFile(output);
  EXPECT_NE(e2e::ReadFile(f.config() + "/HKEY_CLASSES_ROOT.reg").find("dummy.WMPCore"), std::string::npos);
}

TEST(CommandLine, AScriptWithoutQuitEndsTheRunAtItsEnd) {
  e2e::RunFolders f;
  f.PresetSettings(1);
  // Nothing here says quit, so a program that stayed open after its last line would run into the
  // 10 second limit instead of returning 0.
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 300\ntap 10 10\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
  EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args, 10000), 0);
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  // Fatal on purpose: with fewer than two lines, size() - 2 would wrap around and index outside
  // the vector.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Closing 10");  // closed the normal way
  EXPECT_EQ(lines.back(), "quit");
}

// --music-folder chooses the music folder in one step: stored as LastFolder (its
// device path) before the start, which then lists it; a folder that is missing or
// outside the device root is a usage error and changes nothing.
TEST(CommandLine, MusicFolderIsStoredAsLastFolder) {
  e2e::RunFolders f;
  f.PresetSettings(0);
  mkdir((f.dir.path + "/Own Music").c_str(), 0700);
  e2e::WriteFile(f.dir.path + "/Own Music/01.mp3", "");
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 300\nquit\n");
  const std::string hive = f.config() + "/HKEY_CURRENT_USER.reg";
  const std::string output = f.dir.path + "/out.txt";
  const struct {
    std::string folder;
    int exitCode;
    const char* said;
  } cases[] = {
      {"/tmp", 2, "is not under the device root"},
      {f.dir.path + "/Missing", 2, "is no folder"},
      {f.dir.path + "/Own Music", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::vector<std::string> args = f.Args(true);
    args.insert(args.end(), {"--clock", "virtual", "--script", f.dir.path + "/s.txt", "--music-folder", c.folder});
    EXPECT_EQ(e2e::Run(e2e::Binary("orvane"), args, 20000, {}, output), c.exitCode) << e2e::ReadFile(output);
    EXPECT_NE(e2e::ReadFile(output).find(c.said), std::string::npos) << e2e::ReadFile(output);
    EXPECT_EQ(e2e::HiveValue(hive, "LastFolder"), c.exitCode ? "\"\\\\\"" : "\"\\\\Own Music\"");
  }
}

}  // namespace
