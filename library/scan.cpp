// The library scan: music folders, the tracks of each, one folder's tracks and
// the folder view's entries.
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/log.h"
#include "library/music_formats.h"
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

// The tracks of each music folder the walk lists (full paths, in enumeration order),
// by the folder's node in MusicFolderList, kept for the library scan's second step
// so that it does not enumerate those folders a second time.
using FolderTracks = std::unordered_map<const PathNode*, PathList>;

// Every host folder is walked once, however many links lead to it: a link back
// into the walk would go round for ever, and links that share their targets (a
// chain where each folder links twice to the next) would make the walk grow
// exponentially. The first path the walk reaches a folder by is the one listed.
struct Walk {
  FolderTracks* tracks = nullptr;
  std::set<std::pair<uint64_t, uint64_t>> visited;  // device and inode of each folder walked

  // False when the folder was walked before (a folder whose identity cannot be
  // learned is walked: it cannot be a link the walk has seen).
  bool FirstVisit(const plat::FindFolder& id) { return !id.known || visited.emplace(id.device, id.inode).second; }
};

// The enumeration of folder + "\*" (root "\*"), opened before the folder is walked
// so that the folder's identity is known first.
struct Listing {
  std::u16string pattern;
  bool fits = false;  // the pattern fits in a device path
  plat::FindData data;
  plat::FindFolder folder;
  plat::FindHandle find = plat::kInvalidFind;

  explicit Listing(const std::u16string& path) {
    fits = JoinPath(path, u"*", &pattern);
    if (fits) find = plat::FindFirstFile(pattern.c_str(), &data, &folder);
  }
  ~Listing() {
    if (find != plat::kInvalidFind) plat::FindClose(find);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
};

// Appends the track folder + "\" + name (root "\" + name) kept as the folder's
// shared path and the name, when the whole path fits in a device path.
void AppendTrackIn(PathList& list, const std::u16string& folder, const SharedPath& shared, const char16_t* name) {
  const size_t n = plat::TextLength(name);
  if (folder.size() + (folder.size() == 1 ? 0 : 1) + n >= plat::kMaxPath) return;
  AppendPath(list, SharedPath(shared, std::u16string_view(name, n)));
}

int ScanFolders(const std::u16string& folder, Listing& listing, Walk& walk) {
  if (!listing.fits) return 0;
  LogDebug(u"ds:%s", listing.pattern.c_str());
  if (listing.find == plat::kInvalidFind) return 0;
  int count = 0;
  bool found = false;
  PathList* music = nullptr;
  LibraryState& lib = Library();
  do {
    const plat::FindData& data = listing.data;
    const bool isMusic = IsMusicEntry(folder, data.name);
    if (isMusic && music) AppendTrackIn(*music, folder, lib.MusicFolderList.tail->path, data.name);
    if (!found && isMusic) {
      AppendPath(lib.MusicFolderList, folder);
      if (listing.folder.known) lib.FolderIdentities[lib.MusicFolderList.tail->path] = listing.folder;
      LogDebug(u"sf:%s", folder.c_str());
      ++count;
      found = true;
      if (walk.tracks) {
        music = &(*walk.tracks)[lib.MusicFolderList.tail];
        AppendTrackIn(*music, folder, lib.MusicFolderList.tail->path, data.name);
      }
      continue;
    }
    if (IsVisibleFolder(data.attributes)) {
      std::u16string sub;
      if (!JoinPath(folder, data.name, &sub)) continue;  // too long for a device path: skipped
      Listing subListing(sub);
      if (!walk.FirstVisit(subListing.folder)) continue;
      LogDebug(u"s:%s", sub.c_str());
      count += ScanFolders(sub, subListing, walk);
    }
  } while (plat::FindNextFile(listing.find, &listing.data));
  return count;
}

int ScanFrom(const std::u16string& root, FolderTracks* tracks) {
  Walk walk;
  walk.tracks = tracks;
  Listing listing(root);
  walk.FirstVisit(listing.folder);
  return ScanFolders(root, listing, walk);
}

}  // namespace

int ScanMusicFolders(const std::u16string& folder) { return ScanFrom(folder, nullptr); }

int ScanLibrary(const std::u16string& root) {
  LibraryState& lib = Library();
  EmptyPathList(lib.LibraryTrackList);
  EmptyPathList(lib.MusicFolderList);
  lib.FolderIdentities.clear();
  FolderTracks tracks;
  lib.MusicFolderCount = ScanFrom(root, &tracks);
  SortPathList(lib.MusicFolderList);
  int total = 0;
  PathNode* folder = lib.MusicFolderList.head;
  for (int i = 0; i < lib.MusicFolderCount && folder; ++i, folder = folder->next) {
    std::u16string pattern;
    if (!JoinPath(folder->path, u"*", &pattern)) continue;
    LogDebug(u"search:%s", pattern.c_str());
    auto entries = tracks.find(folder);
    if (entries == tracks.end()) continue;
    PathList& list = entries->second;
    for (PathNode* node = list.head; node; node = node->next) LogDebug(u"mf:%s", node->path.str().c_str());
    if (list.count > 0) {
      SortPathList(list);
      total += list.count;
      MovePathList(lib.LibraryTrackList, list);
    }
  }
  return total;
}

int ListFolderTracks(const std::u16string& folder, PathList& list) {
  std::u16string pattern;
  if (!JoinPath(folder, u"*", &pattern)) return 0;
  const int before = list.count;
  const SharedPath shared(folder);
  ForEachEntry(pattern, [&](const plat::FindData& data) {
    if (IsMusicEntry(folder, data.name)) AppendTrackIn(list, folder, shared, data.name);
  });
  return list.count - before;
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
