#include "device/gsensor.h"

#include <atomic>
#include <cstring>

#include "core/log.h"
#include "core/settings.h"
#include "device/power.h"
#include "platform/clock.h"
#include "platform/gsensor.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "playback/player_commands.h"

namespace {

SensorState g_sensor;

// The library's sensor kind the program opens.
constexpr uint32_t kSensorKindTilt = 1;

bool ReadAngles(int32_t* a, int32_t* b) {
  SensorState& s = g_sensor;
  if (!s.getData || !s.sensorHandle) return false;
  uint8_t record[plat::kSensorRecordSize] = {};
  s.getData(s.sensorHandle, record);
  std::memcpy(a, record + plat::kSensorAngleAOffset, sizeof *a);
  std::memcpy(b, record + plat::kSensorAngleBOffset, sizeof *b);
  return true;
}

// Angles above 180 (as unsigned numbers) count from the other side: -179...180.
int32_t Signed(int32_t angle) { return static_cast<uint32_t>(angle) > 180 ? angle - 360 : angle; }

int32_t Distance(int32_t x, int32_t y) { return x > y ? x - y : y - x; }

bool StrongMovement(int32_t dA, int32_t dB) {
  return (dA > 100 && dB > 15) || (dA > 40 && dB > 100) || (dA > 50 && dB > 50);
}

void ActOnShake(plat::HWND window) {
  plat::MessageBeep(plat::kBeepDefault);
  Settings& settings = AppSettings();
  switch (settings.ShakeAction) {
    case ShakeNext:
      plat::PostMessage(window, plat::WM_COMMAND, CMD_NEXT, 0);
      break;
    case ShakeRandom:
      plat::PostMessage(window, plat::WM_COMMAND, CMD_RANDOM, 0);
      break;
    case ShakeShuffleNext:
      // In memory only: the next track is then chosen at random.
      std::atomic_ref<uint8_t>(settings.PlayShuffle).store(1);
      plat::PostMessage(window, plat::WM_COMMAND, CMD_NEXT, 0);
      break;
    default:
      break;
  }
}

// Polls until the stop flag is set.
void Poll(const ShakeThreadParams& p) {
  while (!p.stopFlag->load()) {
    if (DetectShake() == 1) ActOnShake(p.mainWindow);
    plat::Sleep(kShakePollMs);
  }
}

}  // namespace

SensorState& Sensor() { return g_sensor; }

void ResetSensorState() {
  SensorState& s = g_sensor;
  if (s.notification) plat::RegNotifyClose(s.notification);
  if (s.library) plat::FreeModule(s.library);
  s.present = 0;
  s.notification = 0;
  s.sensorHandle = 0;
  s.library = nullptr;
  s.open = nullptr;
  s.close = nullptr;
  s.getData = nullptr;
  s.OrientationState = OrientationUnknown;
  s.pendingOrientation = 0;
  s.shake = ShakeDetector{};
  s.shakeStartEvent.store(nullptr);
}

int SensorPresent() {
  uint32_t value = 0;
  g_sensor.present = plat::RegReadDword(plat::HKEY_LOCAL_MACHINE, plat::kGSensorKey, plat::kGSensorValue, &value);
  return g_sensor.present;
}

int SensorSubscribe(plat::HWND mainWindow, uint32_t* value) {
  bool existed = false;
  const plat::EventHandle start = plat::CreateEvent(true, false, plat::kGSensorServiceStart, &existed);
  if (!start) return 0;
  if (!existed) {
    plat::CloseEvent(start);
    return 0;
  }
  plat::SetEvent(start);
  plat::CloseEvent(start);
  g_sensor.notification =
      plat::RegNotifyWindow(plat::HKEY_LOCAL_MACHINE, plat::kGSensorKey, plat::kGSensorValue, mainWindow, kGSensorMessage);
  uint32_t current = 0;
  plat::RegReadDword(plat::HKEY_LOCAL_MACHINE, plat::kGSensorKey, plat::kGSensorValue, &current);
  if (value) *value = current;
  return 1;
}

