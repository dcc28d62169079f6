// The G-sensor: presence, the service subscription, the sensor library for
// shake polling, and the orientation reactions.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/thread.h"
#include "platform/window.h"

// 1 when "EventChanged" of the sensor's key can be read as a DWORD.
int SensorPresent();
// Subscribes the main window to orientation changes; 1 when subscribed, the
// current orientation value in *value.
int SensorSubscribe(plat::HWND mainWindow, uint32_t* value);
int SensorUnsubscribe();
int SensorOpen();
int SensorClose();
// One sample as the shake detector's starting angles.
void ReadShakeStartAngles();
// ShakeStartTimer: pulses the shake poller's start event.
void PulseShakeStart();

// The shake poller's parameter: its stop event and stop flag (owned by start-up).
struct ShakeThreadParams {
  plat::EventHandle stopEvent;
  std::atomic<uint8_t>* stopFlag;
};
uint32_t ShakePollThread(void* params);

void OnSensorOrientation(uintptr_t wParam);
void DecideOrientation();
void OnDisplayRotation(int oldAngle, int newAngle);
