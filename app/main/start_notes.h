// What a user must hear of before the program starts, one line each on standard
// error (the log keeps exactly its own lines): a program folder outside the device
// root (shown at its own device path), a device root that does not exist, a
// missing or partial skin, a music folder that does not exist, a log that cannot
// be opened (and why, when the program folder is not writable and no state
// folder could be made for the log).
#pragma once
#include <string>

#include "platform/system.h"

namespace orvane_main {

// Call after the folders, the registry and the log are set up, and only for a run
// that opens the window (not for a registration run or a second instance).
void NoteStartupProblems(const std::string& deviceRoot, const plat::SystemFolders& folders, bool programFolderInRoot,
                         const std::string& workProblem);

}  // namespace orvane_main
