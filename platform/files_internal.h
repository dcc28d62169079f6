// Links between the parts of the file-system service (path mapping, handles,
// enumeration). Not for the program: only platform/files*.cpp include this.
#pragma once
#include <string>
#include <string_view>

namespace plat::detail {

// Process-wide state of the file-system service.
struct FilesState {
  std::string deviceRoot = "/";  // host folder that "\" stands for, no trailing '/' unless "/"
  std::u16string mountDevice;    // device path of the mounted folder, empty: none
  std::string mountHost;         // the host folder shown there, absolute, no trailing '/'
};
FilesState& Files();

// Whether a host directory entry name can be shown as a component of a device
// path: valid UTF-8 (survives the round trip), no backslash, not "." or "..".
bool HostNameShowable(std::string_view name);

// Joins a host folder and a name with exactly one '/'.
std::string JoinHost(const std::string& folder, std::string_view name);

// Case-insensitive match of a name against a pattern with '*' and '?'.
bool MatchPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace plat::detail
