// The hive files of a config folder: loading (a file that is no hive, one over
// the size limit, or a link that is not this user's, is set aside as
// "<name>.bad"), where a flush writes (through a link of this user's to a regular
// file of this user's, never replacing the link; anything else that is no hive
// is set aside first, never written over), the atomic write
// (temporary file, fsync, rename, fsync of the folder), the check whether another
// process wrote the hive since, the lock that keeps two processes' flushes apart,
// and the removal of temporary files that killed processes left behind.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/files_host.h"
#include "platform/registry_internal.h"

namespace plat::detail {

namespace {

bool WriteAllFd(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "." + file name + ".tmp-": the temporary files of a flush of that file.
std::string TemporaryPrefix(const std::string& fileName) { return "." + fileName + ".tmp-"; }

bool OwnedByUser(const struct stat& st) { return st.st_uid == geteuid(); }

OwnerCheck gOwnerCheck = nullptr;  // null: OwnedByUser

bool Owned(const struct stat& st) { return gOwnerCheck ? gOwnerCheck(st) : OwnedByUser(st); }

// What stands at a hive's path.
enum class HiveEntry { Missing, Regular, OwnLink, ForeignLink, DeadLink, Folder, Other };

// A link counts as the user's own only when the link and the file it names both
// belong to the user: a link someone else planted (or one of the user's naming
// another user's file) is never followed, neither to read nor to write.
HiveEntry Inspect(const std::string& path, std::string* resolvedTarget) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? HiveEntry::Missing : HiveEntry::Other;
  if (S_ISDIR(st.st_mode)) return HiveEntry::Folder;
  if (S_ISREG(st.st_mode)) return HiveEntry::Regular;
  if (!S_ISLNK(st.st_mode)) return HiveEntry::Other;
  if (!Owned(st)) return HiveEntry::ForeignLink;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return errno == ENOENT ? HiveEntry::DeadLink : HiveEntry::Other;
  const std::string target = resolved;
  free(resolved);
  struct stat named;
  if (stat(target.c_str(), &named) != 0) return HiveEntry::DeadLink;
  if (S_ISDIR(named.st_mode)) return HiveEntry::Folder;
  if (!S_ISREG(named.st_mode)) return HiveEntry::Other;
  if (!Owned(named)) return HiveEntry::ForeignLink;
  if (resolvedTarget) *resolvedTarget = target;
  return HiveEntry::OwnLink;
}

}  // namespace

void SetAside(const std::string& path) { rename(path.c_str(), (path + ".bad").c_str()); }

void RegistrySetOwnerCheck(OwnerCheck check) { gOwnerCheck = check; }

std::string HivePath(const std::string& dir, int hive) { return dir + "/" + HiveName(hive) + ".reg"; }

HiveStamp StampOf(const struct stat& st) {
  HiveStamp stamp;
  stamp.known = true;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool SameStamp(const HiveStamp& a, const HiveStamp& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.mtimeNs == b.mtimeNs;
}

HiveLoad LoadHiveFile(const std::string& dir, int hive, size_t limit, RegNode* root, HiveStamp* stamp) {
  *root = RegNode{};
  *stamp = HiveStamp{};
  const std::string path = HivePath(dir, hive);
  if (Inspect(path, nullptr) == HiveEntry::ForeignLink) {  // the link is renamed, what it names is left alone
    SetAside(path);
    return HiveLoad::SetAside;
  }
  std::string text;
  struct stat st;
  switch (ReadRegularFile(path, limit, &text, &st)) {
    case HostRead::Missing:
      return HiveLoad::Missing;
    case HostRead::Failed:
      return HiveLoad::Failed;
    case HostRead::NotRegular: {
      // A folder cannot be set aside as a file would; anything else (a FIFO, a
      // device, a link to one) is no hive.
      struct stat target;
      if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return HiveLoad::Failed;
      SetAside(path);
      return HiveLoad::SetAside;
    }
    case HostRead::TooLarge:
      SetAside(path);
      return HiveLoad::SetAside;
    case HostRead::Ok:
      break;
  }
  if (!ParseHive(text, hive, root)) {
    *root = RegNode{};
    SetAside(path);
    return HiveLoad::SetAside;
  }
  *stamp = StampOf(st);
  return HiveLoad::Loaded;
}

HiveTarget HiveWriteTarget(const std::string& dir, int hive, std::string* target) {
  const std::string path = HivePath(dir, hive);
  *target = path;
  switch (Inspect(path, target)) {
    case HiveEntry::Missing:
    case HiveEntry::Regular:
    case HiveEntry::OwnLink:  // say into a folder of kept settings: rewritten in its own folder, the link stays
      return HiveTarget::Write;
    case HiveEntry::ForeignLink:
      *target = path;
      return HiveTarget::SetAsideFirst;
    case HiveEntry::DeadLink:
    case HiveEntry::Folder:
    case HiveEntry::Other:
      break;
  }
  return HiveTarget::Refuse;
}

bool WriteHiveText(const std::string& target, const std::string& text, long fault, HiveStamp* stamp) {
  const std::string dir = FolderOf(target);
  const std::string temp = dir + "/" + TemporaryPrefix(NameOf(target)) + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == EEXIST) {  // left over by a crashed flush of a process with our pid
    unlink(temp.c_str());
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  if (fd < 0) return false;
  bool ok;
  if (fault >= 0) {
    // Simulated full disk or crash: part of the text reaches the temporary file.
    size_t part = std::min(text.size(), static_cast<size_t>(fault));
    WriteAllFd(fd, text.data(), part);
    ok = false;
  } else {
    ok = WriteAllFd(fd, text.data(), text.size()) && fsync(fd) == 0;
  }
  struct stat st;
  if (ok && fstat(fd, &st) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  *stamp = StampOf(st);  // a rename keeps the inode, its size and its time
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

HiveChange ReadChangedHive(const std::string& target, int hive, size_t limit, const HiveStamp& stamp, RegNode* fresh,
                           HiveStamp* freshStamp) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return HiveChange::Unchanged;  // gone: written anew
  if (SameStamp(StampOf(st), stamp)) return HiveChange::Unchanged;
  std::string text;
  switch (ReadRegularFile(target, limit, &text, &st)) {
    case HostRead::Ok:
      break;
    case HostRead::Missing:
      return HiveChange::Unchanged;
    case HostRead::Failed:
      return HiveChange::Unreadable;
    case HostRead::NotRegular:
    case HostRead::TooLarge:
      return HiveChange::NotHive;
  }
  RegNode parsed;
  if (!ParseHive(text, hive, &parsed)) return HiveChange::NotHive;
  *fresh = std::move(parsed);
  *freshStamp = StampOf(st);
  return HiveChange::Changed;
}

HiveFolderLock::HiveFolderLock(const std::string& dir) {
  fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // Flushes are short; one that holds the lock for longer than this (a process
  // stopped in the middle) is not waited for: the write is atomic either way.
  for (int tries = 0; tries < 200; ++tries) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    usleep(10 * 1000);
  }
}

HiveFolderLock::~HiveFolderLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

int RemoveStaleHiveTemporaries(const std::string& dir) {
  DIR* folder = opendir(dir.c_str());
  if (!folder) return 0;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    for (int hive = 0; hive < kHiveCount; ++hive) {
      const std::string prefix = TemporaryPrefix(std::string(HiveName(hive)) + ".reg");
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string digits = name.substr(prefix.size());
      if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      const pid_t pid = static_cast<pid_t>(std::stol(digits));
      // Only a process that no longer exists: a live one may be in the middle of its flush.
      if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
      stale.push_back(dir + "/" + name);
    }
  }
  closedir(folder);
  int removed = 0;
  for (const std::string& path : stale) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_uid == geteuid() && unlink(path.c_str()) == 0)
      ++removed;
  }
  return removed;
}

}  // namespace plat::detail
