// The power status service and the machine's power supplies read from generated
// sysfs folder trees; the Bluetooth and Wi-Fi radios of the seeded phone state.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/power.h"
#include "platform/power_supply.h"
#include "platform/sysvalues.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace plat;

// Writes folder/<entry>/<attribute> files: {"BAT0", {{"type", "Battery\n"}, ...}}.
using Attributes = std::map<std::string, std::string>;
// The text goes into the file as given, so a caller that wants the kernel's line feed passes it. A
// second call for the same entry adds attributes or overwrites those of the same name.
void Supply(const std::string& folder, const std::string& entry, const Attributes& attributes) {
  std::filesystem::create_directories(folder + "/" + entry);
  for (const auto& [name, text] : attributes) WriteHostFile(folder + "/" + entry + "/" + name, text);
}

// ok is the return value of ReadPowerSupplies and is kept apart from battery, because a folder can
// be read well and still list no battery of the machine.
struct Read {
  bool ok;
  bool battery;
  SystemPowerStatus status;
};
Read ReadFolder(const std::string& folder) {
  // Zeroed first, so the fields have defined values when the read fails and fills in nothing.
  Read r{};
  r.ok = ReadPowerSupplies(folder, &r.status, &r.battery);
  return r;
}

TEST(PowerService, AnswersThroughTheChosenBackEndOnly) {
  SystemPowerStatus s{};
  // The back end is state of the whole process. The test clears it before the first check, to be
  // independent of earlier tests, and again at the end.
  SetPowerBackend(nullptr);
  EXPECT_FALSE(GetSystemPowerStatus(&s));
  // Static, because the service is handed the address of the back end and uses it in later calls.
  static const PowerBackend fixed{[](SystemPowerStatus* out) {
    *out = SystemPowerStatus{AC_LINE_OFFLINE, BATTERY_FLAG_LOW, 12};
    return true;
  }};
  static const PowerBackend failing{[](SystemPowerStatus*) { return false; }};
  SetPowerBackend(&fixed);
  ASSERT_TRUE(GetSystemPowerStatus(&s));
  EXPECT_EQ(s.batteryLifePercent, 12);
  // Asked while the working back end is set, so the refusal comes from the null itself. The lambda
  // above writes through its pointer unchecked and relies on the service to stop a null first.
  EXPECT_FALSE(GetSystemPowerStatus(nullptr));
  SetPowerBackend(&failing);
  EXPECT_FALSE(GetSystemPowerStatus(&s));
  SetPowerBackend(nullptr);
}

TEST(PowerService, BatteryFlagOfAPercentage) {
  struct Case {
    uint8_t percent;
    bool charging;
    uint8_t flag;
  };
  // The percentages lie on both sides of each border: 67 and 66, 33 and 32, 5 and 4. Charging adds
  // 8 to the level's flag, so 80 gives 1 + 8 = 9 and 0 gives 6 + 8 = 14. Above 100 there is no
  // level, and the flag is 255 whether charging or not.
  for (const Case c : {Case{100, false, 1}, Case{67, false, 1}, Case{66, false, 0}, Case{33, false, 0},
                       Case{32, false, 2}, Case{5, false, 2}, Case{4, false, 6}, Case{0, true, 14},
                       Case{80, true, 9}, Case{101, false, 255}, Case{255, true, 255}}) {
    EXPECT_EQ(BatteryFlagFor(c.percent, c.charging), c.flag) << int(c.percent) << " " << c.charging;
  }
}

