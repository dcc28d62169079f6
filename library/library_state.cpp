// The library's process-wide lists.
#include "library/scan.h"

TrackList::~TrackList() { EmptyTrackList(*this); }

void AppendTrack(TrackList& list, TrackEntry entry) {
  TrackNode* node = new TrackNode{std::move(entry), list.tail, nullptr};
  if (list.tail) list.tail->next = node;
  else list.head = node;
  list.tail = node;
  ++list.count;
}

void EmptyTrackList(TrackList& list) {
  TrackNode* node = list.head;
  while (node) {
    TrackNode* next = node->next;
    delete node;
    node = next;
  }
  list.head = list.tail = nullptr;
  list.count = 0;
}

LibraryState& Library() {
  static LibraryState state;
  return state;
}

void ResetLibraryState() {
  LibraryState& s = Library();
  EmptyPathList(s.MusicFolderList);
  s.MusicFolderCount = 0;
  EmptyPathList(s.LibraryTrackList);
  s.LibraryTrackCount = 0;
  EmptyTrackList(s.BrowseList);
  EmptyPathList(s.FolderTrackList);
  s.FolderTrackCount = 0;
  EmptyPathList(s.AlbumTrackList);
  s.AlbumTrackCount = 0;
  s.LibraryRoot = u"\\";
  s.BrowseFolder = u"\\";
  s.TrackIndex = -1;
}
