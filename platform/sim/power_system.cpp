/*
 * Holds the system power state behind one lock and changes it from two sides: the program through
 * the back end functions, and the simulated system through SimScreenChange. Only the latter also
 * switches the display and sends a power transition; the back end calls just record what was
 * asked.
 */
#include "platform/sim/power_system.h"

#include <algorithm>
#include <mutex>

#include "platform/display_power.h"
#include "platform/power_notify.h"
#include "platform/sim/display.h"

namespace plat {

namespace {

struct SimSystem {
  std::mutex lock;
  SimPowerSystemStatus status{POWER_STATE_ON, u"on", 0, 0, false, 0, 0, false};
};

SimSystem& State() {
  static SimSystem* s = new SimSystem;
  return *s;
}

// With a name buffer, nameChars must be at least 1. A longer name is cut to fit and still ended
// with a zero: "screenoff" in 4 characters gives "scr".
uint32_t GetState(char16_t* name, uint32_t nameChars, uint32_t* flags) {
  SimSystem& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  *flags = s.status.stateFlags;
  if (name) {
    const size_t n = std::min<size_t>(s.status.stateName.size(), nameChars - 1);
    s.status.stateName.copy(name, n);
    name[n] = 0;
  }
  return 0;
}

uint32_t SetState(const char16_t*, uint32_t flags, uint32_t) {
  SimSystem& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.status.stateSets;
  s.status.lastSetFlags = flags;
  // A request with flags 0 is counted and recorded but leaves the current state flags alone. The
  // state name is not changed here either way.
  if (flags) s.status.stateFlags = flags;
  return 0;
}

bool PolicyNotify(uint32_t message, uint32_t data) {
  SimSystem& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Other messages are accepted without leaving a trace in the status.
  if (message != PPN_UNATTENDEDMODE) return true;
  ++s.status.unattendedNotifications;
  s.status.unattended = data != 0;
  return true;
}

void IdleReset() {
  std::lock_guard<std::mutex> guard(State().lock);
  ++State().status.idleResets;
}

void KeepAwake(bool playing) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().status.keptAwake = playing;
}

const PowerManagerBackend kBackend{GetState, SetState, PolicyNotify, IdleReset, KeepAwake};

}  // namespace

const PowerManagerBackend* SimPowerManagerBackend() { return &kBackend; }

SimPowerSystemStatus SimPowerSystem() {
  std::lock_guard<std::mutex> guard(State().lock);
  // The copy is made before the guard lets go, so the fields belong together.
  return State().status;
}

void SimPowerSystemReset() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().status = SimPowerSystemStatus{POWER_STATE_ON, u"on", 0, 0, false, 0, 0, false};
}

void SimScreenChange(SimScreenEvent event) {
  constexpr uint32_t kScreenOnFlags = POWER_STATE_PASSWORD | POWER_STATE_BACKLIGHTON | POWER_STATE_ON;
  uint32_t flags = kScreenOnFlags;
  const char16_t* name = u"on";
  if (event == SimScreenEvent::ScreenOff) {
    flags = POWER_STATE_IDLE;
    name = u"screenoff";
  } else if (event == SimScreenEvent::Unattended) {
    flags = POWER_STATE_UNATTENDED;
    name = u"unattended";
  }
  {
    // The lock covers only the store. The calls below run without it, because a listener that asks
    // for the power state comes back to GetState, which takes this same non-recursive mutex.
    std::lock_guard<std::mutex> guard(State().lock);
    State().status.stateFlags = flags;
    State().status.stateName = name;
  }
  // Unattended counts as dark too: only ScreenOn lights the display.
  SimDisplaySwitchedBySystem(event == SimScreenEvent::ScreenOn);
  PowerTransition(flags, name);
}

}  // namespace plat
