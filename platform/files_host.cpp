// Host files read safely: non-blocking open, regular files only, a size cap.
#include "platform/files_host.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <new>

namespace plat {

int OpenRegularFile(const std::string& hostPath, struct stat* info) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, 0);  // blocking again: O_NONBLOCK is the only status flag the open set
  if (info) *info = st;
  return fd;
}

HostRead ReadRegularFile(const std::string& hostPath, size_t maxBytes, std::string* bytes, struct stat* info) {
  bytes->clear();
  struct stat st;
  const int fd = OpenRegularFile(hostPath, &st);
  if (fd < 0) {
    if (errno == ENOENT) return HostRead::Missing;
    return errno == EINVAL ? HostRead::NotRegular : HostRead::Failed;
  }
  if (info) *info = st;
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
    close(fd);
    return HostRead::TooLarge;
  }
  HostRead result = HostRead::Ok;
  try {
    bytes->resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
      if (got == bytes->size()) {
        if (got > maxBytes) {
          result = HostRead::TooLarge;
          break;
        }
        // Room for one byte past the cap, so that a file longer than it is noticed.
        size_t next = got + (got < 65536 ? 65536 : got);
        if (next > maxBytes + 1) next = maxBytes + 1;
        bytes->resize(next);
      }
      const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = HostRead::Failed;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (result == HostRead::Ok && got > maxBytes) result = HostRead::TooLarge;
    bytes->resize(result == HostRead::Ok ? got : 0);
  } catch (const std::bad_alloc&) {
    bytes->clear();
    result = HostRead::Failed;
  }
  close(fd);
  return result;
}

}  // namespace plat
