// The one place where the device services' back ends are chosen, once at
// start-up: for each service (power status, power manager and device power
// requirements, display backlight; later telephony and the sensor) the
// simulated phone of platform/sim/ or this machine's own services of
// platform/linux/ (and its sysfs). --device sim or linux forces one side for
// every service; without it each service takes the machine's where it answers
// and the simulated one otherwise.
#pragma once
#include <string>

enum class DeviceSide : uint8_t { Sim = 0, Linux = 1 };

struct DeviceChoice {
  std::string device;               // "", "sim" or "linux" (--device)
  std::string sysfsRoot = "/sys";   // --sysfs-root
  bool gsensor = false;             // --gsensor: the simulated phone has a G-sensor
  std::string moduleFolder;         // where the libraries loaded by name stand
};

// What was chosen, per service (for the start notes and the tests).
struct DeviceBackends {
  DeviceSide powerStatus;
  DeviceSide powerManager;
  DeviceSide display;
  DeviceSide telephony;
  DeviceSide sensor;
};

// Sets the sysfs root, then installs every service's back end. The registry and
// the runtime folder must be set (the simulated phone publishes its window).
DeviceBackends InstallDeviceBackends(const DeviceChoice& choice);
// Before exit: ends what the back ends started (the simulated phone's window,
// the machine's D-Bus work and the D-Bus thread).
void UninstallDeviceBackends();
