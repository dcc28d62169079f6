// The cache folder ($XDG_CACHE_HOME/orvane, else ~/.cache/orvane) where the cache
// files and covers of music folders are kept instead of in the folders
// (library/cache_place.h). When it lies outside the device root it is shown to
// the program at a device path of its own, as the program folder is.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace orvane_main {

inline constexpr char16_t kCacheFolderMount[] = u"\\Orvane Cache";

// "" when neither $XDG_CACHE_HOME (an absolute path) nor $HOME is set.
inline std::string DefaultCacheDir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/orvane";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.cache/orvane";
  return "";
}

// Call after the device root and the program folder are set. The device path the
// program reaches the cache folder by ("" without one).
inline std::u16string ShowCacheFolder(const std::string& hostFolder) {
  if (hostFolder.empty()) return u"";
  std::u16string device;
  if (plat::HostToDevice(hostFolder, &device)) return device;
  plat::FilesSetMount(kCacheFolderMount, hostFolder);
  return kCacheFolderMount;
}

}  // namespace orvane_main
