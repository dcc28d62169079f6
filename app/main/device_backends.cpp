#include "app/main/device_backends.h"

#include "platform/display_power.h"
#include "platform/power.h"
#include "platform/power_manager.h"
#include "platform/power_requirement.h"
#include "platform/power_supply.h"
#include "platform/sim/display.h"
#include "platform/sim/power_manager.h"
#include "platform/sim/power_status.h"
#include "platform/sim/power_system.h"
#include "platform/sysfs.h"

namespace {

// One service: whether the machine's own back end answers, and how each side is
// installed.
struct DeviceService {
  bool (*machineAnswers)();
  void (*installSim)();
  void (*installLinux)();
  DeviceSide DeviceBackends::*chosen;
};

void SimPowerStatus() { plat::SetPowerBackend(plat::SimPowerInstall()); }
void MachinePowerStatus() { plat::SetPowerBackend(plat::PowerSupplyBackend()); }

void SimPowerManager() {
  plat::SetPowerManagerBackend(plat::SimPowerManagerBackend());
  plat::SetPowerRequirementBackend(plat::SimPowerRequirementBackend());
}
// Holding the audio device powered has no counterpart on Linux: the requirement
// stays the simulated record on both sides.
void MachinePowerManager() { SimPowerManager(); }
bool MachinePowerManagerAnswers() { return false; }

void SimDisplay() { plat::SetDisplayPowerBackend(plat::SimDisplayBackend()); }
void MachineDisplay() { plat::SetDisplayPowerBackend(nullptr); }
bool MachineDisplayAnswers() { return false; }

constexpr DeviceService kServices[] = {
    {plat::PowerSupplyHasBattery, SimPowerStatus, MachinePowerStatus, &DeviceBackends::powerStatus},
    {MachinePowerManagerAnswers, SimPowerManager, MachinePowerManager, &DeviceBackends::powerManager},
    {MachineDisplayAnswers, SimDisplay, MachineDisplay, &DeviceBackends::display},
};

}  // namespace

DeviceBackends InstallDeviceBackends(const DeviceChoice& choice) {
  plat::SetSysfsRoot(choice.sysfsRoot);
  DeviceBackends chosen{};
  for (const DeviceService& s : kServices) {
    const bool machine = choice.device == "linux" || (choice.device.empty() && s.machineAnswers());
    (machine ? s.installLinux : s.installSim)();
    chosen.*s.chosen = machine ? DeviceSide::Linux : DeviceSide::Sim;
  }
  // The simulated phone's window takes orvane-ctl's power verbs even when the
  // battery is the machine's.
  if (choice.device != "linux") plat::SimPowerInstall();
  return chosen;
}

void UninstallDeviceBackends() { plat::SimPowerUninstall(); }
