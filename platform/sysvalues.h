// The system values the phone's OS keeps in its registry, written by the platform
// into the hives the first time a config folder is used, and into a hive whose file
// has gone missing or was set aside since (with values that fit a Linux machine;
// tests and the simulated device overwrite them freely).
//
//   HKEY_CLASSES_ROOT\WMPlayer.OCX\CLSID                      @ = kMediaPlayerClassId
//       the media player control's class id, read before the control is created
//   HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Power\Timeouts
//       "BattSuspendTimeout" = 180, "ACSuspendTimeout" = 0 (seconds, 0 = never):
//       the keep-awake period follows the battery timeout
//   HKEY_LOCAL_MACHINE\System\StorageManager\Profiles\SDMemory and \SDMMC
//       "Folder" = "Storage Card": the storage card's folder name in the root; on a
//       machine without "\Storage Card" the music root falls back to My Music
//   HKEY_LOCAL_MACHINE\System\State\Phone
//       "Status" = 0 (not in flight mode), "Signal Strength Raw" = 0,
//       "Cellular System Connected" = 0 (no network type); no "Current Operator
//       Name", so the status bar shows no service. A Linux machine has no phone
//       line: these stay simulated.
//   HKEY_LOCAL_MACHINE\System\State\Hardware
//       "Bluetooth" = 1 (bit 0: on), read from the machine: a Bluetooth adapter is there
//           (/sys/class/bluetooth/hci*) and its radio is not blocked
//           (/sys/class/rfkill, type "bluetooth"), else 0. Bit 2 (a stereo headset
//           connected) stays simulated: 0.
//       "Wifi" = 2 (bit 1: on), read from the machine: a wireless network interface is there
//           (/sys/class/net/*/wireless or phy80211) and its radio is not blocked
//           (/sys/class/rfkill, type "wlan"), else 0.
//       "Headset" = 0, simulated: a plug in the headphone jack is known to the
//           kernel (the headphone switch of an input device, readable only with
//           access to /dev/input), but it changes at every plug, and a value
//           written once would outlive it.
//   HKEY_LOCAL_MACHINE\System\State\Connections   "Count" = 0 (no data connection; simulated)
//   HKEY_CURRENT_USER\ControlPanel\Notifications\ShellOverrides   "Mode" = 0 (ring; simulated)
//
// "Bluetooth" and "Wifi" are what the machine had when the config folder was first
// used; nothing follows them afterwards (the state messages other programs post
// change the status bar while it runs).
//
// Not written, because their absence is what a machine without the hardware has:
// the Bluetooth stack key, the G-sensor key, the media player's skin and plug-in keys.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

inline constexpr const char16_t* kMediaPlayerClassId = u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}";

// Writes the values above into the open hives (does not flush).
void WriteSystemValues();

// The "Bluetooth" and "Wifi" values above as the machine has them now, read below
// the given sysfs folder ("/sys" for the machine itself).
struct MachineRadios {
  uint32_t bluetooth;  // "Bluetooth"
  uint32_t wifi;       // "Wifi"
};
MachineRadios ReadMachineRadios(const std::string& sysFolder);

}  // namespace plat
