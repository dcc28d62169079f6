// The application core's process-wide state: the main window, the worker
// threads with their events, the start-up flags and the key input state.
#pragma once
#include <atomic>
#include <cstdint>

#include "device/gsensor.h"
#include "library/cover_cache.h"
#include "platform/thread.h"
#include "platform/window.h"

constexpr const char16_t* kMainWindowClass = u"Orvane";
constexpr const char16_t* kCompanionWindow = u"Halvetwin";
constexpr uint32_t CompanionRegisterMessage = 0x8032;
constexpr uint32_t CompanionUnregisterMessage = 0x8033;

struct AppState {
  plat::HWND MainWindow = 0;
  bool StaticStartupFailed = false;  // COM could not be initialised

  // Workers, started in this order by the window-creation message.
  CoverCacheEvents coverCacheEvents{nullptr, nullptr};  // "ThreadStart", "ThreadStop"
  plat::ThreadHandle CoverCacheThreadHandle = nullptr;
  plat::EventHandle PowerStopEvent = nullptr;
  plat::ThreadHandle PowerThread = nullptr;
  plat::EventHandle ShakeStopEvent = nullptr;
  std::atomic<uint8_t> ShakeStopFlag{0};
  plat::ThreadHandle ShakeThread = nullptr;
  ShakeThreadParams shakeParams{nullptr, nullptr, 0};

  uint32_t SavedPowerStateFlags = 0;
  bool GSensorPresent = false;
  uint8_t FirstShowPending = 1;
  bool OtherInstanceFound = false;  // another instance published its window first
  bool ShutdownDone = false;  // shut down, or the start failed: a close request releases nothing

  // Keys.
  int32_t KeyRepeatCount = 0;
  uint8_t KeyBlock = 0;
  uint8_t BacklightKeyOff = 0;
};

AppState& App();
void ResetAppState();

// Every subsystem's process-wide state back to a fresh program (start-up and
// tests), with the program's hooks installed again.
void ResetProgramState();
// Fills the hooks of the lower layers with the functions of the higher ones.
void InstallProgramHooks();

