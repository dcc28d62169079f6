// The album table of the album flow: one entry per music folder, loaded lazily
// either on the window thread (the albums around the centre) or by the
// cover-cache thread (all the others), and the loaders that fill an entry from
// the folder's cover files, its tags and its cache file "orvane1.tag".
//
// An entry is loaded by one thread at a time: each has a load lock, which the
// cover-cache thread holds for its whole load and the window thread waits for.
// Its state byte says who loaded it; the texts and the cover of an entry in
// state 0 belong to whoever holds the lock, and are handed over when the state
// becomes 1 or 2.
//
// A table is shared: the window thread owns the current one, and a caching pass
// keeps the table it walks alive until it ends, so replacing the table (a new
// library root) never frees entries under a pass that is still finishing.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/surface.h"
#include "library/path_list.h"
#include "platform/files.h"

// An album's texts keep at most kAlbumTextCapacity - 1 code units, as its cache
// file and the tags give them.
constexpr int kAlbumTextCapacity = 255;
constexpr int32_t kMinAlbumTableEntries = 6;

// AlbumLoadState.
enum : uint8_t {
  AlbumNotLoaded = 0,
  AlbumLoadedInBackground = 1,  // by the cover-cache thread, not yet shown
  AlbumLoadedOnWindow = 2,
};

struct AlbumTable;

struct AlbumEntry {
  // Loading fields.
  SharedPath path;      // the folder (shared with the folder list); set when the table is built
  std::u16string album;   // empty until loaded
  std::u16string artist;
  std::atomic<uint8_t> state{AlbumNotLoaded};
  SurfaceHandle cover;  // fitted into a FlowCoverSize square
  std::mutex loadLock;
  AlbumTable* table = nullptr;  // the table that holds the entry
  plat::FindFolder listed;      // the folder as the scan listed it (writes go only there)

  // The album flow's drawing fields (window thread only).
  SurfaceHandle projected;  // the cover as projected now (flat or turned) with its reflection
  int32_t x = 0, y = 0;   // screen position of projected
  uint8_t turnSteps = 0;  // turn steps of the last projection: 0 flat, 1 ... 4 turned

};

struct AlbumTable {
  std::unique_ptr<AlbumEntry[]> entries;
  int32_t entryCount = 0;                // max(6, AlbumCount + 1); entry 0 holds the default cover
  std::atomic<int32_t> AlbumCount{0};    // entries 1 ... AlbumCount are albums
  std::atomic<int32_t> FlowCentre{0};    // the centre album (written by the album flow)

  // Fixed when the table is built, the same for both threads' loads.
  int32_t coverSize = 0;                  // FlowCoverSize
  Display format;                         // the display's pixel format only (no buffers)
  std::u16string flowCoverFile;           // scratch picture of the window thread's loads
  std::u16string backgroundCoverFile;     // scratch picture of the cover-cache thread's loads
  bool fastPicture = true;                // FastAlbumPic

  AlbumEntry& operator[](int32_t i) { return entries[i]; }
};

// What the album flow's look gives a new table: the covers' size and the display
// whose pixel format they are decoded to, the two scratch pictures, and the cover
// of entry 0 (no album).
struct AlbumTableLook {
  int32_t coverSize = 0;
  const Display* display = nullptr;  // null: the format of a fresh Display
  std::u16string flowCoverFile;
  std::u16string backgroundCoverFile;
  const Surface* defaultCover = nullptr;  // null or empty: entry 0 has no cover
};

// The folders a table is made of, taken from a folder list when the table is
// asked for: each path (shared, not copied) with the folder's identity as the
// scan listed it. A table can then be made later, after the list was refilled.
struct AlbumFolder {
  SharedPath path;
  plat::FindFolder listed;
};
using AlbumFolders = std::vector<AlbumFolder>;
// The first albumCount folders of the list (fewer when the list is shorter).
AlbumFolders TakeAlbumFolders(const PathList& folders, int32_t albumCount);

// Window thread: a table for the folders (entries 1, 2, ...), all in state 0,
// entry 0's cover the default cover scaled to the cover size wide; with the
// look's display format, cover size and scratch files, and FastAlbumPic.
std::shared_ptr<AlbumTable> BuildAlbumTable(const AlbumFolders& folders, const AlbumTableLook& look);
// The same for the first albumCount folders of a list, taken now.
std::shared_ptr<AlbumTable> BuildAlbumTable(const PathList& folders, int32_t albumCount, const AlbumTableLook& look);
// Tables built since the process started (what a start that never needs the
// album flow leaves at 0).
int32_t AlbumTablesBuilt();

// The process-wide current table (empty until one is installed).
struct AlbumTableState {
  std::mutex lock;
  std::shared_ptr<AlbumTable> current;
};
AlbumTableState& AlbumTables();
// The current table for the window thread (null when none).
AlbumTable* AlbumFlowTable();
// A share of the current table for a thread that walks it.
std::shared_ptr<AlbumTable> ShareAlbumTable();
// Makes the table current. A running caching pass is asked to stop; the table it
// still walks stays alive until it lets go.
void InstallAlbumTable(std::shared_ptr<AlbumTable> table);
void ResetAlbumTableState();

// Sets an album text, cut to kAlbumTextCapacity - 1 code units.
void SetAlbumText(std::u16string& text, std::u16string_view value);

// The first directory entry of the folder (enumeration order) that is a music file name.
bool FirstMusicFile(const std::u16string& folder, std::u16string* name);

// Window thread: loads texts and cover of an entry (waiting while the cover-cache
// thread loads it), state 2.
void LoadAlbumEntry(AlbumEntry& entry);
// Cover-cache thread: loads texts and cover unless the window thread got there
// first, state 1. Gives the entry up when CoverCacheAbort is raised between its
// steps (the entry stays in state 0 then). True when it loaded the entry.
bool CacheAlbumEntry(AlbumEntry& entry);
