// Power and backlight: the pause toggle, the backlight, the battery, the power
// manager set-up and restore, the keep-awake period and the power thread.
#pragma once
#include <cstdint>

struct PowerState {
  uint8_t BacklightOff = 0;  // the backlight is off
  // The "WAV1:" power requirement, held while playback runs after an un-pause; 0 when not held.
  uintptr_t AudioPowerHandle = 0;
};
PowerState& Power();
void ResetPowerState();

// Pause when playing, play when paused; un-pausing holds the audio device's power
// requirement and pausing releases it.
void TogglePause();
void SetBacklight(bool off);
void BacklightWakeCheck();
void RestartBacklightTimers();
void UpdateBattery(int percent, int lineStatus);

// Start-up steps.
void QueryBacklightSupport();
// Saves the system power state flags, requests the power state on and enters
// unattended mode.
void PowerManagerSetUp(uint32_t* savedPowerStateFlags);
// Leaves unattended mode, restores the saved flags, releases the audio power
// requirement when it is held.
void PowerManagerRestore(uint32_t savedPowerStateFlags);
void ComputeKeepAwakePeriod();
uint32_t KeepAwakePeriod();  // ms

// Timer reactions.
// Resets the system idle timer (KeepAwakeTimer while playing).
void ResetSystemIdleTimer();
void OnBatteryBacklightTimer();
void OnExternalBacklightTimer();

// The power notification thread; its parameter is its stop event (plat::EventHandle).
uint32_t PowerNotifyThread(void* stopEvent);
