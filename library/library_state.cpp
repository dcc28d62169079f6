// The library's process-wide lists.
#include "library/scan.h"

#include "platform/text.h"

TrackList::~TrackList() { EmptyTrackList(*this); }

void AppendTrack(TrackList& list, TrackEntry entry) {
  TrackNode* node = list.nodes.Make(TrackNode{std::move(entry), list.tail, nullptr});
  if (list.tail) list.tail->next = node;
  else list.head = node;
  list.tail = node;
  ++list.count;
}

void EmptyTrackList(TrackList& list) {
  list.nodes.Clear();
  list.head = list.tail = nullptr;
  list.count = 0;
}

// Never destroyed: at exit the lists of a large library (two nodes and two paths a
// track) would be freed one by one only for the process to end; the tests empty
// them with ResetLibraryState.
LibraryState& Library() {
  static LibraryState* state = new LibraryState;
  return *state;
}

bool LibraryHoldsTrack(const std::u16string& path) {
  for (const PathNode* n = Library().LibraryTrackList.head; n; n = n->next) {
    if (n->path.EqualsNoCase(path)) return true;
  }
  return false;
}

void ResetLibraryState() {
  LibraryState& s = Library();
  EmptyPathList(s.MusicFolderList);
  s.FolderIdentities.clear();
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
