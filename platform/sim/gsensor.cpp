/*
 * Keeps the simulated sensor as one registry value: it is present when that DWORD can be read,
 * whatever it holds, and is switched by writing or deleting it.
 */
#include "platform/sim/gsensor.h"

#include "platform/registry.h"

namespace plat {

bool GSensorPresent() {
  uint32_t value = 0;
  return RegReadDword(HKEY_LOCAL_MACHINE, kGSensorKey, kGSensorValue, &value);
}

bool SimSetGSensorPresent(bool present, uint32_t orientation) {
  HKEY key;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kGSensorKey, &key, nullptr) != ERROR_SUCCESS) return false;
  long rc;
  if (present) {
    rc = RegSetValueEx(key, kGSensorValue, REG_DWORD, reinterpret_cast<const uint8_t*>(&orientation), 4);
  } else {
    rc = RegDeleteValue(key, kGSensorValue);
    // A value already gone is the wanted state, so removing it twice succeeds.
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
  }
  RegFlushKey(key);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace plat
