// Power and backlight: the pause toggle, the backlight, the power manager set-up
// and restore, the keep-awake period and the power thread. (The battery is
// device/battery.h.)
#pragma once
#include <atomic>
#include <cstdint>

#include "device/battery.h"
#include "platform/window.h"
#include "playback/transport_events.h"

// The power thread writes the backlight fields and reads the window and the
// period; each is a byte or a word written whole.
struct PowerState {
  std::atomic<uint8_t> BacklightSupported{0};  // the display driver supports escape 6147
  std::atomic<uint8_t> BacklightOff{0};        // the backlight is off
  std::atomic<uint32_t> BacklightOnTick{0};    // tick when it last came on; 0 until then
  // The "WAV1:" power requirement, held while playback runs after an un-pause; 0 when not held.
  uintptr_t AudioPowerHandle = 0;
  std::atomic<uint32_t> KeepAwakePeriodMs{59000};
  // The main window: owner of the timers this subsystem starts and stops.
  std::atomic<plat::HWND> MainWindow{0};
};
PowerState& Power();
void ResetPowerState();

// Pause when playing, play when paused; un-pausing holds the audio device's power
// requirement and pausing releases it.
void TogglePause();
// Switches the backlight off (true) or on (false) through the display escape;
// drawing stops while it is off. Nothing happens without the escape support.
void SetBacklight(bool off);
// Before the media commands: a backlight that came on less than 1500 ms ago
// (a headset button woke the screen) goes off again.
void BacklightWakeCheck();
// Every key-down and touch-up: the backlight-off timers start again.
void RestartBacklightTimers();

// A play state listener: the machine is kept awake exactly while music plays
// (on Linux, logind's idle and sleep inhibitor).
void KeepAwakeOnPlayState(PlayState state);

// Start-up steps.
void QueryBacklightSupport();
// Saves the system power state flags, requests the power state on and enters
// unattended mode.
void PowerManagerSetUp(uint32_t* savedPowerStateFlags);
// Leaves unattended mode, restores the saved flags, releases the audio power
// requirement when it is held.
void PowerManagerRestore(uint32_t savedPowerStateFlags);
// (smaller of the two suspend timeouts - 1) x 1000 ms; logs "suspendTimout %d".
void ComputeKeepAwakePeriod();
uint32_t KeepAwakePeriod();  // ms

// Timer reactions.
// Resets the system idle timer (KeepAwakeTimer while playing).
void ResetSystemIdleTimer();
void OnBatteryBacklightTimer();
void OnExternalBacklightTimer();

// The power notification thread; its parameter is its stop event (plat::EventHandle).
uint32_t PowerNotifyThread(void* stopEvent);
// Reacts to one power-notification message (the thread's step 3, exposed for tests).
void OnPowerMessage(const uint8_t* message, uint32_t bytes);
