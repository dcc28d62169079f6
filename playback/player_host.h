// The hosted media player: its creation, its settings, the operations start-up
// and shutdown need, the position polling and the pending seek. The bodies that
// talk to the media back end arrive with the player host; until then these do
// nothing and report success.
#pragma once
#include <cstdint>

#include "platform/window.h"

// Creates the host window, the player and its event sink: 0 on success, -1 on failure.
int InitPlayer(plat::HWND mainWindow);
// The player's controls interface; false when it cannot be obtained.
bool GetPlayerControls();
// Volume from MusicVolume, autoStart off, error dialogs off.
void ApplyPlayerSettings();
void PlayerStop();

// Shutdown, in this order: the event sink (true when it was connected and is now
// disconnected), the player itself, the host window.
bool DisconnectPlayerEvents();
void ClosePlayer();
void ForgetPlayerHostWindow();

// PositionTimer: poll the play position.
void PollPlayerPosition();
// Hands a pending seek to the player.
void ApplyPendingSeek();
