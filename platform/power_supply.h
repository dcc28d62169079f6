// The power status of the machine itself: the power supplies the kernel lists in
// /sys/class/power_supply, the numbers UPower shows.
//
// Batteries are the entries of type "Battery" that are present (no "present" file
// counts as present) and power the system (scope "Device" is a peripheral, such
// as a mouse, and is left out). A battery's percentage is its "capacity", else
// energy_now / energy_full, else charge_now / charge_full; several batteries give
// the energy-weighted mean when each has its energies, else the plain mean.
// External power: online when a "Mains", "USB" or "Wireless" supply is online;
// without such supplies, a battery that is charging, full or not charging tells
// it is online and a discharging one that it is offline; otherwise unknown.
#pragma once
#include <string>

#include "platform/power.h"

namespace plat {

// The folder of the supplies: class/power_supply under the sysfs root (platform/sysfs.h).
std::string PowerSupplyFolder();

// Reads the supplies of folder; false when the folder cannot be read. Without a
// battery the flag is BATTERY_FLAG_NO_BATTERY and the percentage unknown.
// *hasBattery (may be null) tells whether a battery was found.
bool ReadPowerSupplies(const std::string& folder, SystemPowerStatus* out, bool* hasBattery);

// True when the machine has a battery (the real back end is then the one to use).
bool PowerSupplyHasBattery();
// The back end reading PowerSupplyFolder() at every call.
const PowerBackend* PowerSupplyBackend();

}  // namespace plat
