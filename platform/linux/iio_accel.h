// The machine's accelerometer in the kernel's IIO sysfs (<sysfs root>/bus/iio/
// devices/iio:deviceN/in_accel_{x,y,z}_raw with in_accel_scale or a scale of each
// axis), read as the sensor library's two angles: A the tilt about the long axis
// and B about the short one, degrees 0...359, as the shake detector expects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// The first IIO device with an accelerometer under the sysfs root ("" when none).
std::string FindIioAccelerometer();
// One reading of that device as the two angles; false when it cannot be read.
bool ReadIioAngles(const std::string& device, int32_t* angleA, int32_t* angleB);
// The angles of an acceleration (any unit): atan2(x, z) and atan2(y, z), 0...359.
void AnglesOfAcceleration(double x, double y, double z, int32_t* angleA, int32_t* angleB);
// A sysfs number ("-123", "0.009807", with an optional newline): false for
// anything else or more than 31 characters.
bool ParseSysfsNumber(const char* text, size_t size, double* value);

}  // namespace plat
