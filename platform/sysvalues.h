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
//       "Cellular System Connected" = 0; no "Current Operator Name" (no service)
//   HKEY_LOCAL_MACHINE\System\State\Hardware
//       "Bluetooth" = 0, "Wifi" = 0, "Headset" = 0
//   HKEY_LOCAL_MACHINE\System\State\Connections   "Count" = 0
//   HKEY_CURRENT_USER\ControlPanel\Notifications\ShellOverrides   "Mode" = 0 (ring)
//
// Not written, because their absence is what a machine without the hardware has:
// the Bluetooth stack key, the G-sensor key, the media player's skin and plug-in keys.
#pragma once

namespace plat {

inline constexpr const char16_t* kMediaPlayerClassId = u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}";

// Writes the values above into the open hives (does not flush).
void WriteSystemValues();

}  // namespace plat
