/*
 * Turns a host folder into a device path and stores it in the registry as the music folder, giving
 * up at the first check that fails, so a refused folder leaves the stored setting as it was.
 */
#include "app/main/music_folder.h"

#include <sys/stat.h>

#include "core/settings.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace orvane_main {

bool ChooseMusicFolder(const std::string& hostFolder, std::string* problem) {
  struct stat st {};
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *problem = hostFolder + " is no folder";
    return false;
  }
  std::u16string device;
  // A device path of kMaxPath or more units is refused too, under the same message.
  if (!plat::HostToDevice(hostFolder, &device) || device.size() >= plat::kMaxPath) {
    *problem = hostFolder + " is not under the device root " + plat::FilesDeviceRoot();
    return false;
  }
  plat::HKEY key = nullptr;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key, nullptr) != plat::ERROR_SUCCESS) {
    *problem = "the settings cannot be written";
    return false;
  }
  // The size is in bytes and counts the terminator: a path of 6 units gives (6 + 1) * 2 = 14.
  plat::RegSetValueEx(key, u"LastFolder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(device.c_str()),
                      static_cast<uint32_t>((device.size() + 1) * 2));
  const bool flushed = plat::RegFlushKey(key) == plat::ERROR_SUCCESS;
  plat::RegCloseKey(key);
  if (!flushed) *problem = "the settings cannot be written";
  return flushed;
}

}  // namespace orvane_main
