// The command table: what each command id posted to the main window does (the
// player's play-state reports, the remote controls, other programs).
#pragma once
#include <cstdint>

#include "platform/window.h"

// Ids without an entry do nothing.
void OnPlayerCommand(uint32_t id, plat::LPARAM lParam);
