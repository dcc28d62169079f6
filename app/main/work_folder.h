// The work folder: where the log and the scratch pictures go. On the phone both
// were written into the program folder; an installed program's folder belongs to
// the system, so when this user cannot write there they go to the state folder
// ($XDG_STATE_HOME/orvane, else ~/.local/state/orvane, else the config folder)
// while the skin and lang.ini are still read from the program folder.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/system.h"

namespace orvane_main {

inline constexpr char16_t kWorkFolderMount[] = u"\\Orvane State";

inline std::string DefaultStateDir(const std::string& configDir) {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/orvane";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/state/orvane";
  return configDir;
}

// "" while the program folder can be written (the log and pictures stay there);
// otherwise the state folder, made if missing. A state folder that cannot be
// made leaves "" too: the log is then off, as on a read-only phone.
inline std::string WorkFolderFor(const std::string& programDir, const std::string& configDir, std::string* problem) {
  if (access(programDir.c_str(), W_OK) == 0) return "";
  const std::string state = DefaultStateDir(configDir);
  if (!plat::MakeUserFolder(state, problem)) return "";
  return state;
}

// Call after the program folder is shown: the work folder at a device path of its
// own when the device root does not hold it.
inline void ShowWorkFolder(const std::string& hostFolder) {
  if (hostFolder.empty()) return;
  std::u16string device;
  if (!plat::HostToDevice(hostFolder, &device)) plat::FilesSetMount(kWorkFolderMount, hostFolder);
}

}  // namespace orvane_main
