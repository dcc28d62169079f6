// The machine's power supplies as the kernel lists them (see power_supply.h).
#include "platform/power_supply.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sysfs.h"

namespace plat {

namespace {

// The first line of a small attribute file, without its line end and blanks;
// false when it cannot be read or is empty. Reads at most 63 bytes.
bool ReadAttribute(const std::string& path, std::string* out) {
  // O_NONBLOCK keeps the open from hanging if the path turns out to be something like a pipe
  // without a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char buffer[64];
  ssize_t n;
  do {
    // One read is enough for a short attribute; it is repeated only when a signal interrupted it
    // before any data came.
    n = read(fd, buffer, sizeof buffer - 1);
  } while (n < 0 && errno == EINTR);
  close(fd);
  if (n <= 0) return false;
  std::string text(buffer, static_cast<size_t>(n));
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  *out = text.substr(start);
  return !out->empty();
}

// A non-negative decimal attribute (digits only, at most 15 of them, so that sums
// and percentages of such numbers cannot overflow).
bool ReadNumber(const std::string& path, int64_t* out) {
  std::string text;
  // Fifteen digits stay below 10^15, so the multiplication by 100 in Percentage stays below 10^17,
  // well inside int64_t.
  if (!ReadAttribute(path, &text) || text.size() > 15) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// The two energies are set together or both stay -1, so energyFull > 0 tells that energyNow can be
// used too.
struct Battery {
  int percent = -1;  // -1: not known
  int64_t energyNow = -1, energyFull = -1;
  std::string status;
};

// Rounds to the nearest whole percent: 2 of 3 gives (200 + 1) / 3 = 67. A reading above full is
// cut to 100, and an unusable pair gives -1.
int Percentage(int64_t now, int64_t full) {
  if (full <= 0 || now < 0) return -1;
  const int64_t p = (now * 100 + full / 2) / full;
  return p > 100 ? 100 : static_cast<int>(p);
}

Battery ReadBattery(const std::string& dir) {
  Battery b;
  int64_t v = 0;
  // A capacity above 100 counts as missing, so the percentage then comes from the energies or
  // charges.
  if (ReadNumber(dir + "/capacity", &v) && v <= 100) b.percent = static_cast<int>(v);
  int64_t now = -1, full = -1;
  if (ReadNumber(dir + "/energy_now", &now) && ReadNumber(dir + "/energy_full", &full) && full > 0) {
    b.energyNow = now;
    b.energyFull = full;
  } else if (ReadNumber(dir + "/charge_now", &now) && ReadNumber(dir + "/charge_full", &full) && full > 0) {
    // Charges serve only for this battery's percentage. They are in another unit than energies, so
    // they are not stored for the sum over several batteries.
    if (b.percent < 0) b.percent = Percentage(now, full);
  }
  if (b.percent < 0 && b.energyFull > 0) b.percent = Percentage(b.energyNow, b.energyFull);
  ReadAttribute(dir + "/status", &b.status);
  return b;
}

// An entry without a readable scope counts as powering the system.
bool Peripheral(const std::string& dir) {
  std::string scope;
  return ReadAttribute(dir + "/scope", &scope) && scope == "Device";
}

const PowerBackend kPowerSupplyBackend{
    [](SystemPowerStatus* out) { return ReadPowerSupplies(PowerSupplyFolder(), out, nullptr); },
};

}  // namespace

// Works in two passes: the folder is read into a list of batteries and a line state, then the
// batteries are combined into one status. out is written only after the folder could be opened, so
// a failure leaves it as it was.
bool ReadPowerSupplies(const std::string& folder, SystemPowerStatus* out, bool* hasBattery) {
  if (hasBattery) *hasBattery = false;
  if (!out) return false;
  DIR* listing = opendir(folder.c_str());
  if (!listing) return false;
  std::vector<Battery> batteries;
  bool anyLine = false, lineOnline = false;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // Passes over the "." and ".." entries that readdir also returns.
    if (name.empty() || name[0] == '.') continue;
    const std::string dir = folder + "/" + name;
    std::string type;
    if (!ReadAttribute(dir + "/type", &type) || Peripheral(dir)) continue;
    if (type == "Battery") {
      int64_t present = 1;
      if (ReadNumber(dir + "/present", &present) && present == 0) continue;
      batteries.push_back(ReadBattery(dir));
    } else if (type == "Mains" || type == "USB" || type == "Wireless") {
      int64_t online = 0;
      // A supply whose online state cannot be read does not set anyLine, so the batteries' status
      // can still decide the line state.
      if (!ReadNumber(dir + "/online", &online)) continue;
      anyLine = true;
      lineOnline = lineOnline || online != 0;
    }
  }
  closedir(listing);

  bool charging = false, discharging = false, external = false;
  int64_t energyNow = 0, energyFull = 0;
  bool allEnergies = !batteries.empty();
  int percentSum = 0, percentCount = 0;
  for (const Battery& b : batteries) {
    if (b.status == "Charging") charging = true;
    if (b.status == "Charging" || b.status == "Full" || b.status == "Not charging") external = true;
    if (b.status == "Discharging") discharging = true;
    // A single battery without energies clears allEnergies, because a weighted mean over only some
    // of the batteries would be wrong.
    if (b.energyFull > 0) {
      energyNow += b.energyNow;
      energyFull += b.energyFull;
    } else {
      allEnergies = false;
    }
    if (b.percent >= 0) {
      percentSum += b.percent;
      ++percentCount;
    }
  }
  int percent = -1;
  // Weighting matters for unequal batteries: 20 of 20 and 20 of 80 give 40 / 100 = 40 percent,
  // while the plain mean of 100 and 25 would give 63.
  if (batteries.size() > 1 && allEnergies) percent = Percentage(energyNow, energyFull);
  else if (percentCount > 0) percent = (percentSum + percentCount / 2) / percentCount;

  // A supply that reports its state outranks the batteries. Without one, a charging and a
  // discharging battery together contradict each other and give unknown.
  if (anyLine) out->acLineStatus = lineOnline ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
  else if (external && !discharging) out->acLineStatus = AC_LINE_ONLINE;
  else if (discharging && !external) out->acLineStatus = AC_LINE_OFFLINE;
  else out->acLineStatus = AC_LINE_UNKNOWN;
  if (batteries.empty()) {
    out->batteryFlag = BATTERY_FLAG_NO_BATTERY;
    out->batteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
  } else {
    out->batteryLifePercent = static_cast<uint8_t>(percent < 0 ? BATTERY_PERCENTAGE_UNKNOWN : percent);
    // Derived from the percentage just stored, so that assignment has to come first.
    out->batteryFlag = BatteryFlagFor(out->batteryLifePercent, charging);
  }
  if (hasBattery) *hasBattery = !batteries.empty();
  return true;
}

std::string PowerSupplyFolder() { return SysfsPath("class/power_supply"); }

// Reports whether a battery is present, even when its percentage is unknown.
bool PowerSupplyHasBattery() {
  SystemPowerStatus status{};
  bool battery = false;
  return ReadPowerSupplies(PowerSupplyFolder(), &status, &battery) && battery;
}

const PowerBackend* PowerSupplyBackend() { return &kPowerSupplyBackend; }

}  // namespace plat
