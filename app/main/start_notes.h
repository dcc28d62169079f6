// What a user must hear of before the program starts, one line each on standard
// error (the log keeps exactly its own lines): a program folder outside the device
// root (shown at its own device path), a device root that does not exist, a
// missing or partial skin, a music folder that does not exist, a log that cannot
// be opened.
#pragma once
#include <string>

namespace orvane_main {

// Call after the folders, the registry and the log are set up, and only for a run
// that opens the window (not for a registration run or a second instance).
void NoteStartupProblems(const std::string& deviceRoot, const std::string& programDir, bool programFolderInRoot);

}  // namespace orvane_main
