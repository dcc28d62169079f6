#include "platform/sim/power_status.h"

#include <atomic>

namespace plat {

namespace {

struct SimPower {
  std::atomic<uint8_t> percent{100};
  std::atomic<uint8_t> acLine{AC_LINE_ONLINE};
  std::atomic<bool> available{true};
};

SimPower& Power() {
  static SimPower* state = new SimPower;
  return *state;
}

}  // namespace

bool GetSystemPowerStatus(SystemPowerStatus* out) {
  SimPower& p = Power();
  if (!out || !p.available.load()) return false;
  out->acLineStatus = p.acLine.load();
  out->batteryLifePercent = p.percent.load();
  out->batteryFlag = out->acLineStatus == AC_LINE_ONLINE ? 8 : (out->batteryLifePercent < 20 ? 2 : 1);
  return true;
}

void SimSetPowerStatus(uint8_t batteryPercent, uint8_t acLineStatus) {
  Power().percent.store(batteryPercent);
  Power().acLine.store(acLineStatus);
}

void SimSetPowerStatusAvailable(bool available) { Power().available.store(available); }

void SimPowerReset() {
  SimSetPowerStatus(100, AC_LINE_ONLINE);
  SimSetPowerStatusAvailable(true);
}

}  // namespace plat
