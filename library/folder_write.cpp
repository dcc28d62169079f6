// Writes into music folders: opened relative to the folder the scan listed, a
// temporary file beside the target, renamed into place whole.
#include "library/folder_write.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/cache_place.h"
#include "library/scan.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

// "." + name + ".tmp-": the temporary files of a write of that name.
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The folder as the scan listed it, open; -1 when it is gone or another folder
// stands in its place now.
int OpenListedFolder(const std::u16string& folder, const plat::FindFolder& listed) {
  const std::string host = plat::DeviceToHost(folder.c_str());
  if (host.empty()) return -1;
  // A listed folder may be reached through a link (the scan follows them); its
  // identity says whether it is still the one listed. One the scan did not list
  // must be a folder itself.
  const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (listed.known ? 0 : O_NOFOLLOW));
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 ||
      (listed.known && (static_cast<uint64_t>(st.st_dev) != listed.device ||
                        static_cast<uint64_t>(st.st_ino) != listed.inode))) {
    close(fd);
    return -1;
  }
  return fd;
}

// Removes the temporary files of this name that processes which no longer exist
// left behind (a write killed before its rename).
void RemoveStaleTemporaries(int dirFd, const std::string& name) {
  const int listFd = dup(dirFd);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (!dir) {
    close(listFd);
    return;
  }
  rewinddir(dir);
  const std::string prefix = TemporaryPrefix(name);
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    const std::string entryName = entry->d_name;
    if (entryName.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = entryName.substr(prefix.size());
    const size_t dash = rest.find('-');
    const std::string digits = rest.substr(0, dash);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(digits.c_str()));
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(entryName);
  }
  closedir(dir);
  for (const std::string& entryName : stale) {
    struct stat st;
    if (fstatat(dirFd, entryName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == geteuid())
      unlinkat(dirFd, entryName.c_str(), 0);
  }
}

// Renames temp to name in the folder: never over an existing name (Keep), or over
// a regular file of that name only (Replace; a link there is not replaced).
bool RenameIntoPlace(int dirFd, const std::string& temp, const std::string& name, ExistingFile existing) {
  if (existing == ExistingFile::Replace) {
    struct stat st;
    const bool there = fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && !S_ISREG(st.st_mode)) return false;
    if (there) return renameat(dirFd, temp.c_str(), dirFd, name.c_str()) == 0;
  }
  if (renameat2(dirFd, temp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link never replaces either.
  if (linkat(dirFd, temp.c_str(), dirFd, name.c_str(), 0) != 0) return false;
  unlinkat(dirFd, temp.c_str(), 0);
  return true;
}

// *unwritable: the folder does not let this process create a file in it.
bool WriteInOpenFolder(int dirFd, const std::string& name, const uint8_t* bytes, size_t size,
                       ExistingFile existing, bool* unwritable) {
  const std::string temp =
      TemporaryPrefix(name) + std::to_string(getpid()) + "-" + std::to_string(static_cast<long>(syscall(SYS_gettid)));
  int fd = openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {  // left by an earlier write of a thread with this id that was killed
    unlinkat(dirFd, temp.c_str(), 0);
    fd = openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    *unwritable = errno == EACCES || errno == EPERM || errno == EROFS;
    return false;
  }
  bool ok = WriteAll(fd, bytes, size) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = RenameIntoPlace(dirFd, temp, name, existing);
  if (!ok) unlinkat(dirFd, temp.c_str(), 0);
  RemoveStaleTemporaries(dirFd, name);
  return ok;
}

bool ReadPicture(const std::u16string& picture, size_t maxBytes, std::vector<uint8_t>* bytes) {
  plat::FileHandle file = plat::CreateFile(picture.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ,
                                           plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL);
  if (file == plat::kInvalidFile) return false;
  const int64_t size = plat::FileSize(file);
  bool ok = size >= 0 && static_cast<uint64_t>(size) <= maxBytes;
  if (ok) {
    bytes->assign(static_cast<size_t>(size), 0);
    uint32_t read = 0;
    ok = plat::ReadFile(file, bytes->data(), static_cast<uint32_t>(bytes->size()), &read) && read == bytes->size();
  }
  plat::CloseFile(file);
  return ok;
}

}  // namespace

plat::FindFolder ListedFolderIdentity(const std::u16string& folder) {
  const LibraryState& lib = Library();
  auto it = lib.FolderIdentities.find(std::u16string_view(folder));
  return it == lib.FolderIdentities.end() ? plat::FindFolder{} : it->second;
}

namespace {

bool WriteInFolder(const std::u16string& folder, const plat::FindFolder& listed, const char16_t* name,
                   const uint8_t* bytes, size_t size, ExistingFile existing, bool* unwritable) {
  std::u16string path;
  if (!JoinPath(folder, name, &path)) return false;
  // The file system finds a Folder.JPG (or a link of that name) under folder.jpg.
  if (existing == ExistingFile::Keep && plat::GetFileAttributes(path.c_str()) != plat::kInvalidAttributes) return false;
  const int dirFd = OpenListedFolder(folder, listed);
  if (dirFd < 0) return false;
  const bool ok = WriteInOpenFolder(dirFd, plat::ToUtf8(name), bytes, size, existing, unwritable);
  close(dirFd);
  return ok;
}

// The cache place's folder of a music folder, made when missing (private to the user).
bool MakePlaceFolder(const std::u16string& place) {
  const std::string host = plat::DeviceToHost(place.c_str());
  std::string problem;
  return !host.empty() && plat::MakeFolders(host, &problem);
}

}  // namespace

bool WriteFolderFile(const std::u16string& folder, const plat::FindFolder& listed, const char16_t* name,
                     const uint8_t* bytes, size_t size, ExistingFile existing) {
  const std::u16string place = CachePlaceFolder(folder);
  bool unwritable = false;
  if (place.empty() || !CachePlaceAlways()) {
    if (WriteInFolder(folder, listed, name, bytes, size, existing, &unwritable)) return true;
    // Only a folder that refuses the write sends it to the cache place (not a
    // file that is there already, nor a folder swapped since its listing).
    if (place.empty() || !unwritable) return false;
  }
  // The cache place is the program's own: its folders are not the scan's.
  return MakePlaceFolder(place) && WriteInFolder(place, {}, name, bytes, size, existing, &unwritable);
}

bool CopyPictureToFolder(const std::u16string& picture, const std::u16string& folder,
                         const plat::FindFolder& listed, const char16_t* name, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  return ReadPicture(picture, maxBytes, &bytes) &&
         WriteFolderFile(folder, listed, name, bytes.data(), bytes.size(), ExistingFile::Keep);
}
