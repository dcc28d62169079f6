/*
 * Turns the text files of an IIO accelerometer into two tilt angles. The finder picks a device
 * folder, which the caller keeps and passes to each reading; a reading parses three raw axes,
 * scales them and takes arctangents. No file stays open and no state is kept between calls.
 */
#include "platform/linux/iio_accel.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sysfs.h"

namespace plat {

namespace {

constexpr size_t kMaxNumberChars = 31;
constexpr double kPi = 3.14159265358979323846;

// The whole (short) file; false when it cannot be read or is too long.
bool ReadNumberFile(const std::string& path, double* value) {
  // O_NONBLOCK keeps the open from waiting on a pipe, and O_NOFOLLOW refuses a link as the file
  // itself.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // Room for 31 characters, a newline and one byte more, so that an overlong file shows itself by
  // its size.
  char text[kMaxNumberChars + 2];
  const ssize_t n = read(fd, text, sizeof text);
  close(fd);
  return n > 0 && ParseSysfsNumber(text, static_cast<size_t>(n), value);
}

int32_t Degrees(double radians) {
  // atan2 gives -180 to 180 degrees; -90 becomes 270, and the remainder keeps 360 out of the
  // result.
  int32_t d = static_cast<int32_t>(std::lround(radians * 180.0 / kPi));
  d %= 360;
  return d < 0 ? d + 360 : d;
}

}  // namespace

bool ParseSysfsNumber(const char* text, size_t size, double* value) {
  if (size > 0 && text[size - 1] == '\n') --size;
  if (size == 0 || size > kMaxNumberChars) return false;
  char copy[kMaxNumberChars + 1];
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    // strtod alone would also take spaces, exponents, hex and "inf". Text such as "1-2" passes
    // here but fails below, where strtod stops before the end.
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return false;
    copy[i] = c;
  }
  copy[size] = '\0';
  char* end = nullptr;
  const double v = std::strtod(copy, &end);
  if (end != copy + size || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

std::string FindIioAccelerometer() {
  const std::string folder = SysfsPath("bus/iio/devices");
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::vector<std::string> devices;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind("iio:device", 0) == 0 && devices.size() < 64) devices.push_back(name);
  }
  closedir(dir);
  // The order is by character, so iio:device10 comes before iio:device2.
  std::sort(devices.begin(), devices.end());
  for (const std::string& name : devices) {
    double x = 0;
    const std::string device = folder + "/" + name;
    if (ReadNumberFile(device + "/in_accel_x_raw", &x)) return device;
  }
  return {};
}

bool ReadIioAngles(const std::string& device, int32_t* angleA, int32_t* angleB) {
  if (device.empty()) return false;
  double shared = 1;
  const bool haveShared = ReadNumberFile(device + "/in_accel_scale", &shared);
  double axis[3];
  const char* names[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    const std::string base = device + "/in_accel_" + names[i];
    double raw = 0, scale = haveShared ? shared : 1;
    if (!ReadNumberFile(base + "_raw", &raw)) return false;
    // A failed read leaves scale at 1. A positive factor common to all axes cancels out in atan2,
    // so the angles need no true unit.
    if (!haveShared) ReadNumberFile(base + "_scale", &scale);
    axis[i] = raw * scale;
  }
  AnglesOfAcceleration(axis[0], axis[1], axis[2], angleA, angleB);
  return true;
}

void AnglesOfAcceleration(double x, double y, double z, int32_t* angleA, int32_t* angleB) {
  *angleA = Degrees(std::atan2(x, z));
  *angleB = Degrees(std::atan2(y, z));
}

}  // namespace plat
