// The real program started headless on skins that lack pictures: it starts,
// loads what is there, and quits cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

namespace fs = std::filesystem;

std::string BuildDir() {
  // An empty variable counts as unset, so the built-in folder is used then too.
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

// One damaged copy of the default skin. With noFolder set nothing is copied, so the two lists have
// no effect.
struct BrokenSkin {
  const char* name;
  std::vector<std::string> missing;    // pictures left out
  std::vector<std::string> truncated;  // pictures cut after their first 100 bytes
  bool noFolder;                       // no gfx folder at all
};

TEST(ProgramStart, SkinWithPicturesMissingStillStartsAndQuits) {
  const BrokenSkin skins[] = {
      {"no default cover", {"pmusic.png"}, {}, false},
      {"menu button cut short, no play button", {"pplay.png"}, {"stbutton.png", "sttopbar.png"}, false},
      {"no gfx folder", {}, {}, true},
  };
  for (const BrokenSkin& skin : skins) {
    SCOPED_TRACE(skin.name);
    e2e::RunFolders f;
    f.PresetSettings(1);
    if (!skin.noFolder) {
      fs::create_directories(f.program() + "/gfx");
      for (const auto& entry : fs::directory_iterator(BuildDir() + "/gfx")) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        if (std::find(skin.missing.begin(), skin.missing.end(), file) != skin.missing.end()) continue;
        const std::string to = f.program() + "/gfx/" + file;
        // 100 bytes keep the PNG signature and the header chunk, which end at byte 33. The file
        // therefore still announces a format and a size, and the damage shows only when its data
        // is read.
        if (std::find(skin.truncated.begin(), skin.truncated.end(), file) != skin.truncated.end())
          e2e::WriteFile(to, e2e::ReadFile(entry.path().string()).substr(0, 100));
        else
          fs::copy_file(entry.path(), to);
      }
    }
    const std::string shot = f.dir.path + "/frame.png";
    // The script takes its picture after a wait and then quits, so the run ends by itself.
    e2e::WriteFile(f.dir.path + "/s.txt", "wait 300\nshot " + shot + "\nquit\n");
    std::vector<std::string> args = f.Args(true);
    args.insert(args.end(), {"--script", f.dir.path + "/s.txt", "--clock", "virtual"});
    const std::string output = f.dir.path + "/out.txt";
    EXPECT_EQ(e2e::Run(BuildDir() + "/orvane", args, 20000, {}, output), 0) << e2e::ReadFile(output);

    const std::vector<std::string> log = e2e::LogMessages(f.log());
    const auto metrics = std::find(log.begin(), log.end(), "ALmaximum 9");
    const auto skinLine = std::find(log.begin(), log.end(), "Start loading gfx");
    EXPECT_NE(metrics, log.end());
    EXPECT_NE(skinLine, log.end());
    // Both lines come from the same log, so comparing their positions proves that the metrics were
    // computed before the skin was loaded.
    EXPECT_LT(metrics, skinLine);
    // Calling back() on an empty log would be undefined, so the test stops here first.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "quit");
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(e2e::ReadFile(shot).substr(1, 3), "PNG");
  }
}

}  // namespace
