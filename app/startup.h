// The life of the process: static start-up, the entry point with its command
// line and single-instance rule, the window-creation sequence, the first
// showing of the window and the ordered shutdown.
#pragma once
#include <cstdint>

#include "platform/window.h"

// Exit codes of the entry point.
constexpr int kExitComFailed = -1;
constexpr int kExitWindowFailed = static_cast<int>(0x80004005u);

// Before the entry point: opens the log, initialises COM, declares the class
// factory. With registerExitHook the log's exit hook runs at process exit.
void StaticStartup(bool registerExitHook);

// The program's entry point: the command line after the platform's own options.
// The skin is freed when the message loop has ended.
int OrvaneMain(const char16_t* commandLine);
// The entry point up to the message loop: false when the process ends at once
// (*exitCode set); true when the main window exists and the loop must run.
bool AppStart(const char16_t* commandLine, int* exitCode);
// The message loop until the quit message; returns 0.
int RunMessageLoop();

// 0: no registration request; 1: "RegServer"; 2: "UnregServer".
int RegistrationRequest(const char16_t* commandLine);
// Records or removes the program's class registration; the COM result.
int32_t RunRegistration(int request);

// The window-creation message.
plat::LRESULT OnMainWindowCreate(plat::HWND window);
bool InitApplication();
// The skin step of the start-up: LoadSkin, then the status bar's first signal
// reading, the companion window's message and the now-playing header.
void LoadSkinStep();
void FirstShow();
void ShutdownApplication();
// The system's message for the last error, logged and shown in a box titled "Orvane".
void ShowStartupErrorBox();

// The worker threads.
bool StartCoverCacheThread();
void StartPowerThread();
void StartSensor();
void StopShakeThread();
void StopPowerThread();
void StopCoverCacheThread();
