// The program folder (orvane.log, lang.ini, gfx/) is the program's own, not part of
// the phone's file system: when it lies outside the device root it is shown to the
// program at a device path of its own, so that a device root holding only music
// still finds the skin and the log of the build folder. Shared by orvane and
// orvane-inspect.
#pragma once
#include <string>

#include "platform/files.h"

namespace orvane_main {

// Where the program folder is shown when the device root does not hold it.
inline constexpr char16_t kProgramFolderMount[] = u"\\Program Files\\Orvane";

// Call after the device root is set. False when the folder lies outside the device
// root (or cannot be named there) and is shown at kProgramFolderMount instead.
inline bool ShowProgramFolder(const std::string& hostFolder) {
  plat::FilesSetMount(nullptr, "");
  std::u16string device;
  if (plat::HostToDevice(hostFolder, &device)) return true;
  plat::FilesSetMount(kProgramFolderMount, hostFolder);
  return false;
}

}  // namespace orvane_main
