// Host paths named on the command line as device paths.
#include <limits.h>
#include <stdlib.h>

#include "platform/files.h"
#include "tools/inspect/inspect.h"

bool InspectDevicePath(const std::string& host, std::u16string* device) {
  // The folder must exist (symlinks in it are resolved); the last name need not.
  std::string folder = ".", name = host;
  const size_t slash = host.rfind('/');
  if (slash != std::string::npos) {
    folder = slash == 0 ? "/" : host.substr(0, slash);
    name = host.substr(slash + 1);
  }
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return false;
  std::string full = resolved;
  if (name.empty() || name == ".") return plat::HostToDevice(full, device);
  if (full.back() != '/') full += '/';
  return plat::HostToDevice(full + name, device);
}
