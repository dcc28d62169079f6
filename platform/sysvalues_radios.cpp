// The machine's Bluetooth and Wi-Fi radios for the seeded hardware state (see
// sysvalues.h): the adapters the kernel lists and their radio kill switches.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/sysvalues.h"

namespace plat {

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (!listing) return names;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(listing);
  return names;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The first word of a small attribute file ("" when it cannot be read).
std::string Word(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "";
  char buffer[32];
  ssize_t n;
  do {
    n = read(fd, buffer, sizeof buffer - 1);
  } while (n < 0 && errno == EINTR);
  close(fd);
  if (n <= 0) return "";
  std::string text(buffer, static_cast<size_t>(n));
  const size_t end = text.find_first_of(" \t\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

// The radio of a kind is on when no kill switch of that kind exists or one of
// them is neither soft- nor hard-blocked.
bool RadioOn(const std::string& sys, const char* type) {
  bool any = false;
  const std::string folder = sys + "/class/rfkill";
  for (const std::string& name : Names(folder)) {
    const std::string dir = folder + "/" + name;
    if (Word(dir + "/type") != type) continue;
    any = true;
    if (Word(dir + "/soft") == "0" && Word(dir + "/hard") == "0") return true;
  }
  return !any;
}

bool HasBluetoothAdapter(const std::string& sys) {
  for (const std::string& name : Names(sys + "/class/bluetooth")) {
    if (name.rfind("hci", 0) == 0) return true;
  }
  return false;
}

bool HasWirelessInterface(const std::string& sys) {
  const std::string folder = sys + "/class/net";
  for (const std::string& name : Names(folder)) {
    if (Exists(folder + "/" + name + "/wireless") || Exists(folder + "/" + name + "/phy80211")) return true;
  }
  return false;
}

}  // namespace

MachineRadios ReadMachineRadios(const std::string& sysFolder) {
  MachineRadios radios{0, 0};
  if (HasBluetoothAdapter(sysFolder) && RadioOn(sysFolder, "bluetooth")) radios.bluetooth = 1;
  if (HasWirelessInterface(sysFolder) && RadioOn(sysFolder, "wlan")) radios.wifi = 2;
  return radios;
}

}  // namespace plat
