// Links between the parts of the file-system service (path mapping, handles,
// enumeration, the folder name index). Not for the program: only platform/files*.cpp
// include this.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

// Process-wide state of the file-system service.
struct FilesState {
  std::string deviceRoot = "/";  // host folder that "\" stands for, no trailing '/' unless "/"
  // Host folders shown at device paths of their own (the program folder, the cache folder).
  struct Mount {
    std::u16string device;  // a device path below the root
    std::string host;       // the host folder shown there, absolute, no trailing '/'
  };
  std::vector<Mount> mounts;
  // A folder's change shows in its times only at the file system's next time step
  // (a few milliseconds here, two seconds on FAT): the name index of a folder whose
  // times are younger than this when it is read is used for that question only.
  int64_t nameIndexSettleNs = 2000000000;
};
FilesState& Files();

// Whether a host directory entry name can be shown as a component of a device
// path: valid UTF-8 (survives the round trip), no backslash, not "." or "..".
bool HostNameShowable(std::string_view name);
// The same test, giving the name in UTF-16 when it passes.
bool ShowableName(std::string_view name, std::u16string* wide);

// Joins a host folder and a name with exactly one '/'.
std::string JoinHost(const std::string& folder, std::string_view name);

// Case-insensitive match of a name against a pattern with '*' and '?'.
bool MatchPattern(std::u16string_view pattern, std::u16string_view name);

// A device path spelled on the host exactly as given: the host path and, for each
// component that names something (neither empty nor "."), its UTF-16 text and where
// it lies in the host path.
struct PathComponent {
  std::u16string_view wide;
  size_t begin, end;  // bytes of the host path
};
struct ExactPath {
  std::string base;  // the host folder the components are taken in: the device root or the mounted folder
  std::string host;
  std::vector<PathComponent> components;
};
// False for a path that is not absolute, too long, climbs with "..", or holds '/'
// or NUL in a component.
bool SpellExactly(const char16_t* devicePath, ExactPath* out);
// The host path a device path stands for (what DeviceToHost returns): the exact
// spelling when it exists, else each component looked up without regard to case.
// spelledMissing: the caller's open of the exact spelling just failed for want of
// the name, so its status is not asked again.
std::string ResolveHost(const ExactPath& path, bool spelledMissing = false);

// The entry of a host folder whose name equals the component without regard to
// case (the first in byte order when several do); empty when none or when the
// folder cannot be read. Answered from an index of the folder's case-folded names
// that is built at the first question and kept while the folder's times show no
// change; folderStat: the folder's status when the caller has it. When spelled is
// given and the folder holds an entry of exactly that name (a link that leads
// nowhere, say), that name is the answer. isFolder, when given, is set to whether
// folder is a folder (one that could not be read counts).
std::string FindNameNoCase(const std::string& folder, std::u16string_view component,
                           const struct stat* folderStat, std::string_view spelled = {},
                           bool* isFolder = nullptr);
// Forgets every folder index (the device root changed).
void ForgetNameIndexes();
// How many folders have an index, and how many of those were built: for the tests
// of the index (a built count that stays put means the questions were answered
// from the index).
struct NameIndexCounts {
  size_t folders = 0;
  size_t builds = 0;
};
NameIndexCounts NameIndexStatistics();

}  // namespace plat::detail
