// Folder scan and track lists: which files are music, which folders are visited,
// and the process-wide path lists the views and the play queue consume.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/node_blocks.h"
#include "library/path_list.h"
#include "platform/files.h"

struct TrackEntry {
  SharedPath path;  // shared with the library's track list it was taken from
  uint8_t playCount = 0;
};

// A doubly linked list of TrackEntry, like PathList; its nodes live in blocks the
// list owns (the browse list and the play queue hold one node a track).
struct TrackNode {
  TrackEntry entry;
  TrackNode* prev = nullptr;
  TrackNode* next = nullptr;
};
struct TrackList {
  TrackNode* head = nullptr;
  TrackNode* tail = nullptr;
  int count = 0;
  NodeBlocks<TrackNode> nodes;
  TrackList() = default;
  TrackList(const TrackList&) = delete;
  TrackList& operator=(const TrackList&) = delete;
  ~TrackList();
};
void AppendTrack(TrackList& list, TrackEntry entry);
void EmptyTrackList(TrackList& list);

// The library's process-wide lists, owned by the window thread.
struct LibraryState {
  PathList MusicFolderList;
  int MusicFolderCount = 0;
  PathList LibraryTrackList;
  int LibraryTrackCount = 0;
  TrackList BrowseList;
  PathList FolderTrackList;
  int FolderTrackCount = 0;
  PathList AlbumTrackList;
  int AlbumTrackCount = 0;
  std::u16string LibraryRoot = u"\\";
  std::u16string BrowseFolder = u"\\";
  int TrackIndex = -1;
  // Each music folder's host folder as the scan's listing found it (by the path,
  // its letter case folded; the key is the folder list's own path), so that a
  // write into it can tell a folder replaced since.
  std::unordered_map<SharedPath, plat::FindFolder, FoldedPathHash, FoldedPathEqual> FolderIdentities;
};
LibraryState& Library();
void ResetLibraryState();
// Whether the library's track list holds path (letter case ignored).
bool LibraryHoldsTrack(const std::u16string& path);

// Name tests and path pieces.
bool IsMusicFile(const char16_t* name);
std::u16string ParentFolder(const std::u16string& path);
std::u16string LastComponent(const std::u16string& path);
// folder + "\" + name, or "\" + name for the root; false (out untouched) when the
// result would not fit in a device path (more than 259 characters).
bool JoinPath(const std::u16string& folder, const char16_t* name, std::u16string* out);

// Enumeration questions.
bool HasEntries(const char16_t* folder);
bool HasSubfolders(const char16_t* folder);

// Scans.
int ScanMusicFolders(const std::u16string& folder);
int ScanLibrary(const std::u16string& root);
int ListFolderTracks(const std::u16string& folder, PathList& list);
int ListSubfolders();
void BuildBrowseList();

// What LoadFolderTrackList computes for the track panel: the lowest scroll offset
// (0 when the list fits), the overscroll limits when it scrolls, the position text.
struct FolderPanelLayout {
  int lowestOffset = 0;
  bool scrolls = false;
  int overscrollDown = 0;
  int overscrollUp = 0;
  std::u16string countText;
};
// Lists and sorts the folder of the current track (the queue cursor's path) into
// FolderTrackList, finds the track's position (or the first with resetToFirst)
// and returns what the track panel and the count text need; the views apply it.
FolderPanelLayout LoadFolderTrackList(const std::u16string& currentPath, bool resetToFirst, int screenHeight,
                                      int rowHeight);
