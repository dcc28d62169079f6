// Open files, reading and writing, attributes, delete, copy and move.
// Sharing between handles (also of other processes) is a flock on the open
// file: an exclusive open (no sharing) holds LOCK_EX, any other open LOCK_SH.
// A create-always open truncates only after its lock is won, so a second
// exclusive create of a held file fails and leaves the file untouched.
// Every open is non-blocking and only regular files are kept open: a FIFO or a
// device under a file's name never stalls the program, it simply does not open.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "platform/files_host.h"
#include "platform/files_internal.h"
#include "platform/text.h"

namespace plat {

struct FileObject {
  int fd;
};

const FileHandle kInvalidFile = reinterpret_cast<FileHandle>(~static_cast<uintptr_t>(0));

namespace {

bool Valid(FileHandle file) { return file && file != kInvalidFile && file->fd >= 0; }

// The last component of a host path starts with '.': hidden.
bool HiddenName(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash != std::string::npos && slash + 1 < host.size() && host[slash + 1] == '.';
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileHandle CreateFile(const char16_t* path, uint32_t access, uint32_t share, uint32_t disposition,
                      uint32_t attributes) {
  thread_local detail::ExactPath exact;
  if (!detail::SpellExactly(path, &exact)) return kInvalidFile;
  int flags = O_CLOEXEC | O_NONBLOCK;
  if (attributes & FILE_FLAG_OPEN_REPARSE_POINT) flags |= O_NOFOLLOW;
  const bool wantRead = (access & GENERIC_READ) != 0;
  const bool wantWrite = (access & GENERIC_WRITE) != 0;
  if (wantRead && wantWrite) flags |= O_RDWR;
  else if (wantWrite) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  bool truncate = false;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT; truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: truncate = true; break;
    default: return kInvalidFile;
  }
  if (truncate && !wantWrite) return kInvalidFile;
  // A name that opens as spelled is the one DeviceToHost would give. One that may be
  // created is looked up first, so that the file already there in other letter case
  // is the one opened.
  int fd = -1;
  if (flags & O_CREAT) {
    fd = open(detail::ResolveHost(exact).c_str(), flags, 0666);
  } else {
    fd = open(exact.host.c_str(), flags, 0666);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
      const std::string host = detail::ResolveHost(exact, errno == ENOENT);
      if (host != exact.host) fd = open(host.c_str(), flags, 0666);
    }
  }
  if (fd < 0) return kInvalidFile;
  struct stat st;
  // Without following links a truncating open must not empty a file that has
  // another name too (a hard link planted in the place of this one).
  const bool noLinks = (attributes & FILE_FLAG_OPEN_REPARSE_POINT) && truncate;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (noLinks && st.st_nlink > 1)) {
    close(fd);
    return kInvalidFile;
  }
  // Back to blocking reads and writes: O_NONBLOCK is the only status flag the open
  // sets that F_SETFL can change, so clearing them all clears it.
  fcntl(fd, F_SETFL, 0);
  const int lockMode = (share == FILE_SHARE_NONE ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int locked;
  do locked = flock(fd, lockMode);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    close(fd);
    return kInvalidFile;
  }
  if (truncate && ftruncate(fd, 0) != 0) {
    close(fd);
    return kInvalidFile;
  }
  return new FileObject{fd};
}

bool CloseFile(FileHandle file) {
  if (!Valid(file)) return false;
  close(file->fd);  // releases the lock with the open file
  delete file;
  return true;
}

bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* read) {
  if (read) *read = 0;
  if (!Valid(file) || (!buffer && count)) return false;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  while (total < count) {
    ssize_t n = ::read(file->fd, out + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read) *read = total;
      return false;
    }
    if (n == 0) break;  // end of file: success with fewer bytes
    total += static_cast<uint32_t>(n);
  }
  if (read) *read = total;
  return true;
}

bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* written) {
  if (written) *written = 0;
  if (!Valid(file) || (!buffer && count)) return false;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  uint32_t total = 0;
  while (total < count) {
    ssize_t n = ::write(file->fd, in + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written) *written = total;
      return false;
    }
    total += static_cast<uint32_t>(n);
  }
  if (written) *written = total;
  return true;
}

