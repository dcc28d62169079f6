/*
 * Checks each display escape, passes a valid switch to the installed back end and, only once that
 * succeeds, records the new state and tells the listener.
 */
#include "platform/display_power.h"

#include <atomic>
#include <cstring>

namespace plat {

namespace {
std::atomic<const DisplayPowerBackend*> g_backend{nullptr};
std::atomic<BacklightListener> g_listener{nullptr};
std::atomic<bool> g_on{true};
constexpr uint32_t kVideoPowerRecordBytes = 12;

int SetPowerManagement(uint32_t inSize, const void* in) {
  const DisplayPowerBackend* b = g_backend.load();
  // Tested before the record, so without a usable back end even a malformed record gives 0, not
  // -1.
  if (!b || !b->supported || !b->supported() || !b->setPower) return 0;
  VideoPowerManagement record{};
  if (!in || inSize < kVideoPowerRecordBytes) return -1;
  std::memcpy(&record, in, kVideoPowerRecordBytes);
  if (record.Length != kVideoPowerRecordBytes) return -1;
  if (record.PowerState < VideoPowerOn || record.PowerState > VideoPowerOff) return -1;
  // Standby, suspend and off all darken the screen: state 2 gives on = false.
  const bool on = record.PowerState == VideoPowerOn;
  if (!b->setPower(on)) return -1;
  BacklightSwitched(on);
  return 1;
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use; null makes power management
// unsupported.
void SetDisplayPowerBackend(const DisplayPowerBackend* backend) { g_backend.store(backend); }

int ExtEscape(int code, uint32_t inSize, const void* in, uint32_t, void*) {
  if (code == QUERYESCSUPPORT) {
    if (!in || inSize < 4) return 0;
    uint32_t asked = 0;
    std::memcpy(&asked, in, 4);
    if (asked == QUERYESCSUPPORT) return 1;
    const DisplayPowerBackend* b = g_backend.load();
    return asked == SETPOWERMANAGEMENT && b && b->supported && b->supported() ? 1 : 0;
  }
  if (code == SETPOWERMANAGEMENT) return SetPowerManagement(inSize, in);
  return 0;
}

void SetBacklightListener(BacklightListener listener) { g_listener.store(listener); }

bool BacklightIsOn() { return g_on.load(); }

void BacklightSwitched(bool on) {
  // Stored before the call, so a listener that asks BacklightIsOn sees the new state.
  g_on.store(on);
  if (BacklightListener l = g_listener.load()) l(on);
}

}  // namespace plat
