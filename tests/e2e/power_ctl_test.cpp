// orvane-ctl's power and battery verbs reaching a running instance of the
// simulated phone: the battery through the power notifications to the status
// bar's gauge, the system's screen changes to the backlight state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

using e2e::RunFolders;

// Matches a whole message; a line that merely contains the text does not count.
bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(PowerCtl, BatteryAndScreenVerbsReachTheRunningProgram) {
  RunFolders f;
  f.PresetSettings(1);
  f.LinkSkin();
  const std::string shot = f.dir.path + "/bar.png";
  // The script and the sleeps below share one timeline. Counted from the start, the battery verb
  // goes out at about 1200 ms, the shot is taken at 2500, the screen verbs follow from about 3200
  // to 3600, and the program quits at 5000. Changing one of these times means checking the others.
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 2500\nshot " + shot + "\nwait 2500\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--device", "sim", "--clock", "real", "--player", "sim", "--script", f.dir.path + "/s.txt"});
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args);
  const std::string ctl = e2e::Binary("orvane-ctl");
  const std::string config = f.config();
  e2e::SleepMs(1200);
  ASSERT_TRUE(e2e::Running(p));
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "battery", "10", "battery"}), 0);
  e2e::SleepMs(2000);  // the shot is taken meanwhile
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "power", "screen-off"}), 0);
  e2e::SleepMs(200);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "power", "screen-on"}), 0);
  e2e::SleepMs(200);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "power", "unattended"}), 0);
  for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
           {"power"}, {"power", "off"}, {"power", "screen-on", "now"}}) {
    words.insert(words.begin(), {"--config-dir", config});
    EXPECT_EQ(e2e::Run(ctl, words), 2) << words.size();
  }
  // The script's quit ends the run. The log and the picture are read only afterwards, when nothing
  // writes to them any more.
  EXPECT_EQ(e2e::Wait(p, 15000), 0);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "power", "screen-on"}), 1);  // gone with its window

  const std::vector<std::string> log = e2e::LogMessages(f.log());
  EXPECT_TRUE(Logged(log, "Battery:10 0"));
  EXPECT_TRUE(Logged(log, "Power State: 0x100000 LCD 0"));
  EXPECT_TRUE(Logged(log, "Power State: 0x12010000 LCD 1"));
  EXPECT_TRUE(Logged(log, "LCD ON"));
  EXPECT_TRUE(Logged(log, "Power State: 0x400000 LCD 0"));

  // The gauge: red and short at 10 %.
  const std::string bytes = e2e::ReadFile(shot);
  plat::DecodedImage image;
  ASSERT_TRUE(plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, 0, &image));
  const int w = image.width;
  // Four bytes per pixel, row after row; c is 0 for red and 1 for green. In a picture 480 wide, x
  // 444 and y 15 start at byte (15 * 480 + 444) * 4 = 30576.
  auto rgba = [&](int x, int y, int c) { return image.rgba[(size_t(y) * w + x) * 4 + c]; };
  EXPECT_GT(rgba(w - 36, 15, 0), 150);
  EXPECT_LT(rgba(w - 36, 15, 1), 80);
  // Six columns to the right of the red one, already past the end of the short fill.
  EXPECT_LT(rgba(w - 30, 15, 0), 150) << "3 pixels at 10 %";
}

}  // namespace
