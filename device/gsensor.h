// The G-sensor: presence, the sensor service's subscription (orientation changes
// posted to the main window as AppMsgGSensor), the sensor library loaded at run
// time, and the shake detector with its polling thread. The reactions to an
// orientation change switch views and live in app/orientation.h.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/module.h"
#include "platform/thread.h"
#include "platform/window.h"

// AppMsgGSensor: the orientation value changed (wParam: the new value).
constexpr uint32_t kGSensorMessage = 0x803C;
// OrientationTimer: an orientation is acted on only when it still holds then.
constexpr uint32_t kOrientationConfirmMs = 500;
// The shake poller reads the sensor this often.
constexpr uint32_t kShakePollMs = 100;
// A shake closer than this to the last one is ignored.
constexpr uint32_t kShakeQuietMs = 1500;

// Orientation codes: 0 and 1 landscape (turned 90 and 270 degrees), 2 and 3
// upright; OrientationUnknown before the first report.
enum : uint8_t { OrientationUnknown = 255 };
constexpr bool IsLandscape(uint32_t code) { return code == 0 || code == 1; }
constexpr bool IsUpright(uint32_t code) { return code == 2 || code == 3; }

struct ShakeDetector {
  int32_t prevA = 0;
  int32_t prevB = 0;
  uint32_t shakeCount = 0;
  uint32_t lastShakeTick = 0;
};

struct SensorState {
  uint8_t present = 0;
  uint32_t notification = 0;  // the registry notification of the orientation value
  uint32_t sensorHandle = 0;  // 0 when not opened
  plat::ModuleHandle library = nullptr;
  uint32_t (*open)(uint32_t kind) = nullptr;
  void (*close)(uint32_t handle) = nullptr;
  uint32_t (*getData)(uint32_t handle, uint8_t* record) = nullptr;
  uint8_t OrientationState = OrientationUnknown;
  uint8_t pendingOrientation = 0;
  ShakeDetector shake;
  std::atomic<plat::EventHandle> shakeStartEvent{nullptr};
};
SensorState& Sensor();
void ResetSensorState();

// 1 when "EventChanged" of the sensor's key can be read as a DWORD.
int SensorPresent();
// Subscribes the main window to orientation changes; 1 when subscribed, the
// current orientation value in *value.
int SensorSubscribe(plat::HWND mainWindow, uint32_t* value);
// 1 when the service's stop event existed (and was set).
int SensorUnsubscribe();
// 1 when the library and its three entry points were found (the sensor is open).
int SensorOpen();
// Closes the sensor when it was opened; 1.
int SensorClose();
// One sample as the shake detector's starting angles.
void ReadShakeStartAngles();
// 1 when a shake is recognised (never while the backlight is off).
int DetectShake();
// ShakeStartTimer: pulses the shake poller's start event.
void PulseShakeStart();

// The shake poller's parameter: its stop event and stop flag (owned by start-up)
// and the window its commands go to.
struct ShakeThreadParams {
  plat::EventHandle stopEvent;
  std::atomic<uint8_t>* stopFlag;
  plat::HWND mainWindow;
};
uint32_t ShakePollThread(void* params);
