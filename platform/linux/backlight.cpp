/*
 * Switches the display off and on by sending brightness values to logind, using sysfs for reading
 * alone. A power change reads the present brightness first, keeps it in g_saved and then sends 0;
 * the way back sends the kept value. The device is looked up anew at each step, on the calling
 * thread, while the session path and the bus are used in work handed to the D-Bus thread. That
 * work needs the session path which the logind install stores.
 */
#include "platform/linux/backlight.h"

#include <dirent.h>
#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/dbus.h"
#include "platform/linux/dbus_calls.h"
#include "platform/linux/logind.h"
#include "platform/sysfs.h"

namespace plat {

namespace {

constexpr unsigned long kMaxBrightness = 0xFFFFFFFFul;

// A decimal number of a sysfs attribute; false for anything else.
bool ReadNumber(const std::string& path, uint32_t* out) {
  // Leaves *out alone on failure, so callers may keep a default there. The limit is checked after
  // each digit, which stops a long number before it can wrap a 64-bit v.
  FILE* f = std::fopen(path.c_str(), "re");
  if (!f) return false;
  char text[24] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  unsigned long v = 0;
  size_t i = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + static_cast<unsigned long>(text[i] - '0');
    if (v > kMaxBrightness) return false;
  }
  // "120\n" stops at i = 3 on the newline and gives 120; an empty file, a lone newline and "12a"
  // are refused.
  if (i == 0 || (i < n && text[i] != '\n')) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::string Folder() { return SysfsPath("class/backlight"); }

// The brightness to restore (written on the UI thread, read on the D-Bus thread).
std::atomic<uint32_t> g_saved{0};

bool SetBrightness(uint32_t value) {
  const std::string device = LinuxBacklightDevice();
  if (device.empty()) return false;
  bool ok = false;
  // The outer wait is 6000 ms, twice the limit of the single bus call inside. A missing bus or
  // session leaves ok false.
  const bool ran = DbusCall(
      [&] {
        GDBusConnection* bus = DbusSystemBus();
        const std::string& session = LogindSessionPath();
        if (!bus || session.empty()) return;
        GVariant* r = g_dbus_connection_call_sync(
            bus, "org.freedesktop.login1", session.c_str(), "org.freedesktop.login1.Session", "SetBrightness",
            g_variant_new("(ssu)", "backlight", device.c_str(), value), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
            kCallTimeoutMs, nullptr, nullptr);
        ok = r != nullptr;
        if (r) g_variant_unref(r);
      },
      kCallTimeoutMs * 2);
  return ran && ok;
}

bool Supported() {
  if (LinuxBacklightDevice().empty()) return false;
  bool session = false;
  DbusCall([&] { session = !LogindSessionPath().empty(); }, kCallTimeoutMs);
  return session;
}

bool SetPower(bool on) {
  const std::string dir = Folder() + "/" + LinuxBacklightDevice();
  if (!on) {
    uint32_t now = 0, max = 0;
    // At brightness 120 of 255 this keeps 120; a reading of 0 keeps 255 instead, since restoring 0
    // would leave the screen dark.
    if (!ReadNumber(dir + "/brightness", &now) || now == 0) now = ReadNumber(dir + "/max_brightness", &max) ? max : 0;
    if (now) g_saved.store(now);
    return SetBrightness(0);
  }
  uint32_t value = g_saved.load();
  uint32_t max = 0;
  // Nothing has been kept when the screen was not switched off here before, so full brightness is
  // used.
  if (!value && ReadNumber(dir + "/max_brightness", &max)) value = max;
  return value != 0 && SetBrightness(value);
}

const DisplayPowerBackend kBackend{Supported, SetPower};

}  // namespace

std::string LinuxBacklightDevice() {
  DIR* listing = opendir(Folder().c_str());
  if (!listing) return "";
  std::vector<std::string> names;
  while (dirent* e = readdir(listing)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || name.size() > 255) continue;
    if (name.find_first_of("/\\") != std::string::npos) continue;
    names.push_back(name);
  }
  closedir(listing);
  // readdir promises no order; sorting makes the choice repeatable when a machine has several
  // devices. One whose maximum is 0 or unreadable is passed over.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    uint32_t max = 0;
    if (ReadNumber(Folder() + "/" + name + "/max_brightness", &max) && max > 0) return name;
  }
  return "";
}

const DisplayPowerBackend* LinuxDisplayBackend() { return &kBackend; }

}  // namespace plat
