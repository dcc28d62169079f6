// The G-sensor library the program loads by name: a handle per open, and data
// records whose angles come from the source the device back end set (zero angles
// without one). Thread-safe: the shake poller reads while the window thread opens
// and closes.
#include <atomic>
#include <cstring>

#include "platform/gsensor.h"

namespace {

std::atomic<plat::SensorAngleSource> g_source{nullptr};
std::atomic<uint32_t> g_nextHandle{1};
std::atomic<uint32_t> g_readings{0};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) uint32_t HTCSensorOpen(uint32_t) { return g_nextHandle.fetch_add(1); }

__attribute__((visibility("default"))) void HTCSensorClose(uint32_t) {}

__attribute__((visibility("default"))) uint32_t HTCSensorGetDataOutput(uint32_t handle, uint8_t* record) {
  if (!handle || !record) return 0;
  g_readings.fetch_add(1);
  int32_t a = 0, b = 0;
  const plat::SensorAngleSource source = g_source.load();
  if (source && !source(&a, &b)) a = b = 0;
  std::memset(record, 0, plat::kSensorRecordSize);
  std::memcpy(record + plat::kSensorAngleBOffset, &b, sizeof b);
  std::memcpy(record + plat::kSensorAngleAOffset, &a, sizeof a);
  return 1;
}

// How many data records were read (for tests that step with the poller).
__attribute__((visibility("default"))) uint32_t OrvaneSensorReadings() { return g_readings.load(); }

__attribute__((visibility("default"))) void OrvaneSensorSetSource(plat::SensorAngleSource source) {
  g_source.store(source);
}

}  // extern "C"
