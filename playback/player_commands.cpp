#include "playback/player_commands.h"

void OnPlayerCommand(uint32_t, plat::LPARAM) {}
