#include "app/main/device_backends.h"

#include "platform/dbus.h"
#include "platform/display_power.h"
#include "platform/linux/backlight.h"
#include "platform/linux/logind.h"
#include "platform/linux/upower.h"
#include "platform/power.h"
#include "platform/power_manager.h"
#include "platform/power_requirement.h"
#include "platform/power_supply.h"
#include "platform/linux/linux_sensor.h"
#include "platform/linux/modem_calls.h"
#include "platform/module.h"
#include "platform/sim/display.h"
#include "platform/sim/gsensor.h"
#include "platform/sim/phone_window.h"
#include "platform/sim/power_manager.h"
#include "platform/sim/power_status.h"
#include "platform/sim/power_system.h"
#include "platform/sim/telephony.h"
#include "platform/telephony.h"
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

// What the machine's back ends started, for the uninstall.
struct MachineServices {
  bool powerStatus = false;
  bool logind = false;
};
MachineServices g_machine;

void SimPowerStatus() { plat::SetPowerBackend(plat::SimPowerInstall()); }
void MachinePowerStatus() {
  plat::SetPowerBackend(plat::LinuxPowerStatusInstall());
  g_machine.powerStatus = true;
}
bool MachineBatteryAnswers() { return plat::UpowerHasBattery() || plat::PowerSupplyHasBattery(); }

void SimPowerManager() {
  plat::SetPowerManagerBackend(plat::SimPowerManagerBackend());
  plat::SetPowerRequirementBackend(plat::SimPowerRequirementBackend());
}
// Holding the audio device powered has no counterpart on Linux: the requirement
// stays the simulated record on both sides.
void MachinePowerManager() {
  plat::SetPowerManagerBackend(plat::LinuxPowerManagerInstall());
  plat::SetPowerRequirementBackend(plat::SimPowerRequirementBackend());
  g_machine.logind = true;
}

void SimDisplay() { plat::SetDisplayPowerBackend(plat::SimDisplayBackend()); }
// The backlight is switched through the session logind's install found.
void MachineDisplay() {
  plat::LinuxPowerManagerInstall();
  g_machine.logind = true;
  plat::SetDisplayPowerBackend(plat::LinuxDisplayBackend());
}
bool MachineDisplayAnswers() { return !plat::LinuxBacklightDevice().empty() && plat::LogindAnswers(); }

void SimTelephony() { plat::SetTelephonyBackend(plat::SimTelephonyBackend()); }
void MachineTelephony() { plat::SetTelephonyBackend(plat::LinuxTelephonyInstall()); }

// The simulated sensor is given at the end (--gsensor, or none).
void SimSensor() {}
void MachineSensor() { plat::LinuxSensorInstall(); }

constexpr DeviceService kServices[] = {
    {MachineBatteryAnswers, SimPowerStatus, MachinePowerStatus, &DeviceBackends::powerStatus},
    {plat::LogindAnswers, SimPowerManager, MachinePowerManager, &DeviceBackends::powerManager},
    {MachineDisplayAnswers, SimDisplay, MachineDisplay, &DeviceBackends::display},
    {plat::ModemManagerAnswers, SimTelephony, MachineTelephony, &DeviceBackends::telephony},
    {plat::LinuxSensorAnswers, SimSensor, MachineSensor, &DeviceBackends::sensor},
};

}  // namespace

DeviceBackends InstallDeviceBackends(const DeviceChoice& choice) {
  plat::SetSysfsRoot(choice.sysfsRoot);
  plat::SetModuleFolder(choice.moduleFolder);
  DeviceBackends chosen{};
  for (const DeviceService& s : kServices) {
    const bool machine = choice.device == "linux" || (choice.device.empty() && s.machineAnswers());
    (machine ? s.installLinux : s.installSim)();
    chosen.*s.chosen = machine ? DeviceSide::Linux : DeviceSide::Sim;
  }
  // The simulated phone's window takes orvane-ctl's power verbs even when the
  // battery is the machine's.
  if (choice.device != "linux") {
    plat::SimPowerInstall();
    plat::SimPhoneWindowInstall();
  }
  // The simulated phone has the G-sensor of this run's choice, never one a run
  // before left in the hive.
  if (chosen.sensor == DeviceSide::Sim) {
    if (choice.gsensor) plat::SimGiveGSensor();
    else plat::SimSetGSensorPresent(false);
  }
  return chosen;
}

void UninstallDeviceBackends() {
  plat::LinuxTelephonyUninstall();
  plat::LinuxSensorUninstall();
  plat::SimPhoneWindowUninstall();
  if (g_machine.powerStatus) plat::LinuxPowerStatusUninstall();
  if (g_machine.logind) plat::LinuxPowerManagerUninstall();
  g_machine = MachineServices{};
  plat::DbusStop();
  plat::SimPowerUninstall();
}
