// Host paths named on the command line as device paths, and the checks of the
// files and folders the commands read.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files.h"
#include "platform/text.h"
#include "tools/inspect/inspect.h"

// Turns paths from the command line into device paths and checks them before a command uses them.
// Both input checks run through CheckInput, which takes a host path or one starting with a
// backslash; the output check looks only at the parent folder, as the file itself may not exist
// yet. A failed check prints one JSON error line and returns false, so its caller just returns an
// exit code. InspectDevicePath prints nothing, and the checks report its false as a path outside
// the device root.
bool InspectDevicePath(const std::string& host, std::u16string* device) {
  // The folder must exist (symlinks in it are resolved); the last name need not.
  std::string folder = ".", name = host;
  // "music/a.mp3" splits into "music" and "a.mp3", "/a.mp3" into "/" and "a.mp3"; a bare "a.mp3"
  // keeps the folder ".".
  const size_t slash = host.rfind('/');
  if (slash != std::string::npos) {
    folder = slash == 0 ? "/" : host.substr(0, slash);
    name = host.substr(slash + 1);
  }
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return false;
  std::string full = resolved;
  if (name.empty() || name == ".") return plat::HostToDevice(full, device);
  // realpath leaves no trailing slash except for "/" itself, which must not get a second one.
  if (full.back() != '/') full += '/';
  return plat::HostToDevice(full + name, device);
}

int InspectError(const std::string& message, int exitCode) {
  JsonLine().AddBool("ok", false).Add("error", message).Print();
  return exitCode;
}

namespace {

bool Refuse(const std::string& message) {
  InspectError(message);
  return false;
}

bool OutsideRoot(const std::string& path) { return Refuse(path + ": not under the device root " + plat::FilesDeviceRoot()); }

bool SystemError(const std::string& path, int error) { return Refuse(path + ": " + std::strerror(error)); }

// The host file or folder a command-line path names, checked without blocking
// (a FIFO is not opened) and without reading it.
bool CheckInput(const std::string& path, bool folder, std::u16string* device) {
  std::string host = path;
  if (!path.empty() && path[0] == '\\') {
    *device = plat::FromUtf8(path);
    host = plat::DeviceToHost(device->c_str());
    if (host.empty()) return OutsideRoot(path);
  }
  struct stat st {};
  // An empty host path never reaches stat, so errno would be stale and ENOENT is supplied instead.
  if (host.empty() || stat(host.c_str(), &st) != 0) return SystemError(path, host.empty() ? ENOENT : errno);
  if (folder && !S_ISDIR(st.st_mode)) return Refuse(path + ": not a folder");
  if (!folder && !S_ISREG(st.st_mode)) return Refuse(path + ": not a file");
  if (folder) {
    DIR* dir = opendir(host.c_str());
    if (!dir) return SystemError(path, errno);
    closedir(dir);
  } else {
    // O_NONBLOCK still matters after the stat above: the path could have become a FIFO in between,
    // and a plain open would then wait for a writer.
    const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SystemError(path, errno);
    close(fd);
  }
  // A backslash path was already stored in device at the top; only host paths still need
  // converting. The path cannot be empty by this point.
  if (path[0] != '\\' && !InspectDevicePath(path, device)) return OutsideRoot(path);
  return true;
}

}  // namespace

bool InspectInputFile(const std::string& path, std::u16string* device) { return CheckInput(path, false, device); }

bool InspectInputFolder(const std::string& path, std::u16string* device) { return CheckInput(path, true, device); }

bool InspectOutputFile(const std::string& path, std::u16string* device) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return SystemError(folder, errno);
  if (!S_ISDIR(st.st_mode)) return Refuse(folder + ": not a folder");
  if (!InspectDevicePath(path, device)) return OutsideRoot(path);
  return true;
}
