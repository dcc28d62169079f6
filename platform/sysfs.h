// The folder the kernel's sysfs is read from: /sys, or the folder given with
// --sysfs-root (tests point it at a generated tree). The readers of the machine's
// batteries, backlights and accelerometers build their paths on it.
#pragma once
#include <string>

namespace plat {

inline constexpr const char* kDefaultSysfsRoot = "/sys";

// Start-up, before any reader runs; an empty root means the default.
void SetSysfsRoot(const std::string& root);
const std::string& SysfsRoot();
// SysfsRoot() + "/" + relative ("class/power_supply" …).
std::string SysfsPath(const std::string& relative);

}  // namespace plat
