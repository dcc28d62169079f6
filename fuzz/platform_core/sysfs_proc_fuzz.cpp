// The readers of the kernel's files: the power supplies of sysfs, the radios
// (Bluetooth adapters, wireless interfaces, kill switches) and the available
// memory of /proc/meminfo, over trees and texts of any content. The status stays
// within its values, and nothing crashes or reads past what it was given.
// Input: records of a file byte (which supply or radio file), a length byte and
// the file's bytes; what is left over is the meminfo text.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/power.h"
#include "platform/power_supply.h"
#include "platform/sysvalues.h"
#include "platform/system.h"

namespace {

const char* const kFiles[] = {
    "class/power_supply/BAT0/type",          "class/power_supply/BAT0/present",
    "class/power_supply/BAT0/scope",         "class/power_supply/BAT0/capacity",
    "class/power_supply/BAT0/energy_now",    "class/power_supply/BAT0/energy_full",
    "class/power_supply/BAT0/charge_now",    "class/power_supply/BAT0/charge_full",
    "class/power_supply/BAT0/status",        "class/power_supply/BAT1/type",
    "class/power_supply/BAT1/capacity",      "class/power_supply/BAT1/energy_now",
    "class/power_supply/BAT1/energy_full",   "class/power_supply/BAT1/status",
    "class/power_supply/AC/type",            "class/power_supply/AC/online",
    "class/power_supply/hid-mouse/type",     "class/power_supply/hid-mouse/scope",
    "class/rfkill/rfkill0/type",             "class/rfkill/rfkill0/soft",
    "class/rfkill/rfkill0/hard",             "class/rfkill/rfkill1/type",
    "class/rfkill/rfkill1/soft",             "class/rfkill/rfkill1/hard",
    "class/bluetooth/hci0/name",             "class/net/wlan0/wireless/x",
    "class/net/eth0/phy80211/x",
};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

const std::string& Root() {
  static const std::string root = [] {
    char pattern[] = "/tmp/orvane-fuzz-sysfs-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = Root();
  std::error_code ignored;
  std::filesystem::remove_all(root + "/class", ignored);
  size_t at = 0;
  for (int files = 0; files < 24 && at + 2 <= size; ++files) {
    const uint8_t which = data[at];
    if (which == 0xFF) {  // the rest is meminfo
      ++at;
      break;
    }
    const std::string path = root + "/" + kFiles[which % kFileCount];
    const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (write(fd, data + at + 2, length) < 0) {
      }
      close(fd);
    }
    at += 2 + length;
  }

  plat::SystemPowerStatus status{};
  bool battery = false;
  if (plat::ReadPowerSupplies(root + "/class/power_supply", &status, &battery)) {
    if (status.batteryLifePercent > 100 && status.batteryLifePercent != plat::BATTERY_PERCENTAGE_UNKNOWN) std::abort();
    if (status.acLineStatus != plat::AC_LINE_OFFLINE && status.acLineStatus != plat::AC_LINE_ONLINE &&
        status.acLineStatus != plat::AC_LINE_UNKNOWN)
      std::abort();
  }
  const plat::MachineRadios radios = plat::ReadMachineRadios(root);
  if ((radios.bluetooth & ~7u) != 0 || (radios.wifi & ~3u) != 0) std::abort();

  const std::string_view meminfo(reinterpret_cast<const char*>(data + std::min(at, size)), size - std::min(at, size));
  plat::MemAvailableFromMeminfo(meminfo, nullptr);
  return 0;
}