int SensorUnsubscribe() {
  if (g_sensor.notification) plat::RegNotifyClose(g_sensor.notification);
  g_sensor.notification = 0;
  bool existed = false;
  const plat::EventHandle stop = plat::CreateEvent(true, false, plat::kGSensorServiceStop, &existed);
  if (!stop) return 0;
  if (existed) plat::SetEvent(stop);
  plat::CloseEvent(stop);
  return existed ? 1 : 0;
}

int SensorOpen() {
  SensorState& s = g_sensor;
  s.library = plat::LoadModule(plat::kSensorLibraryName);
  s.open = reinterpret_cast<plat::SensorOpenProc>(plat::GetModuleSymbol(s.library, plat::kSensorOpenSymbol));
  s.close = reinterpret_cast<plat::SensorCloseProc>(plat::GetModuleSymbol(s.library, plat::kSensorCloseSymbol));
  s.getData = reinterpret_cast<plat::SensorDataProc>(plat::GetModuleSymbol(s.library, plat::kSensorDataSymbol));
  if (!s.library || !s.open || !s.close || !s.getData) {
    s.open = nullptr;
    s.close = nullptr;
    s.getData = nullptr;
    return 0;
  }
  s.sensorHandle = s.open(kSensorKindTilt);
  return 1;
}

int SensorClose() {
  SensorState& s = g_sensor;
  if (s.close && s.sensorHandle) s.close(s.sensorHandle);
  s.sensorHandle = 0;
  return 1;
}

void ReadShakeStartAngles() {
  int32_t a = 0, b = 0;
  if (!ReadAngles(&a, &b)) return;
  g_sensor.shake.prevA = a;
  g_sensor.shake.prevB = b;
}

int DetectShake() {
  if (Power().BacklightOff) return 0;
  int32_t a = 0, b = 0;
  if (!ReadAngles(&a, &b)) return 0;
  a = Signed(a);
  b = Signed(b);
  ShakeDetector& d = g_sensor.shake;
  const int32_t dA = Distance(d.prevA, a);
  const int32_t dB = Distance(d.prevB, b);
  d.prevA = a;
  d.prevB = b;
  if (!StrongMovement(dA, dB)) {
    d.shakeCount = 0;
    return 0;
  }
  d.shakeCount += 1;
  if (dA > 200 && dB > 200) d.shakeCount += 1;
  if (d.shakeCount <= 2) return 0;
  const uint32_t now = plat::GetTickCount();
  const int result = now - d.lastShakeTick > kShakeQuietMs ? 1 : 0;
  d.lastShakeTick = now;
  d.shakeCount = 0;
  return result;
}

void PulseShakeStart() {
  LogDebug(u"Start GS polling");
  if (const plat::EventHandle start = g_sensor.shakeStartEvent.load()) plat::PulseEvent(start);
}

uint32_t ShakePollThread(void* params) {
  const auto* p = static_cast<const ShakeThreadParams*>(params);
  const plat::EventHandle start = plat::CreateEvent(false, false, nullptr);
  g_sensor.shakeStartEvent.store(start);
  if (start) {
    LogDebug(u"Start GShake Polling 1");
    const plat::EventHandle events[2] = {start, p->stopEvent};
    for (bool waiting = true; waiting;) {
      switch (plat::WaitForEvents(2, events, plat::kInfinite)) {
        case plat::kWaitObject0:
          LogDebug(u"Start GShake Polling 2");
          Poll(*p);
          break;
        case plat::kWaitObject0 + 1:
          LogDebug(u"Start GShake Polling 3");
          waiting = false;
          break;
        case plat::kWaitFailed:
          LogDebug(u"Start GShake Polling 4");
          waiting = false;
          break;
        default:
          break;
      }
    }
    LogDebug(u"Start GShake Polling 5");
  }
  g_sensor.shakeStartEvent.store(nullptr);
  if (start) plat::CloseEvent(start);
  LogDebug(u"Start GShake Polling 6");
  return 0;
}
