// The remote-control bridge chosen at start-up and driving the whole program:
// the Bluetooth plug-in window of bridge 1, and a UI plug-in of bridge 3 pressing
// the buttons of the substitute core's controls, which move the play queue
// exactly like the headset's commands.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/sim/gsensor.h"
#include "platform/text.h"
#include "playback/playback_state.h"
#include "playback/player_commands.h"
#include "playback/remote_bridge.h"
#include "tests/app/playback_fixture.h"

namespace {

constexpr const char16_t* kPluginClass = u"{0D3F5A11-7B2C-4E8D-9A61-2C4B8E0F1A01}";

void SetString(plat::HKEY root, const std::u16string& path, const std::u16string& value) {
  plat::HKEY key;
  ASSERT_EQ(plat::RegCreateKeyEx(root, path.c_str(), &key, nullptr), plat::ERROR_SUCCESS);
  plat::RegSetValueEx(key, nullptr, plat::REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                      static_cast<uint32_t>((value.size() + 1) * 2));
  plat::RegCloseKey(key);
}

void SetDword(plat::HKEY root, const char16_t* path, const char16_t* name, uint32_t value) {
  plat::HKEY key;
  ASSERT_EQ(plat::RegCreateKeyEx(root, path, &key, nullptr), plat::ERROR_SUCCESS);
  plat::RegSetValueEx(key, name, plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
  plat::RegCloseKey(key);
}

void DeleteKey(plat::HKEY root, const char16_t* path) { plat::RegDeleteKey(root, path); }

enum class Machine { NoBluetooth, BroadcomStack, MicrosoftStack, MicrosoftStackWithGSensor };

// The machine's Bluetooth as the start-up reads it, with the test plug-in listed.
void Prepare(Machine machine) {
  plat::SimSetGSensorPresent(machine == Machine::MicrosoftStackWithGSensor);
  SetDword(plat::HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", machine == Machine::NoBluetooth ? 0 : 1);
  if (machine == Machine::MicrosoftStack || machine == Machine::MicrosoftStackWithGSensor) {
    SetDword(plat::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth", u"Present", 1);
  } else {
    DeleteKey(plat::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth");
  }
  SetString(plat::HKEY_CLASSES_ROOT, std::u16string(u"CLSID\\") + kPluginClass + u"\\InprocServer32",
            plat::FromUtf8(ORVANE_TEST_PLUGIN));
  SetString(plat::HKEY_LOCAL_MACHINE, std::u16string(kUiPluginsKey) + u"\\" + kPluginClass, u"");
}

struct TestPlugin {
  void* module = dlopen(ORVANE_TEST_PLUGIN, RTLD_NOW);
  void Reset() { reinterpret_cast<void (*)()>(dlsym(module, "TestPluginReset"))(); }
  int Press(const char* button) {
    return reinterpret_cast<int (*)(int, const char*, int)>(dlsym(module, "TestPluginPress"))(0, button, 0);
  }
};

class RemoteBridgeStart : public ::testing::Test {
 protected:
  void Begin(Machine machine) {
    ASSERT_NE(plugin_.module, nullptr) << dlerror();
    plugin_.Reset();
    spec_.prepare = [machine] { Prepare(machine); };
    ASSERT_TRUE(pb::Start(spec_));
    harness::RunFor(0);
  }
  void TearDown() override { harness::Stop(); }
  pb::LibrarySetup spec_;
  TestPlugin plugin_;
};

TEST_F(RemoteBridgeStart, TheMachinesBluetoothChoosesTheBridge) {
  struct Case {
    Machine machine;
    bool pluginWindow;
    int plugins;
  };
  for (const Case& c : {Case{Machine::NoBluetooth, false, 0}, Case{Machine::BroadcomStack, true, 0},
                        Case{Machine::MicrosoftStack, false, 1}}) {
    Begin(c.machine);
    EXPECT_EQ(plat::FindWindow(kBtPluginClass, kBtPluginTitle) != 0, c.pluginWindow) << static_cast<int>(c.machine);
    EXPECT_EQ(RemoteBridge().pluginCount, c.plugins) << static_cast<int>(c.machine);
    harness::Stop();
  }
}

TEST_F(RemoteBridgeStart, WithTheGSensorThePlayerWindowsAreHookedTwoSecondsAfterTheStart) {
  spec_.debugLog = true;
  Begin(Machine::MicrosoftStackWithGSensor);
  EXPECT_EQ(RemoteBridge().pluginCount, 0) << "no plug-ins: the player application's own";
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), 1046));
  harness::RunFor(2100);
  EXPECT_FALSE(plat::TimerRunning(harness::MainWindow(), 1046)) << "fires once";
  // No system media player under this device root: neither window is there.
  const std::vector<std::string> log = harness::LogMessages();
  auto has = [&](const std::string& prefix) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("SC fail:"));
  EXPECT_TRUE(has("SC WMP fail:"));
}

// The index trail of next, next, previous from entry 1.
std::vector<int> Trail(const std::function<void(uint32_t)>& press) {
  pb::Begin(1);
  std::vector<int> trail;
  for (uint32_t command : {CMD_NEXT, CMD_NEXT, CMD_PREVIOUS}) {
    press(command);
    harness::RunFor(0);
    trail.push_back(pb::Index());
  }
  return trail;
}

TEST_F(RemoteBridgeStart, APluginsNextAndPreviousMoveTheQueueLikeTheHeadsetButtons) {
  Begin(Machine::MicrosoftStack);
  ASSERT_EQ(RemoteBridge().pluginCount, 1);
  const std::vector<int> byPlugin = Trail([this](uint32_t command) {
    EXPECT_EQ(plugin_.Press(command == CMD_NEXT ? "next" : "previous"), 0);
  });
  EXPECT_EQ(byPlugin, (std::vector<int>{2, 3, 2}));
  const std::vector<int> byHeadset = Trail([](uint32_t command) { harness::Post(plat::WM_COMMAND, command); });
  EXPECT_EQ(byPlugin, byHeadset);
  // The plug-in's pause toggles like the headset's play/pause.
  plugin_.Press("pause");
  harness::RunFor(0);
  EXPECT_NE(Playback().PlaybackPaused, 0);
}

TEST_F(RemoteBridgeStart, TheStacksCommandMessageDrivesTheTransportAndThreeDoesNothing) {
  Begin(Machine::BroadcomStack);
  const plat::HWND bt = plat::FindWindow(kBtPluginClass, kBtPluginTitle);
  ASSERT_NE(bt, 0u);
  pb::Begin(1);
  plat::PostMessage(bt, BtPluginCommandMessage, BtNext, 0);
  harness::RunFor(0);
  EXPECT_EQ(pb::Index(), 2);
  plat::PostMessage(bt, BtPluginCommandMessage, 3, 0);
  harness::RunFor(0);
  EXPECT_EQ(pb::Index(), 2);
  EXPECT_EQ(Playback().PlaybackPaused, 0);
  plat::PostMessage(bt, BtPluginCommandMessage, BtPause, 0);
  harness::RunFor(0);
  EXPECT_NE(Playback().PlaybackPaused, 0);
}

}  // namespace