TEST(PowerSupplies, ABatteryAndTheMainsAsTheKernelListsThem) {
  struct Case {
    const char* what;
    Attributes battery;
    const char* mains;  // "online" of a Mains supply; null: none
    uint8_t line, percent, flag;
  };
  // With no Mains entry the line status follows from the battery: Charging or Full gives 1,
  // Discharging 0 and Unknown 255. A missing capacity is worked out from energies or charges:
  // 30000000 / 40000000 is 75 %, and 1000 / 3000 is 33 %. A capacity that is there wins, so 40
  // stands although 9 / 10 would be 90. An energy_full of 0 must give an unknown percentage, not a
  // division by zero.
  const Case cases[] = {
      {"discharging", {{"type", "Battery\n"}, {"capacity", "57\n"}, {"status", "Discharging\n"}}, "0\n", 0, 57, 0},
      {"charging", {{"type", "Battery\n"}, {"capacity", "80\n"}, {"status", "Charging\n"}}, "1\n", 1, 80, 9},
      {"no mains: charging", {{"type", "Battery\n"}, {"capacity", "20\n"}, {"status", "Charging\n"}}, nullptr, 1, 20,
       10},
      {"no mains: full", {{"type", "Battery\n"}, {"capacity", "100\n"}, {"status", "Full\n"}}, nullptr, 1, 100, 1},
      {"no mains: discharging", {{"type", "Battery\n"}, {"capacity", "3"}, {"status", "Discharging"}}, nullptr, 0, 3,
       6},
      {"no mains: unknown", {{"type", "Battery\n"}, {"capacity", "50\n"}, {"status", "Unknown\n"}}, nullptr, 255, 50,
       0},
      {"energies only", {{"type", "Battery\n"}, {"energy_now", "30000000\n"}, {"energy_full", "40000000\n"}}, "1\n", 1,
       75, 1},
      {"charges only", {{"type", "Battery\n"}, {"charge_now", "1000\n"}, {"charge_full", "3000\n"}}, "0\n", 0, 33, 0},
      {"capacity wins", {{"type", "Battery\n"}, {"capacity", "40\n"}, {"energy_now", "9\n"}, {"energy_full", "10\n"}},
       "0\n", 0, 40, 0},
      // What no kernel writes: the percentage is not known, nothing overflows.
      {"hostile", {{"type", "Battery\n"}, {"capacity", "150\n"}, {"energy_now", "99999999999999999999\n"},
                   {"energy_full", "-5\n"}, {"charge_now", "12x\n"}}, "yes\n", 255, 255, 255},
      {"empty capacity", {{"type", "Battery\n"}, {"capacity", ""}, {"energy_full", "0\n"}, {"energy_now", "0\n"}},
       "0\n", 0, 255, 255},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so no attribute of the case before is left to be read.
    TempFolder sys;
    Supply(sys.path, "BAT0", c.battery);
    // Null leaves out the AC entry altogether, which is not the same as a supply that says it is
    // offline.
    if (c.mains) Supply(sys.path, "AC", {{"type", "Mains\n"}, {"online", c.mains}});
    const Read r = ReadFolder(sys.path);
    ASSERT_TRUE(r.ok) << c.what;
    EXPECT_TRUE(r.battery) << c.what;
    EXPECT_EQ(r.status.acLineStatus, c.line) << c.what;
    EXPECT_EQ(r.status.batteryLifePercent, c.percent) << c.what;
    EXPECT_EQ(r.status.batteryFlag, c.flag) << c.what;
  }
}

TEST(PowerSupplies, SeveralBatteriesPeripheralsAndSuppliesThatDoNotCount) {
  TempFolder sys;
  // Two system batteries: the energy-weighted mean (10 + 30) / (40 + 40) = 50 %.
  Supply(sys.path, "BAT0", {{"type", "Battery\n"}, {"capacity", "25\n"}, {"energy_now", "10000\n"},
                            {"energy_full", "40000\n"}, {"status", "Discharging\n"}});
  // Each battery's capacity agrees with its energies, 10000 / 40000 = 25 % and 30000 / 40000 = 75
  // %, so the expected 50 also holds below once energy_full is gone.
  Supply(sys.path, "BAT1", {{"type", "Battery\n"}, {"capacity", "75\n"}, {"energy_now", "30000\n"},
                            {"energy_full", "40000\n"}, {"status", "Discharging\n"}});
  // A mouse's battery, a removed battery and a USB port that is not online.
  Supply(sys.path, "hidpp_battery_0",
         {{"type", "Battery\n"}, {"scope", "Device\n"}, {"capacity", "5\n"}, {"status", "Charging\n"}});
  // Counted in, this battery's 0 % or the mouse's 5 % would pull the mean below 50, and the
  // mouse's Charging would add 8 to the flag.
  Supply(sys.path, "BAT2", {{"type", "Battery\n"}, {"present", "0\n"}, {"capacity", "0\n"}});
  Supply(sys.path, "usb0", {{"type", "USB\n"}, {"online", "0\n"}});
  Supply(sys.path, "noise", {{"capacity", "1\n"}});  // no type
  Read r = ReadFolder(sys.path);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.status.batteryLifePercent, 50);
  EXPECT_EQ(r.status.acLineStatus, AC_LINE_OFFLINE);
  EXPECT_EQ(r.status.batteryFlag, 0);

  // Without energies for each, the plain mean of the capacities.
  std::filesystem::remove(sys / "BAT1/energy_full");
  // BAT1 now has energy_now without energy_full, so its energies give no share. The result falls
  // back to (25 + 75) / 2 = 50.
  r = ReadFolder(sys.path);
  EXPECT_EQ(r.status.batteryLifePercent, 50);
  // The sum is now odd: 101 / 2 = 50.5 must round up to 51, where cutting off the fraction would
  // give 50.
  WriteHostFile(sys / "BAT1/capacity", "76\n");
  r = ReadFolder(sys.path);
  EXPECT_EQ(r.status.batteryLifePercent, 51);  // (25 + 76) / 2, rounded

  // The USB port online means external power.
  WriteHostFile(sys / "usb0/online", "1\n");
  // Both batteries still say Discharging, so a supply that is online outweighs what the batteries
  // report.
  EXPECT_EQ(ReadFolder(sys.path).status.acLineStatus, AC_LINE_ONLINE);
}

