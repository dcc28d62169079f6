// The status bar in the running program: the state and the battery start-up
// reads, a state notification changing one icon on the next frame, the bar on
// the screens, and the simulated battery that orvane-ctl sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "device/battery.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "platform/power.h"
#include "platform/sim/power_status.h"
#include "tests/app/harness.h"
#include "views/view_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 480;

std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

void CopySkin() {
  const std::string gfx = harness::ProgramDir() + "/gfx";
  fs::create_directories(gfx);
  for (const auto& entry : fs::directory_iterator(BuildDir() + "/gfx"))
    if (entry.path().extension() == ".png") fs::copy_file(entry.path(), gfx + "/" + entry.path().filename().string());
}

void SetDword(plat::HKEY root, const char16_t* key, const char16_t* name, uint32_t value) {
  plat::HKEY k;
  ASSERT_EQ(plat::RegCreateKeyEx(root, key, &k, nullptr), plat::ERROR_SUCCESS);
  plat::RegSetValueEx(k, name, plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
  plat::RegCloseKey(k);
}

void SetString(plat::HKEY root, const char16_t* key, const char16_t* name, const std::u16string& text) {
  plat::HKEY k;
  ASSERT_EQ(plat::RegCreateKeyEx(root, key, &k, nullptr), plat::ERROR_SUCCESS);
  plat::RegSetValueEx(k, name, plat::REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                      static_cast<uint32_t>((text.size() + 1) * 2));
  plat::RegCloseKey(k);
}

// The presented bar, row by row.
std::vector<uint16_t> Bar() {
  std::vector<uint16_t> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.push_back(harness::Pixel(x, y));
  return pixels;
}

// Pixels with a bright red channel in the columns [x1, x2) of the bar (the skin's
// icons are light; the now-playing screen is black below the bar).
int Light(const std::vector<uint16_t>& bar, int x1, int x2) {
  int n = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = x1; x < x2; ++x) n += ((bar[size_t(y) * kWidth + x] >> 11) & 0x1F) > 20;
  return n;
}

class StatusBarRun : public ::testing::Test {
 protected:
  void TearDown() override { harness::Stop(); }

  bool Run(std::function<void()> more) {
    harness::Options o;
    o.prepare = [more] {
      harness::WriteSettingDword(u"SaveLastMusic", 1);
      CopySkin();
      if (more) more();
    };
    if (!harness::Start(o)) return false;
    Views().ViewMode = NowPlayingView;  // a screen that draws the bar over black
    harness::RunFor(1000);              // faded in
    return true;
  }
};

