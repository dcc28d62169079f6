// The library scan: music folders, the tracks of each, one folder's tracks and
// the folder view's entries.
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/folder_identity.h"
#include "core/log.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// Enumerates folder + "\*" (root "\*"), calling visit(FindData) for each entry.
template <typename Visit>
void ForEachEntry(const std::u16string& pattern, Visit visit) {
  plat::FindData data;
  plat::FindHandle find = plat::FindFirstFile(pattern.c_str(), &data);
  if (find == plat::kInvalidFind) return;
  do {
    visit(data);
  } while (plat::FindNextFile(find, &data));
  plat::FindClose(find);
}

inline bool IsVisibleFolder(uint32_t attributes) {
  return (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) && !(attributes & plat::FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace

bool HasSubfolders(const char16_t* folder) {
  std::u16string path(folder);
  if (plat::EqualsNoCase(path, u"\\windows")) return true;
  std::u16string pattern;
  if (!JoinPath(path, u"*", &pattern)) return false;
  LogDebug(u"check subfolder:%s|%s", path.c_str(), pattern.c_str());
  bool found = false;
  plat::FindData data;
  plat::FindHandle find = plat::FindFirstFile(pattern.c_str(), &data);
  if (find != plat::kInvalidFind) {
    do {
      if (IsVisibleFolder(data.attributes)) {
        found = true;
        break;
      }
    } while (plat::FindNextFile(find, &data));
    plat::FindClose(find);
  }
  LogDebug(u"%d", found ? 1 : 0);
  return found;
}

namespace {

// The music entries of each folder the walk lists, kept for the library scan's
// second step so that it does not enumerate those folders a second time.
using MusicNames = std::unordered_map<std::u16string, std::vector<std::u16string>>;

// Every host folder is walked once, however many links lead to it: a link back
// into the walk would go round for ever, and links that share their targets (a
// chain where each folder links twice to the next) would make the walk grow
// exponentially. The first path the walk reaches a folder by is the one listed.
struct Walk {
  MusicNames* names = nullptr;
  std::set<std::pair<uint64_t, uint64_t>> visited;  // device and inode of each folder walked

  // False when the folder was walked before (a folder whose identity cannot be
  // learned is walked: it cannot be a link the walk has seen).
  bool FirstVisit(const FolderIdentity& id) { return !id.known || visited.emplace(id.device, id.inode).second; }
};

std::string HostChild(const std::string& host, const char16_t* name) {
  if (host.empty()) return {};
  std::string child = host;
  if (child.back() != '/') child.push_back('/');
  child += plat::ToUtf8(name);
  return child;
}

int ScanFolders(const std::u16string& folder, const std::string& host, Walk& walk) {
  std::u16string pattern;
  if (!JoinPath(folder, u"*", &pattern)) return 0;
  LogDebug(u"ds:%s", pattern.c_str());
  int count = 0;
  bool found = false;
  std::vector<std::u16string>* music = nullptr;
  LibraryState& lib = Library();
  ForEachEntry(pattern, [&](const plat::FindData& data) {
    const bool isMusic = IsMusicFile(data.name);
    if (isMusic && music) music->emplace_back(data.name);
    if (!found && isMusic) {
      AppendPath(lib.MusicFolderList, folder);
      LogDebug(u"sf:%s", folder.c_str());
      ++count;
      found = true;
      if (walk.names) {
        music = &(*walk.names)[folder];
        music->emplace_back(data.name);
      }
      return;
    }
    if (IsVisibleFolder(data.attributes)) {
      std::u16string sub;
      if (!JoinPath(folder, data.name, &sub)) return;  // too long for a device path: skipped
      const std::string subHost = HostChild(host, data.name);
      if (!walk.FirstVisit(HostFolderIdentity(subHost))) return;
      LogDebug(u"s:%s", sub.c_str());
      count += ScanFolders(sub, subHost, walk);
    }
  });
  return count;
}

int ScanFrom(const std::u16string& root, MusicNames* names) {
  Walk walk;
  walk.names = names;
  const std::string host = plat::DeviceToHost(root.c_str());
  walk.FirstVisit(HostFolderIdentity(host));
  return ScanFolders(root, host, walk);
}

}  // namespace

int ScanMusicFolders(const std::u16string& folder) { return ScanFrom(folder, nullptr); }

int ScanLibrary(const std::u16string& root) {
  LibraryState& lib = Library();
  EmptyPathList(lib.LibraryTrackList);
  EmptyPathList(lib.MusicFolderList);
  MusicNames names;
  lib.MusicFolderCount = ScanFrom(root, &names);
  SortPathList(lib.MusicFolderList);
  int total = 0;
  PathList tracks;
  PathNode* folder = lib.MusicFolderList.head;
  for (int i = 0; i < lib.MusicFolderCount && folder; ++i, folder = folder->next) {
    EmptyPathList(tracks);
    std::u16string pattern;
    if (!JoinPath(folder->path, u"*", &pattern)) continue;
    LogDebug(u"search:%s", pattern.c_str());
    auto entries = names.find(folder->path);
    if (entries == names.end()) continue;
    for (const std::u16string& name : entries->second) {
      std::u16string path;
      if (!JoinPath(folder->path, name.c_str(), &path)) continue;
      LogDebug(u"mf:%s", path.c_str());
      AppendPath(tracks, std::move(path));
    }
    if (tracks.count > 0) {
      SortPathList(tracks);
      total += tracks.count;
      for (PathNode* node = tracks.head; node; node = node->next) AppendPath(lib.LibraryTrackList, std::move(node->path));
    }
  }
  return total;
}

int ListFolderTracks(const std::u16string& folder, PathList& list) {
  std::u16string pattern;
  if (!JoinPath(folder, u"*", &pattern)) return 0;
  int count = 0;
  ForEachEntry(pattern, [&](const plat::FindData& data) {
    if (!IsMusicFile(data.name)) return;
    std::u16string path;
    if (!JoinPath(folder, data.name, &path)) return;
    AppendPath(list, std::move(path));
    ++count;
  });
  return count;
}

int ListSubfolders() {
  LibraryState& lib = Library();
  EmptyPathList(lib.MusicFolderList);
  int count = 0;
  std::u16string pattern;
  if (JoinPath(lib.BrowseFolder, u"*", &pattern)) {
    ForEachEntry(pattern, [&](const plat::FindData& data) {
      if (!IsVisibleFolder(data.attributes)) return;
      std::u16string entry = u"\\";
      entry += data.name;
      AppendPath(lib.MusicFolderList, std::move(entry));
      ++count;
    });
  }
  SortPathList(lib.MusicFolderList);
  InsertPathFront(lib.MusicFolderList, lib.BrowseFolder);
  return count + 1;
}
