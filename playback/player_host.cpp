#include "playback/player_host.h"

int InitPlayer(plat::HWND) { return 0; }
bool GetPlayerControls() { return true; }
void ApplyPlayerSettings() {}
void PlayerStop() {}
bool DisconnectPlayerEvents() { return false; }
void ClosePlayer() {}
void ForgetPlayerHostWindow() {}
void PollPlayerPosition() {}
void ApplyPendingSeek() {}