TEST_F(StatusBarRun, StartUpReadsThePhoneStateAndANotificationChangesOneIconOnTheNextFrame) {
  ASSERT_TRUE(Run([] {
    const char16_t* phone = u"System\\State\\Phone";
    SetString(plat::HKEY_LOCAL_MACHINE, phone, u"Current Operator Name", u"Vantrel Mobile");
    SetDword(plat::HKEY_LOCAL_MACHINE, phone, u"Signal Strength Raw", 100);
    SetDword(plat::HKEY_LOCAL_MACHINE, phone, u"Cellular System Connected", 0x02);
    SetDword(plat::HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", 1);
    for (const char16_t* radio : {u"Bluetooth", u"Wifi", u"Headset"})  // whatever this machine has
      SetDword(plat::HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", radio, 0);
    plat::SimSetPowerStatus(15, plat::AC_LINE_OFFLINE);
  }));
  const StatusBarState& bar = StatusBar();
  EXPECT_EQ(std::u16string(bar.operatorText), u"Vantrel...");
  EXPECT_EQ(bar.operatorX, 44);
  EXPECT_EQ(bar.signalBars, 5);
  EXPECT_EQ(bar.cellularType, 2);
  EXPECT_EQ(bar.icons.ringMode, IconRingMode1);
  EXPECT_EQ(bar.StatusBarFade, 32);
  EXPECT_GT(Skin().ClockText.width, 0);
  EXPECT_EQ(PowerStatus().batteryPercent.load(), 15);
  EXPECT_EQ(PowerStatus().acStatus.load(), 0);

  // The low battery's red gauge, (15 + 2) x 14 / 50 = 4 pixels long.
  const std::vector<uint16_t> before = Bar();
  auto red = [&](int x) {
    const uint16_t p = before[size_t(15) * kWidth + x];
    return ((p >> 11) & 0x1F) > 20 && ((p >> 5) & 0x3F) < 10 && (p & 0x1F) < 5;
  };
  EXPECT_TRUE(red(kWidth - 36));
  EXPECT_TRUE(red(kWidth - 33));
  EXPECT_FALSE(red(kWidth - 32));
  EXPECT_GT(Light(before, kWidth - 80, kWidth - 44), 20) << "the ring-mode icon next to the battery";
  EXPECT_EQ(Light(before, 300, kWidth - 84), 0) << "nothing left of it";

  // Wi-Fi comes on: the next frame shows its icon left of the ring-mode icon
  // (42 wide at 480 - 80 - 46), and nothing else of the bar changes.
  const int presented = harness::PresentCount();
  harness::Post(AppMsgWifi, 2);
  harness::RunFor(70);
  ASSERT_GT(harness::PresentCount(), presented);
  const std::vector<uint16_t> after = Bar();
  int changedInside = 0, changedOutside = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool differs = before[size_t(y) * kWidth + x] != after[size_t(y) * kWidth + x];
      (x >= 354 && x < 396 ? changedInside : changedOutside) += differs;
    }
  EXPECT_GT(changedInside, 20);
  EXPECT_EQ(changedOutside, 0);

  // The album flow's frame has the bar too.
  Views().ViewMode = AlbumFlowView;
  harness::RunFor(70);
  const std::vector<uint16_t> flow = Bar();
  EXPECT_GT(Light(flow, kWidth - 42, kWidth), 20) << "the battery frame";
  EXPECT_GT(Light(flow, 354, 396), 20) << "the Wi-Fi icon";
}

TEST_F(StatusBarRun, StartUpLimitsThePercentageAndCountsAnyLineStatusButOfflineAsExternalPower) {
  struct Case {
    bool readable;
    uint8_t percent, line;
    uint8_t shownPercent, acStatus;
  };
  for (const Case c : {Case{true, 60, plat::AC_LINE_ONLINE, 60, 1}, Case{true, 255, plat::AC_LINE_UNKNOWN, 100, 2},
                       Case{true, 100, plat::AC_LINE_OFFLINE, 100, 0}, Case{false, 60, plat::AC_LINE_ONLINE, 0, 0}}) {
    ASSERT_TRUE(Run([c] {
      plat::SimSetPowerStatus(c.percent, c.line);
      plat::SimSetPowerStatusAvailable(c.readable);
    }));
    EXPECT_EQ(PowerStatus().batteryPercent.load(), c.shownPercent) << int(c.percent) << " " << int(c.line);
    EXPECT_EQ(PowerStatus().acStatus.load(), c.acStatus) << int(c.percent) << " " << int(c.line);
    harness::Stop();
  }
}

TEST_F(StatusBarRun, TheSimulatedBatteryIsSetThroughItsWindow) {
  ASSERT_TRUE(Run(nullptr));
  ASSERT_EQ(plat::SimPowerInstall(), plat::SimPowerBackend());
  const plat::HWND window = plat::FindWindow(plat::kSimPowerWindow, plat::kSimPowerWindow);
  ASSERT_NE(window, 0u);
  struct Case {
    plat::WPARAM percent;
    plat::LPARAM line;
    uint8_t shownPercent, shownLine;  // after the message
  };
  const Case cases[] = {
      {30, plat::AC_LINE_OFFLINE, 30, 0},
      {101, plat::AC_LINE_ONLINE, 30, 0},  // not a percentage: nothing changes
      {40, 2, 30, 0},                       // not a line status
      {40, plat::kSimPowerLineUnchanged, 40, 0},
      {100, plat::AC_LINE_ONLINE, 100, 1},
      {255, plat::AC_LINE_UNKNOWN, 255, 255},
  };
  for (const Case& c : cases) {
    plat::PostMessage(window, plat::kSimPowerSetMessage, c.percent, c.line);
    harness::RunFor(0);
    plat::SystemPowerStatus s{};
    ASSERT_TRUE(plat::GetSystemPowerStatus(&s));
    EXPECT_EQ(s.batteryLifePercent, c.shownPercent) << c.percent << " " << c.line;
    EXPECT_EQ(s.acLineStatus, c.shownLine) << c.percent << " " << c.line;
  }
  plat::SimPowerUninstall();
  EXPECT_EQ(plat::FindWindow(plat::kSimPowerWindow, nullptr), 0u);
}

}  // namespace
