/*
 * Keeps a pretend backlight in atomics: the back end's SetPower changes and counts it, the
 * system's own switches change it uncounted, and SimDisplay reads it back.
 */
#include "platform/sim/display.h"

#include <atomic>

namespace plat {

namespace {

struct SimScreenPower {
  std::atomic<bool> supported{true};
  std::atomic<bool> on{true};
  std::atomic<int> switches{0};
  std::atomic<int> switchedOff{0};
};

SimScreenPower& State() {
  static SimScreenPower* s = new SimScreenPower;
  return *s;
}

bool Supported() { return State().supported.load(); }

// Counts calls, not changes: switching on a light that is already on still adds one to switches.
bool SetPower(bool on) {
  SimScreenPower& s = State();
  s.on.store(on);
  ++s.switches;
  if (!on) ++s.switchedOff;
  return true;
}

const DisplayPowerBackend kBackend{Supported, SetPower};

}  // namespace

const DisplayPowerBackend* SimDisplayBackend() { return &kBackend; }

SimDisplayStatus SimDisplay() {
  SimScreenPower& s = State();
  return SimDisplayStatus{s.on.load(), s.switches.load(), s.switchedOff.load()};
}

void SimDisplaySetSupported(bool supported) { State().supported.store(supported); }

void SimDisplayReset() {
  SimScreenPower& s = State();
  s.supported.store(true);
  s.on.store(true);
  s.switches.store(0);
  s.switchedOff.store(0);
}

void SimDisplaySwitchedBySystem(bool on) {
  // Stored before the announcement, so whoever reacts to it reads the new state.
  State().on.store(on);
  BacklightSwitched(on);
}

}  // namespace plat
