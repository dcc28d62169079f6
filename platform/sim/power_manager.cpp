/*
 * Hands out numbered handles for device power requirements and keeps them in one process-wide
 * table behind a lock. The back end's set call files a record under a new handle and its release
 * call drops that record, while the status query scans the remaining records for one device.
 * Device names are case-folded both when stored and when looked up, so a name in another letter
 * case finds the same device.
 */
#include "platform/sim/power_manager.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/text.h"

namespace plat {

namespace {

struct Held {
  std::u16string device;  // folded
  int state;
  uint32_t flags;
};

struct SimPowerManager {
  std::mutex lock;
  std::map<PowerRequirement, Held> held;
  std::map<std::u16string, int> requests;
  // A refused request returns 0, so handles start at 1.
  PowerRequirement next = 1;
  bool fail = false;
};

SimPowerManager& Manager() {
  static SimPowerManager* state = new SimPowerManager;
  return *state;
}

std::u16string Folded(const char16_t* text) {
  std::u16string s = text ? text : u"";
  for (char16_t& c : s) c = FoldCase(c);
  return s;
}

PowerRequirement SimSet(const char16_t* device, int state, uint32_t flags) {
  SimPowerManager& m = Manager();
  std::lock_guard<std::mutex> guard(m.lock);
  if (m.fail || !device || !*device) return 0;
  const PowerRequirement handle = m.next++;
  m.held[handle] = Held{Folded(device), state, flags};
  ++m.requests[Folded(device)];
  return handle;
}

uint32_t SimRelease(PowerRequirement requirement) {
  SimPowerManager& m = Manager();
  std::lock_guard<std::mutex> guard(m.lock);
  return m.held.erase(requirement) ? 0 : 87;  // ERROR_INVALID_PARAMETER
}

const PowerRequirementBackend kBackend = {SimSet, SimRelease};

}  // namespace

const PowerRequirementBackend* SimPowerRequirementBackend() { return &kBackend; }

// A release lowers held but not requests. With states 0 and then 4 set for one device, held is 2
// and state is 4; releasing the second leaves held 1, requests 2 and state 0.
SimPowerRequirementStatus SimPowerRequirement(const char16_t* device) {
  SimPowerManager& m = Manager();
  std::lock_guard<std::mutex> guard(m.lock);
  const std::u16string key = Folded(device);
  SimPowerRequirementStatus status{0, 0, -1, 0};
  auto it = m.requests.find(key);
  if (it != m.requests.end()) status.requests = it->second;
  PowerRequirement newest = 0;
  for (const auto& [handle, h] : m.held) {
    if (h.device != key) continue;
    ++status.held;
    if (handle > newest) {
      newest = handle;
      status.state = h.state;
      status.flags = h.flags;
    }
  }
  return status;
}

void SimPowerRequirementsFail(bool fail) {
  std::lock_guard<std::mutex> guard(Manager().lock);
  Manager().fail = fail;
}

// Handles restart at 1, so a handle kept from before the reset may name a new requirement
// afterwards.
void SimPowerManagerReset() {
  SimPowerManager& m = Manager();
  std::lock_guard<std::mutex> guard(m.lock);
  m.held.clear();
  m.requests.clear();
  m.next = 1;
  m.fail = false;
}

}  // namespace plat