bool FlushFile(FileHandle file) { return Valid(file) && fsync(file->fd) == 0; }

int64_t SeekFile(FileHandle file, int64_t distance, uint32_t origin) {
  if (!Valid(file)) return -1;
  int whence = origin == FILE_BEGIN ? SEEK_SET : origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : -1;
  if (whence < 0) return -1;
  off_t pos = lseek(file->fd, static_cast<off_t>(distance), whence);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int64_t FileSize(FileHandle file) {
  struct stat st;
  if (!Valid(file) || fstat(file->fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

uint32_t GetFileAttributes(const char16_t* path) {
  thread_local detail::ExactPath exact;
  if (!detail::SpellExactly(path, &exact)) return kInvalidAttributes;
  // As spelled first: a name that is there is the one DeviceToHost would give.
  const std::string* found = &exact.host;
  std::string host;
  struct stat st;
  if (stat(exact.host.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return kInvalidAttributes;
    host = detail::ResolveHost(exact, errno == ENOENT);
    if (host == exact.host || stat(host.c_str(), &st) != 0) return kInvalidAttributes;
    found = &host;
  }
  const std::string& resolved = *found;
  uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (HiddenName(resolved)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (access(resolved.c_str(), W_OK) != 0 && errno == EACCES) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool DeleteFile(const char16_t* path) {
  std::string host = DeviceToHost(path);
  struct stat st;
  if (host.empty() || lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(host.c_str()) == 0;
}

bool CreateDirectory(const char16_t* path) {
  std::string host = DeviceToHost(path);
  return !host.empty() && mkdir(host.c_str(), 0777) == 0;
}

bool RemoveDirectory(const char16_t* path) {
  std::string host = DeviceToHost(path);
  return !host.empty() && rmdir(host.c_str()) == 0;
}

namespace {

// Copies host file to host file. With failIfExists the target is created with
// O_EXCL | O_NOFOLLOW, so neither an existing file nor a symlink (even one that
// points nowhere) is ever written through. Otherwise an existing target is emptied
// only once it is known not to be the source itself (the same name in another
// case, or a hard link), which would lose the data being copied.
bool CopyHost(const std::string& from, const std::string& to, bool failIfExists) {
  struct stat st;
  int in = OpenRegularFile(from, &st);
  if (in < 0) return false;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (failIfExists ? O_EXCL : 0);
  int out = open(to.c_str(), flags, st.st_mode & 0777);
  if (out < 0) {
    close(in);
    return false;
  }
  struct stat target;
  if (fstat(out, &target) != 0 || !S_ISREG(target.st_mode) ||
      (!failIfExists && ((target.st_dev == st.st_dev && target.st_ino == st.st_ino) || ftruncate(out, 0) != 0))) {
    close(out);
    close(in);
    return false;
  }
  bool ok = true;
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, chunk, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  if (close(out) != 0) ok = false;
  close(in);
  if (!ok) unlink(to.c_str());
  return ok;
}

}  // namespace

bool CopyFile(const char16_t* from, const char16_t* to, bool failIfExists) {
  std::string source = DeviceToHost(from);
  std::string target = DeviceToHost(to);
  if (source.empty() || target.empty()) return false;
  return CopyHost(source, target, failIfExists);
}

bool MoveFile(const char16_t* from, const char16_t* to) {
  std::string source = DeviceToHost(from);
  std::string target = DeviceToHost(to);
  if (source.empty() || target.empty()) return false;
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EXDEV) {
    // Another file system: copy without overwriting, then remove the source.
    if (!CopyHost(source, target, true)) return false;
    if (unlink(source.c_str()) != 0) {
      unlink(target.c_str());
      return false;
    }
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link never replaces either.
  struct stat st;
  if (lstat(source.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (link(source.c_str(), target.c_str()) != 0) return false;
  if (unlink(source.c_str()) != 0) {
    unlink(target.c_str());
    return false;
  }
  return true;
}

}  // namespace plat
