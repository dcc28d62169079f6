// The index of case-folded names of a host folder, for device paths whose spelling
// does not exist (the phone's file system ignores case, the host's does not): the
// cover search asks for folder.jpg and cover.jpg in every music folder, and a name
// given in other letter case must find its file. Reading a whole folder for every
// such question costs in proportion to its size; the index is read once and then
// answers each question with one status call of the folder.
//
// An index stays valid while the folder is the same (device and inode) and its
// modification and change times are the ones it was read at. A change made in the
// same time step as the reading would not show in those times, so an index read
// while the folder's times were younger than nameIndexSettleNs answers only the
// question it was read for; the next question reads the folder again.
//
// The indexes are shared by every thread (the cover-cache thread opens files too)
// and kept for a bounded number of folders and names, the least recently used
// given up first.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files_internal.h"
#include "platform/text.h"

namespace plat::detail {
namespace {

constexpr size_t kMaxIndexedFolders = 64;
constexpr size_t kMaxIndexedBytes = 32u << 20;  // names of all indexes together

struct IndexedName {
  uint64_t hash;  // of the case-folded UTF-16 name
  uint32_t offset, length;  // in names
};

struct FolderIndex {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  bool settled = false;  // the times were old enough to show any later change
  std::string names;     // the showable names, back to back
  std::vector<IndexedName> entries;  // by hash, then byte order of the name
  uint64_t lastUse = 0;
  size_t Bytes() const { return names.size() + entries.size() * sizeof(IndexedName); }
};

struct IndexCache {
  std::mutex lock;
  std::unordered_map<std::string, FolderIndex> folders;
  size_t bytes = 0;
  uint64_t clock = 0;
  size_t builds = 0;
};

IndexCache& Cache() {
  static IndexCache cache;
  return cache;
}

uint64_t FoldedHash(std::u16string_view text) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char16_t c : text) {
    h ^= FoldCase(c);
    h *= 1099511628211ull;
  }
  return h;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool StillValid(const FolderIndex& index, const struct stat& st) {
  return index.settled && index.device == st.st_dev && index.inode == st.st_ino &&
         SameTime(index.modified, st.st_mtim) && SameTime(index.changed, st.st_ctim);
}

int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Reads the folder into index; false when it cannot be opened (*isFolder then says
// whether it is there as a folder all the same, one that may not be read).
bool Build(const std::string& folder, FolderIndex* index, bool* isFolder) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *isFolder = errno != ENOENT && errno != ENOTDIR;
    return false;
  }
  *isFolder = true;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  index->device = st.st_dev;
  index->inode = st.st_ino;
  index->modified = st.st_mtim;
  index->changed = st.st_ctim;
  const int64_t youngest = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
  index->settled = Nanoseconds(now) - youngest >= Files().nameIndexSettleNs;
  index->names.clear();
  index->entries.clear();
  std::u16string wide;
  alignas(8) char buffer[32768];
  for (;;) {
    const ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    // Room for the whole batch at once (a small folder comes in one), so that the
    // index is not grown entry by entry and then cut down.
    size_t count = 0, bytes = 0;
    for (ssize_t at = 0; at < n; ++count) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      bytes += std::strlen(entry->d_name);
    }
    index->entries.reserve(index->entries.size() + count);
    index->names.reserve(index->names.size() + bytes);
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name);
      if (!ShowableName(name, &wide)) continue;
      index->entries.push_back({FoldedHash(wide), uint32_t(index->names.size()), uint32_t(name.size())});
      index->names.append(name);
    }
  }
  close(fd);
  const std::string& names = index->names;
  std::sort(index->entries.begin(), index->entries.end(), [&](const IndexedName& a, const IndexedName& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    return std::string_view(names).substr(a.offset, a.length) < std::string_view(names).substr(b.offset, b.length);
  });
  index->names.shrink_to_fit();
  index->entries.shrink_to_fit();
  return true;
}

std::string Lookup(const FolderIndex& index, std::u16string_view component, std::string_view spelled) {
  const uint64_t hash = FoldedHash(component);
  auto first = std::lower_bound(index.entries.begin(), index.entries.end(), hash,
                                [](const IndexedName& e, uint64_t h) { return e.hash < h; });
  std::string_view answer;
  bool found = false;
  for (auto it = first; it != index.entries.end() && it->hash == hash; ++it) {
    const std::string_view name = std::string_view(index.names).substr(it->offset, it->length);
    if (!spelled.empty() && name == spelled) return std::string(name);
    if (!found && EqualsNoCase(FromUtf8(name), component)) {
      answer = name;
      found = true;
      if (spelled.empty()) break;
    }
  }
  return std::string(answer);
}

void Evict(IndexCache& cache, const FolderIndex* keep) {
  while (cache.folders.size() > kMaxIndexedFolders || cache.bytes > kMaxIndexedBytes) {
    auto oldest = cache.folders.end();
    for (auto it = cache.folders.begin(); it != cache.folders.end(); ++it)
      if (&it->second != keep && (oldest == cache.folders.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    if (oldest == cache.folders.end()) return;
    cache.bytes -= oldest->second.Bytes();
    cache.folders.erase(oldest);
  }
}

}  // namespace

std::string FindNameNoCase(const std::string& folder, std::u16string_view component, const struct stat* folderStat,
                           std::string_view spelled, bool* isFolder) {
  bool there = false;
  if (!isFolder) isFolder = &there;
  *isFolder = false;
  IndexCache& cache = Cache();
  std::unique_lock<std::mutex> hold(cache.lock);
  auto found = cache.folders.find(folder);
  // The folder's status tells whether a kept index still holds; a folder without
  // one is read at once (the read fails for what is not a folder).
  struct stat st;
  if (!folderStat && found != cache.folders.end()) {
    hold.unlock();
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    folderStat = &st;
    hold.lock();
    found = cache.folders.find(folder);
  }
  if (folderStat) *isFolder = true;
  if (found == cache.folders.end() || !folderStat || !StillValid(found->second, *folderStat)) {
    FolderIndex fresh;
    if (!Build(folder, &fresh, isFolder)) return {};
    ++cache.builds;
    if (found != cache.folders.end()) {
      cache.bytes -= found->second.Bytes();
      found->second = std::move(fresh);
    } else {
      found = cache.folders.emplace(folder, std::move(fresh)).first;
    }
    cache.bytes += found->second.Bytes();
    found->second.lastUse = ++cache.clock;
    std::string answer = Lookup(found->second, component, spelled);
    Evict(cache, &found->second);
    return answer;
  }
  found->second.lastUse = ++cache.clock;
  return Lookup(found->second, component, spelled);
}

void ForgetNameIndexes() {
  IndexCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.folders.clear();
  cache.bytes = 0;
}

NameIndexCounts NameIndexStatistics() {
  IndexCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  return {cache.folders.size(), cache.builds};
}

}  // namespace plat::detail
