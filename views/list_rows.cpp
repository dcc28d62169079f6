// The row cache over the library's browse list.
#include "gfx/program_screen.h"
#include "gfx/text_rows.h"
#include "library/scan.h"
#include "views/list_screen.h"

namespace {

const void* NextTrack(const void* node) { return static_cast<const TrackNode*>(node)->next; }
const void* PrevTrack(const void* node) { return static_cast<const TrackNode*>(node)->prev; }
// The row shows the text after the last backslash: the stored name (or the whole
// path of a track stored whole) is enough. The text lives until the next row's is
// asked for (a row's text is rendered before the next one is taken).
const char16_t* TrackPath(const void* node) {
  thread_local std::u16string text;
  text = static_cast<const TrackNode*>(node)->entry.path.TailText();
  return text.c_str();
}

}  // namespace

// The source keeps a raw pointer to the list's head, so this must run again after nodes are freed
// or replaced, with LibraryTrackCount already updated.
void InvalidateRowTextCacheForBrowseList() {
  const LibraryState& library = Library();
  RowSource rows;
  rows.first = library.BrowseList.head;
  rows.count = library.LibraryTrackCount;
  rows.next = NextTrack;
  rows.prev = PrevTrack;
  rows.path = TrackPath;
  InvalidateRowTextCache(rows, Screen().layout.ListCapacity);
}
