// What the program says on standard error at start-up: a device root that does
// not exist, a missing or partial skin, a music folder that does not exist, a log
// that cannot be opened, and the program folder outside the device root (which
// still works); the log keeps exactly its own lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

using e2e::RunFolders;

std::vector<std::string> WithQuit(std::vector<std::string> lines) {
  lines.push_back("quit");
  return lines;
}

// A headless run of the program that quits at once; its output.
std::string QuickRun(const std::string& program, std::vector<std::string> args, const std::string& folder) {
  e2e::WriteFile(folder + "/s.txt", "wait 100\nquit\n");
  args.insert(args.begin(), {"--headless", "--clock", "virtual", "--script", folder + "/s.txt"});
  const std::string output = folder + "/out.txt";
  EXPECT_EQ(e2e::Run(program, args, 10000, {}, output), 0) << e2e::ReadFile(output);
  return e2e::ReadFile(output);
}

struct NoteCase {
  const char* name;
  std::function<void(const RunFolders&, std::vector<std::string>*)> setUp;
  std::function<std::vector<std::string>(const RunFolders&)> notes;
  bool logOpens;
};

TEST(StartNotes, EachProblemIsOneLineAndTheLogKeepsItsLines) {
  const NoteCase cases[] = {
      {"all well", [](const RunFolders& f, std::vector<std::string>*) { f.LinkSkin(); },
       [](const RunFolders&) { return std::vector<std::string>{}; }, true},
      {"no skin", [](const RunFolders&, std::vector<std::string>*) {},
       [](const RunFolders& f) {
         return std::vector<std::string>{"orvane: no skin: none of its 28 pictures is in " + f.program() +
                                         "/gfx (the build makes them: target orvane_skin)"};
       },
       true},
      {"part of a skin",
       [](const RunFolders& f, std::vector<std::string>*) {
         mkdir((f.program() + "/gfx").c_str(), 0700);
         std::filesystem::copy_file(e2e::BuildDir() + "/gfx/pbg.png", f.program() + "/gfx/PBG.png");
       },
       [](const RunFolders& f) {
         return std::vector<std::string>{"orvane: the skin in " + f.program() +
                                         "/gfx lacks 27 of its 28 pictures (first sttopbar.png)"};
       },
       true},
      {"music folder",
       [](const RunFolders& f, std::vector<std::string>*) {
         f.LinkSkin();
         f.SetTextSetting(u"LastFolder", u"\\No Such\\Music");
       },
       [](const RunFolders& f) {
         return std::vector<std::string>{"orvane: the music folder \\No Such\\Music (the setting LastFolder, " +
                                         f.dir.path + "/No Such/Music on this machine) does not exist"};
       },
       true},
      {"log",
       [](const RunFolders& f, std::vector<std::string>*) {
         f.LinkSkin();
         mkdir(f.log().c_str(), 0700);  // a folder where the log file would be
       },
       [](const RunFolders& f) {
         return std::vector<std::string>{"orvane: cannot open the log " + f.log() + " (the log is off)"};
       },
       false},
      {"device root",
       [](const RunFolders& f, std::vector<std::string>* args) {
         f.LinkSkin();
         args->push_back("--device-root");
         args->push_back(f.dir.path + "/gone");
       },
       [](const RunFolders& f) {
         const std::string gone = f.dir.path + "/gone";
         return std::vector<std::string>{
             "orvane: the program folder " + f.program() + " lies outside the device root " + gone +
                 "; the program sees it as \\Program Files\\Orvane",
             "orvane: the device root " + gone + " does not exist",
             "orvane: the music folder \\ (the setting LastFolder, " + gone + " on this machine) does not exist"};
       },
       true},
  };
  for (const NoteCase& c : cases) {
    RunFolders f;
    f.PresetSettings(0);
    std::vector<std::string> args = f.Args(false);
    c.setUp(f, &args);
    const std::string output = QuickRun(e2e::Binary("orvane"), args, f.dir.path);
    EXPECT_EQ(e2e::NoteLines(output), c.notes(f)) << c.name << ":\n" << output;
    if (c.logOpens) {
      EXPECT_EQ(e2e::LogMessages(f.log()), WithQuit(e2e::AlwaysWrittenStartLines(e2e::Player::Simulated))) << c.name;
    }
  }
}

// The one command of the README that points the player at a folder of music.
TEST(StartNotes, TheMusicFolderIsTheSettingLastFolderThatTheInspectorSets) {
  RunFolders f;
  f.PresetSettings(1);
  f.LinkSkin();
  mkdir((f.dir.path + "/Music Box").c_str(), 0700);
  const std::vector<std::string> set = {"reg", "set", "HKCU", "Software\\Vantrel\\Orvane", "LastFolder", "REG_SZ",
                                        "\\music box", "--config-dir", f.config()};
  ASSERT_EQ(e2e::Run(e2e::Binary("orvane-inspect"), set), 0);
  const std::string output = QuickRun(e2e::Binary("orvane"), f.Args(false), f.dir.path);
  EXPECT_TRUE(e2e::NoteLines(output).empty()) << output;
  const std::vector<std::string> lines = e2e::LogMessages(f.log());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "<\\music box>"), lines.end());  // the library root
}

// A program folder beside the build's executable: a hard link to it (so that its
// own folder is this one) and the build's skin.
struct ProgramCopy {
  std::string dir;
  ProgramCopy() {
    char pattern[4096];
    std::snprintf(pattern, sizeof pattern, "%s/e2e-program-XXXXXX", e2e::AbsoluteBuildDir().c_str());
    dir = mkdtemp(pattern) ? pattern : "";
    if (dir.empty()) return;
    const std::string binary = dir + "/orvane";
    if (link(e2e::Binary("orvane").c_str(), binary.c_str()) != 0)
      std::filesystem::copy_file(e2e::Binary("orvane"), binary);
    symlink((e2e::AbsoluteBuildDir() + "/gfx").c_str(), (dir + "/gfx").c_str());
  }
  ~ProgramCopy() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

TEST(StartNotes, TheDefaultProgramFolderOutsideTheDeviceRootKeepsTheSkinAndTheLog) {
  ProgramCopy program;
  ASSERT_FALSE(program.dir.empty());
  RunFolders f;
  f.PresetSettings(0);
  const std::string music = f.dir.path + "/music";  // the device root holds only music
  mkdir(music.c_str(), 0700);
  const std::string output = QuickRun(program.dir + "/orvane", {"--config-dir", f.config(), "--device-root", music},
                                      f.dir.path);
  // Said once, and nothing lost: the skin is found and the log is written there.
  EXPECT_EQ(e2e::NoteLines(output),
            std::vector<std::string>{"orvane: the program folder " + program.dir + " lies outside the device root " +
                                     music + "; the program sees it as \\Program Files\\Orvane"});
  EXPECT_EQ(e2e::LogMessages(program.dir + "/orvane.log"), WithQuit(e2e::AlwaysWrittenStartLines(e2e::Player::Simulated)));
}

}  // namespace
