// Reading host files that may have been put there by anyone (hives, the user's
// folder settings): opened without blocking, so a FIFO or a device never stalls
// the reader, and read only when they are regular files; a file read whole has a
// size cap. The device-path file service (platform/files.h) follows the same rules.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace plat {

// Opens a host file read-only, non-blocking and close-on-exec; -1 unless it is a
// regular file (errno EINVAL for another kind, else the open's own error). The
// descriptor is switched back to blocking reads. *info gets the file's status.
int OpenRegularFile(const std::string& hostPath, struct stat* info = nullptr);

enum class HostRead { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads a whole regular file of at most maxBytes into *bytes. The size is checked
// before anything is read and again while reading (a file whose reported size is 0,
// or one that grows meanwhile, stops at the cap). *info gets the file's status.
HostRead ReadRegularFile(const std::string& hostPath, size_t maxBytes, std::string* bytes,
                         struct stat* info = nullptr);

}  // namespace plat
