// --music-folder DIR: the music folder chosen in one step. The host folder is
// stored as the setting LastFolder (its device path) before the program starts,
// as `orvane-inspect reg set` would.
#pragma once
#include <string>

namespace orvane_main {

// Call after the device root is set and the registry is open. False, with the
// reason in *problem, when the folder is no folder or lies outside the device root.
bool ChooseMusicFolder(const std::string& hostFolder, std::string* problem);

}  // namespace orvane_main
