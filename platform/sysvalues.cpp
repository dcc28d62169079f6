// The system values of a config folder's first use; the list is in sysvalues.h.
#include "platform/sysvalues.h"

#include <cstdint>

#include "platform/registry.h"
#include "platform/text.h"

namespace plat {

namespace {

// Creates the key when it is missing. If the key cannot be had, this value is skipped silently and
// the caller goes on with the next one.
void SetDword(HKEY root, const char16_t* path, const char16_t* name, uint32_t value) {
  HKEY key;
  if (RegCreateKeyEx(root, path, &key, nullptr) != ERROR_SUCCESS) return;
  RegSetValueEx(key, name, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
  RegCloseKey(key);
}

void SetString(HKEY root, const char16_t* path, const char16_t* name, const char16_t* text) {
  HKEY key;
  if (RegCreateKeyEx(root, path, &key, nullptr) != ERROR_SUCCESS) return;
  // The size is in bytes and includes the terminator: "Storage Card" has 12 code units, so 26
  // bytes are written.
  RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text),
                static_cast<uint32_t>((TextLength(text) + 1) * 2));
  RegCloseKey(key);
}

}  // namespace

// Nothing checks whether a value is already there, so a call also overwrites values changed since
// the first use. The writes do not depend on each other, and one that fails does not hold back the
// rest.
void WriteSystemValues() {
  // The null name addresses the key's default value.
  SetString(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr, kMediaPlayerClassId);

  const char16_t* timeouts = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";
  SetDword(HKEY_LOCAL_MACHINE, timeouts, u"BattSuspendTimeout", 180);
  SetDword(HKEY_LOCAL_MACHINE, timeouts, u"ACSuspendTimeout", 0);

  // Both profiles get the same folder name, so a reader finds the same card folder through either.
  SetString(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMemory", u"Folder", u"Storage Card");
  SetString(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMMC", u"Folder", u"Storage Card");

  const char16_t* phone = u"System\\State\\Phone";
  SetDword(HKEY_LOCAL_MACHINE, phone, u"Status", 0);
  SetDword(HKEY_LOCAL_MACHINE, phone, u"Signal Strength Raw", 0);
  SetDword(HKEY_LOCAL_MACHINE, phone, u"Cellular System Connected", 0);
  const char16_t* hardware = u"System\\State\\Hardware";
  // Read once, so that both radio values come from the same look at the machine.
  const MachineRadios radios = ReadMachineRadios("/sys");
  SetDword(HKEY_LOCAL_MACHINE, hardware, u"Bluetooth", radios.bluetooth);
  SetDword(HKEY_LOCAL_MACHINE, hardware, u"Wifi", radios.wifi);
  SetDword(HKEY_LOCAL_MACHINE, hardware, u"Headset", 0);
  SetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count", 0);

  SetDword(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", 0);
}

}  // namespace plat
