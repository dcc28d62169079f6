// The folders of a run, shared by orvane and orvane-ctl so that both find the
// same runtime folder: the config folder ($XDG_CONFIG_HOME/orvane, else
// ~/.config/orvane, else the private folder orvane-<user id> in $TMPDIR or /tmp, or
// --config-dir), and the runtime folder holding the published windows
// ($XDG_RUNTIME_DIR/orvane for the default config folder; "run" inside the
// config folder when one is given or there is no $XDG_RUNTIME_DIR).
#pragma once
#include <cstdlib>
#include <string>

#include "platform/system.h"

namespace orvane_main {

inline std::string DefaultConfigDir() { return plat::SystemDefaultFolders(std::string()).configDir; }
// The default config folder lies in the shared temporary folder (no
// $XDG_CONFIG_HOME, no $HOME): it is made and used only as a private folder.
inline bool DefaultConfigDirShared() { return plat::SystemDefaultFolders(std::string()).configShared; }

inline std::string RuntimeDirFor(const std::string& configDir, bool configGiven) {
  if (!configGiven) {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') return std::string(xdg) + "/orvane";
  }
  return configDir + "/run";
}

// An absolute form of a folder given on the command line.
inline std::string AbsoluteDir(const std::string& dir);

}  // namespace orvane_main

#include <unistd.h>

#include <climits>

namespace orvane_main {

inline std::string AbsoluteDir(const std::string& dir) {
  std::string result = dir;
  if (result.empty() || result[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) result = std::string(cwd) + "/" + result;
  }
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

}  // namespace orvane_main
