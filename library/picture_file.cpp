/*
 * Writes one picture through a descriptor held in PictureFile: open, any number of writes, then
 * close. A write error is only noted in the struct; the close acts on it, removing the file and
 * setting the thread's flag, so each successful open needs its close.
 */
#include "library/picture_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

thread_local bool tPictureWriteFailed = false;

}  // namespace

bool PictureWriteFailed() { return tPictureWriteFailed; }
void ClearPictureWriteFailure() { tPictureWriteFailed = false; }

bool OpenPictureFile(const char16_t* devicePath, PictureFile* file) {
  file->fd = -1;
  file->failed = false;
  std::string host = plat::DeviceToHost(devicePath);
  if (host.empty()) return false;
  // O_NOFOLLOW: a symbolic link planted at the picture's name is not followed.
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    tPictureWriteFailed = true;
    return false;
  }
  struct stat st;
  // Truncation waits until the descriptor is known to be a regular file, so nothing else is
  // altered.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
    close(fd);
    tPictureWriteFailed = true;
    return false;
  }
  file->fd = fd;
  file->host = std::move(host);
  return true;
}

bool WritePictureFile(PictureFile* file, const uint8_t* bytes, size_t count) {
  if (file->fd < 0) return false;
  // write may take fewer bytes than asked, so the rest is offered again.
  while (count > 0) {
    ssize_t n = write(file->fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      file->failed = true;
      return false;
    }
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

void ClosePictureFile(PictureFile* file) {
  // close can report a late write error, so it counts before the file is kept.
  if (file->fd >= 0 && close(file->fd) != 0) file->failed = true;
  // A picture cut short is no picture: it goes, and the failure is remembered.
  if (file->fd >= 0 && file->failed) {
    unlink(file->host.c_str());
    tPictureWriteFailed = true;
  }
  file->fd = -1;
}
