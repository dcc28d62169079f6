// The status bar's tools: orvane-ctl battery for a running instance, and
// orvane-inspect statusbar drawing the bar of a config folder's stored state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/power_supply.h"
#include "platform/registry.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

using e2e::RunFolders;

// Runs the built command-line programs as separate processes and judges them by exit status,
// printed JSON and the pixels of a written picture. The first test starts an instance whose script
// keeps it alive for a while, sends it battery commands during that wait, then waits for its exit
// and expects a further command to fail. The second test first stores a known state in the
// registry of its config folder, closes the registry, and then lets the inspector draw from that
// folder.
TEST(StatusBarTools, CtlSetsTheSimulatedBatteryOfARunningInstance) {
  if (plat::PowerSupplyHasBattery()) GTEST_SKIP() << "this machine's instances read its own battery";
  RunFolders f;
  f.PresetSettings(0);
  // The scripted wait is the window for the commands: one second goes to start-up, and the calls
  // that expect 0 must finish before the quit.
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 3000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--script", f.dir.path + "/s.txt"});
  e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args);
  e2e::SleepMs(1000);
  ASSERT_TRUE(e2e::Running(p));
  const std::string ctl = e2e::Binary("orvane-ctl");
  const std::string config = f.config();
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "battery", "30", "battery"}), 0);
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "battery", "100", "ac"}), 0);
  // The power word is optional, and the option may follow the command.
  EXPECT_EQ(e2e::Run(ctl, {"battery", "0", "--config-dir", config}), 0);
  const std::vector<std::vector<std::string>> usage = {
      {"battery"}, {"battery", "101"}, {"battery", "-1"}, {"battery", "50", "mains"}, {"battery", "50", "ac", "x"},
      {"battery", "fifty"}};
  // Taken by value because the option is put in front of each list; the size printed on failure
  // counts those two words, so a lone "battery" shows as 3.
  for (std::vector<std::string> words : usage) {
    words.insert(words.begin(), {"--config-dir", config});
    EXPECT_EQ(e2e::Run(ctl, words), 2) << words.size();
  }
  // Exit status 0 shows that the script ended the instance, and the call below must come after
  // this wait to find nobody running.
  EXPECT_EQ(e2e::Wait(p, 10000), 0);
  // The instance is gone with its window.
  EXPECT_EQ(e2e::Run(ctl, {"--config-dir", config, "battery", "30"}), 1);
}

// Returns void because the ASSERT macros leave their function with a plain return; the same holds
// for the lambda inside.
void StoreState(const std::string& config) {
  ASSERT_TRUE(plat::RegistryOpen(config));
  auto dword = [](const char16_t* key, const char16_t* name, uint32_t value, plat::HKEY root) {
    plat::HKEY k;
    ASSERT_EQ(plat::RegCreateKeyEx(root, key, &k, nullptr), plat::ERROR_SUCCESS);
    plat::RegSetValueEx(k, name, plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
    plat::RegFlushKey(k);
    plat::RegCloseKey(k);
  };
  const char16_t* phone = u"System\\State\\Phone";
  plat::HKEY k;
  ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, phone, &k, nullptr), plat::ERROR_SUCCESS);
  const std::u16string name = u"Vantrel Mobile";
  // The size is in bytes and includes the terminating zero: 14 characters give (14 + 1) * 2 = 30.
  plat::RegSetValueEx(k, u"Current Operator Name", plat::REG_SZ, reinterpret_cast<const uint8_t*>(name.c_str()),
                      static_cast<uint32_t>((name.size() + 1) * 2));
  plat::RegCloseKey(k);
  dword(phone, u"Signal Strength Raw", 50, plat::HKEY_LOCAL_MACHINE);
  dword(phone, u"Cellular System Connected", 0, plat::HKEY_LOCAL_MACHINE);
  for (const char16_t* radio : {u"Bluetooth", u"Wifi", u"Headset"})
    dword(u"System\\State\\Hardware", radio, 0, plat::HKEY_LOCAL_MACHINE);
  dword(u"System\\State\\Connections", u"Count", 0, plat::HKEY_LOCAL_MACHINE);
  dword(u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", 0, plat::HKEY_CURRENT_USER);
  // Closed before the inspector, another process, reads the same folder.
  plat::RegistryClose();
}

