// Any bytes as an IIO sysfs number; an accepted number is finite and turns into
// two angles of 0...359.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/linux/iio_accel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double value = 0;
  if (!plat::ParseSysfsNumber(reinterpret_cast<const char*>(data), size, &value)) return 0;
  if (!std::isfinite(value)) std::abort();
  int32_t a = -1, b = -1;
  plat::AnglesOfAcceleration(value, -value, value / 2, &a, &b);
  if (a < 0 || a > 359 || b < 0 || b > 359) std::abort();
  return 0;
}