TEST(PowerSupplies, AMachineWithoutBatteryAndAFolderThatCannotBeRead) {
  TempFolder sys;
  Supply(sys.path, "AC", {{"type", "Mains\n"}, {"online", "1\n"}});
  // The scope Device marks a peripheral's battery. It is the one battery in this folder, and the
  // machine must still count as having none.
  Supply(sys.path, "mouse", {{"type", "Battery\n"}, {"scope", "Device\n"}, {"capacity", "90\n"}});
  Read r = ReadFolder(sys.path);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.battery);
  EXPECT_EQ(r.status.acLineStatus, AC_LINE_ONLINE);
  EXPECT_EQ(r.status.batteryFlag, BATTERY_FLAG_NO_BATTERY);
  EXPECT_EQ(r.status.batteryLifePercent, BATTERY_PERCENTAGE_UNKNOWN);

  // A folder that cannot be read is a failure, not a machine without a battery, so ok tells the
  // two apart.
  r = ReadFolder(sys / "missing");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.battery);
  // The folder is readable here, so it is the null results that make the call fail.
  EXPECT_FALSE(ReadPowerSupplies(sys.path, nullptr, nullptr));
}

TEST(SystemValues, BluetoothAndWifiRadiosOfTheMachine) {
  struct Case {
    const char* what;
    bool adapter, wireless;
    const char* bluetoothKill;  // "soft hard", null: no kill switch
    const char* wlanKill;
    uint32_t bluetooth, wifi;
  };
  // A radio that is on reads 1 for Bluetooth and 2 for Wi-Fi, and 0 otherwise. A block in either
  // software or hardware is enough to turn it off, and the block of one radio leaves the other
  // alone. A kill switch alone does not make a radio.
  const Case cases[] = {
      {"nothing", false, false, nullptr, nullptr, 0, 0},
      {"both, no kill switches", true, true, nullptr, nullptr, 1, 2},
      {"both unblocked", true, true, "0 0", "0 0", 1, 2},
      {"Bluetooth blocked in software", true, true, "1 0", "0 0", 0, 2},
      {"Wi-Fi blocked in hardware", true, true, "0 0", "0 1", 1, 0},
      {"a kill switch without the hardware", false, false, "0 0", "0 0", 0, 0},
  };
  for (const Case& c : cases) {
    TempFolder sys;
    // The loopback interface is there in each case and has no wireless folder, so a network entry
    // by itself must not count as Wi-Fi.
    std::filesystem::create_directories(sys / "class/net/lo");
    if (c.adapter) std::filesystem::create_directories(sys / "class/bluetooth/hci0");
    if (c.wireless) std::filesystem::create_directories(sys / "class/net/wlp2s0/wireless");
    int n = 0;
    for (auto [type, kill] : {std::pair{"bluetooth", c.bluetoothKill}, std::pair{"wlan", c.wlanKill}}) {
      if (!kill) continue;
      // The folders are numbered in the order written, so the name does not say which radio a
      // switch belongs to. The type file does.
      const std::string dir = sys / ("class/rfkill/rfkill" + std::to_string(n++));
      std::filesystem::create_directories(dir);
      WriteHostFile(dir + "/type", std::string(type) + "\n");
      // kill holds two digits with a space between them, so the soft state is at index 0 and the
      // hard state at index 2.
      WriteHostFile(dir + "/soft", std::string(1, kill[0]) + "\n");
      WriteHostFile(dir + "/hard", std::string(1, kill[2]) + "\n");
    }
    const MachineRadios radios = ReadMachineRadios(sys.path);
    EXPECT_EQ(radios.bluetooth, c.bluetooth) << c.what;
    EXPECT_EQ(radios.wifi, c.wifi) << c.what;
  }
}

}  // namespace
