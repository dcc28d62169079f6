// The simulated power manager and the window that orvane-ctl sets it through.
#include "platform/sim/power_status.h"

#include <atomic>

#include "platform/sim/power_system.h"
#include "platform/system.h"

namespace plat {

namespace {

struct SimPower {
  std::atomic<uint8_t> percent{100};
  std::atomic<uint8_t> acLine{AC_LINE_ONLINE};
  std::atomic<bool> available{true};
  HWND window = 0;  // UI thread only
};

SimPower& State() {
  static SimPower* state = new SimPower;
  return *state;
}

bool ReadStatus(SystemPowerStatus* out) {
  SimPower& p = State();
  if (!out || !p.available.load()) return false;
  out->acLineStatus = p.acLine.load();
  out->batteryLifePercent = p.percent.load();
  out->batteryFlag = BatteryFlagFor(out->batteryLifePercent, out->acLineStatus == AC_LINE_ONLINE &&
                                                                 out->batteryLifePercent < 100);
  return true;
}

const PowerBackend kSimBackend{ReadStatus};

bool ValidPercent(WPARAM w) { return w <= 100 || w == BATTERY_PERCENTAGE_UNKNOWN; }
bool ValidLine(LPARAM l) {
  return l == AC_LINE_OFFLINE || l == AC_LINE_ONLINE || l == AC_LINE_UNKNOWN || l == kSimPowerLineUnchanged;
}

LRESULT SimPowerProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  if (message == kSimScreenMessage) {
    if (w > static_cast<WPARAM>(SimScreenEvent::Unattended)) return 0;
    SimScreenChange(static_cast<SimScreenEvent>(w));
    return 1;
  }
  if (message != kSimPowerSetMessage) return DefWindowProc(window, message, w, l);
  if (!ValidPercent(w) || !ValidLine(l)) return 0;
  const uint8_t line = l == kSimPowerLineUnchanged ? State().acLine.load() : static_cast<uint8_t>(l);
  SimSetPowerStatus(static_cast<uint8_t>(w), line);
  return 1;
}

// The window is still the one made here (the tests reset the window system).
bool Ours(HWND window) { return window && GetWindowProc(window) == SimPowerProc; }

}  // namespace

const PowerBackend* SimPowerBackend() { return &kSimBackend; }

const PowerBackend* SimPowerInstall() {
  SimPower& p = State();
  if (!Ours(p.window)) {
    RegisterWindowClass(kSimPowerWindow, SimPowerProc);
    p.window = CreateWindow(kSimPowerWindow, kSimPowerWindow, 0, 0, 0, 0, 0, 0);
    // Another live instance holds the window: this one keeps the back end only,
    // and the "already exists" of the failed publish is not left for the program.
    if (p.window && !PublishWindow(p.window)) {
      DestroyWindow(p.window);
      p.window = 0;
    }
    SetLastError(0);
  }
  return &kSimBackend;
}

void SimPowerUninstall() {
  SimPower& p = State();
  if (Ours(p.window)) DestroyWindow(p.window);
  p.window = 0;
}

void SimSetPowerStatus(uint8_t batteryPercent, uint8_t acLineStatus) {
  State().percent.store(batteryPercent);
  State().acLine.store(acLineStatus);
  SystemPowerStatus status{};
  if (ReadStatus(&status)) PowerStatusChanged(status);
}

void SimSetPowerStatusAvailable(bool available) { State().available.store(available); }

void SimPowerReset() {
  SimSetPowerStatusAvailable(true);
  SimSetPowerStatus(100, AC_LINE_ONLINE);
}

}  // namespace plat
