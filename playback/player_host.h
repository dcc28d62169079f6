// The hosted media player: its creation, its settings, the handful of player
// operations the rest of the program uses, the position polling, the pending
// seek, the media-info refresh and the player part of shutdown.
#pragma once
#include <cstdint>

#include "core/window_timers.h"
#include "platform/media.h"
#include "platform/window.h"

// PositionTimer (core/window_timers.h) polls the play position every 1000 ms.
constexpr uint32_t kPositionTimerMs = 1000;
// How often the last track and its position are saved while playing (ms).
constexpr uint32_t kResumeSaveMs = 30000;

// The player objects, created by InitPlayer and held until the shutdown.
struct PlayerHostState {
  plat::HWND MainWindow = 0;        // parent of the host window, owner of PositionTimer
  plat::HWND PlayerHostWindow = 0;  // class "AtlAxWin80", disabled, not visible, 0 x 0
  plat::MediaControl* player = nullptr;
  bool settings = false;  // the settings interface was obtained
  bool controls = false;  // the controls interface was obtained
  uint32_t cookie = 0;   // of the sink's connection (the connection point keeps the sink)
  bool advised = false;
  uint32_t lastResumeSaveTick = 0;  // when the last track was last saved while playing
};
PlayerHostState& PlayerHost();

// Creates the host window, the player and its event sink: 0 on success, -1 on failure.
int InitPlayer(plat::HWND mainWindow);
// The player's controls interface; false when it cannot be obtained.
bool GetPlayerControls();
// Volume from MusicVolume, autoStart off, error dialogs off, ReplayGain from its setting.
void ApplyPlayerSettings();

// The operations (nothing happens without a player).
int32_t PlayerOpen(const char16_t* path);  // the player's result code (0: accepted)
void PlayerPlay();
void PlayerPause();
void PlayerStop();
uint32_t PlayerPosition();  // seconds, truncated toward zero
void PlayerSeek(uint32_t seconds);
int PlayerVolume();  // 0 ... 255 (low 8 bits of the player's volume)
void PlayerSetVolume(int volume);
void RefreshMediaInfo();

// PositionTimer of the main window.
void StartPositionTimer();
void StopPositionTimer();
// PositionTimer: poll the play position and announce it, and save the last track
// every 30 s while playing.
void PollPlayerPosition();
// Hands a pending seek to the player.
void ApplyPendingSeek();

// Shutdown, in this order: the event sink (true when it was connected and is now
// disconnected), the player itself, the host window.
bool DisconnectPlayerEvents();
void ClosePlayer();
void ForgetPlayerHostWindow();
