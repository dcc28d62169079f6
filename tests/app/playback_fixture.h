// The program over a generated music library on the simulated player, for the
// scenario tests of the player host, the transport and the pause toggle.
// Folders "\Music\A", "\Music\B", ... hold "01.mp3", "02.mp3", ... in library
// order, so queue entry i is the i-th track of that listing.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/media/sim/sim_media.h"
#include "tests/app/harness.h"

namespace pb {

// Device path of track n (from 1) of folder f ('A', 'B', ...).
std::u16string Track(char folder, int n);

struct LibrarySetup {
  std::vector<int> folders = {3, 2, 2};  // tracks per folder A, B, C ...
  int variant = 2;                       // the player's event variant (and OsMinorVersion)
  bool debugLog = false;
  std::function<void()> prepare;         // more settings before the start
};
// Starts the program with LastFolder "\Music" over that library; the first run of
// the message loop (the resume timer included) has not happened yet.
bool Start(const LibrarySetup& setup);

// A media of the simulated player lasting ms.
plat::SimMediaItem Lasting(uint32_t ms);

// StartFromBrowseList(row), then the queued notifications run.
void Begin(int row);
// Entry of the cursor (-1 without one) and its path.
int Index();
std::u16string Current();
// The player's calls since the last ClearCalls.
std::vector<std::string> Calls();
void ClearCalls();
// The hive's value of the settings key (0 / empty when missing).
uint32_t Dword(const char16_t* name);
std::u16string String(const char16_t* name);

}  // namespace pb