TEST(StatusBarTools, InspectDrawsTheStoredStateAtTheWidthAsked) {
  RunFolders f;
  f.PresetSettings(0);
  StoreState(f.config());
  const std::string inspect = e2e::Binary("orvane-inspect");
  // Two widths tell the anchors apart: the battery and ring mode are measured from the right edge,
  // the clock from the middle, the signal bars and operator from the left.
  for (int w : {480, 1080}) {
    const std::string png = f.dir.path + "/bar" + std::to_string(w) + ".png";
    const std::string out = f.dir.path + "/out.txt";
    ASSERT_EQ(e2e::Run(inspect,
                       {"statusbar", "--config-dir", f.config(), "--program-dir", e2e::BuildDir(), "--width",
                        std::to_string(w), "--battery", "50", "--power", "battery", "--out", png},
                       10000, {}, out),
              0)
        << e2e::ReadFile(out);
    const std::string json = e2e::ReadFile(out);
    // The 14-character name is cut to its first 10 characters plus three dots.
    EXPECT_NE(json.find("\"operator\": \"Vantrel Mo...\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"signalBars\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"batteryPercent\": 50"), std::string::npos) << json;

    const std::string bytes = e2e::ReadFile(png);
    plat::DecodedImage image;
    ASSERT_TRUE(plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, 0, &image));
    // The size is asserted first because the lambdas below index the pixels without a bounds
    // check.
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, 32);
    // Looks at the first of a pixel's four bytes, its red value.
    auto light = [&](int x, int y) { return image.rgba[(size_t(y) * w + x) * 4] > 150; };
    // Counts the light pixels of columns x1 up to but not including x2, over the full height.
    auto lightIn = [&](int x1, int x2) {
      int n = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = x1; x < x2; ++x) n += light(x, y);
      return n;
    };
    // The gauge: 14 pixels at 50 %, inside the battery frame.
    EXPECT_TRUE(light(w - 36, 15)) << w;
    EXPECT_TRUE(light(w - 23, 15)) << w;
    EXPECT_FALSE(light(w - 22, 15)) << w;
    EXPECT_GT(lightIn(w - 42, w - 36), 10) << "the frame";
    // Ring mode 0 next to the battery, nothing further left but the clock.
    EXPECT_GT(lightIn(w - 80, w - 44), 20) << w;
    // At width 480 this is columns 300 to 395.
    EXPECT_EQ(lightIn(w / 2 + 60, w - 84), 0) << w;
    EXPECT_GT(lightIn(w / 2 - 40, w / 2 + 40), 20) << "the clock";
    // Two bars and three stubs.
    EXPECT_TRUE(light(2, 20));
    EXPECT_TRUE(light(10, 16));
    // Dark at row 20 but light at row 25: the third position holds a stub, not a bar.
    EXPECT_FALSE(light(18, 20));
    EXPECT_TRUE(light(18, 25));
    EXPECT_TRUE(light(34, 25));
    EXPECT_GT(lightIn(44, 150), 50) << "the operator";
  }
  const std::string png = f.dir.path + "/bar.png";
  // No output file is named here; the two calls below name one, so that only the width or the
  // battery value can be the reason for status 2.
  EXPECT_EQ(e2e::Run(inspect, {"statusbar", "--config-dir", f.config()}), 2);
  EXPECT_EQ(e2e::Run(inspect, {"statusbar", "--config-dir", f.config(), "--width", "50", "--out", png}), 2);
  EXPECT_EQ(e2e::Run(inspect, {"statusbar", "--config-dir", f.config(), "--battery", "120", "--out", png}), 2);
}

}  // namespace
