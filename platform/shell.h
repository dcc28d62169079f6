// The shell's execute: starts a program named by its device path, as the
// phone's shell does. On the host the file the path maps to must be an
// executable regular file; the program is started with the arguments given and
// finds in its environment what the phone's shell would have handed it:
//   ORVANE_SHOW_COMMAND  the show command of its first window (SW_*)
//   ORVANE_RUNTIME_DIR   the runtime folder of this program (SystemGetFolders),
//                        where the windows it publishes are found
#pragma once
#include <cstdint>

#include "platform/window.h"

namespace plat {

enum : uint32_t { SEE_MASK_NOCLOSEPROCESS = 0x40 };
constexpr uint32_t kShellExecuteInfoSize = 60;

struct ShellExecuteInfo {
  uint32_t cbSize = 0;  // kShellExecuteInfoSize
  uint32_t fMask = 0;
  HWND hwnd = 0;
  const char16_t* lpVerb = nullptr;
  const char16_t* lpFile = nullptr;
  const char16_t* lpParameters = nullptr;  // one argument (not split)
  const char16_t* lpDirectory = nullptr;
  int nShow = SW_SHOWNORMAL;
  int hInstApp = 0;
  int hProcess = 0;  // process id, with SEE_MASK_NOCLOSEPROCESS
};

// True when the program was started. False with the last error 87 (a record of
// the wrong size or no file), 2 (no executable regular file at that path) or the
// system's error of the start.
bool ShellExecuteEx(ShellExecuteInfo* info);

// Collects the exit status of the programs it started that ended (others'
// children are left alone), so no zombies stay behind.
void ShellReapPrograms();

}  // namespace plat
