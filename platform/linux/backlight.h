// The machine's backlight: the first device of class/backlight under the sysfs
// root (platform/sysfs.h), by name, switched through logind's
// Session.SetBrightness("backlight", NAME, VALUE) of the caller's session (never
// by writing sysfs, which needs root). Off is 0; on restores the brightness read
// from sysfs when it went off (max_brightness when that read 0 or failed).
// Without a device (or without logind) the escape query answers "not supported".
#pragma once
#include <string>

#include "platform/display_power.h"

namespace plat {

// The device's name ("" when there is none).
std::string LinuxBacklightDevice();
// Needs LinuxPowerManagerInstall (the session) first.
const DisplayPowerBackend* LinuxDisplayBackend();

}  // namespace plat
