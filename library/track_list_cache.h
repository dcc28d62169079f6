// The track rows of a folder (position, title, length) for the now-playing track
// panel and the album flow's info panel: read from the folder's orvane2.tag, or
// the first time probed track by track and written there.
#pragma once
#include <string>
#include <vector>

#include "library/album_cache_files.h"
#include "library/path_list.h"

struct MediaProbe;

// The title a list row shows: the tag's title, else the one from the file name.
// Empty without a probe. title holds kTagTextCapacity characters.
void ReadListTitle(MediaProbe* probe, const char16_t* path, char16_t* title);
// "%d:%d", or "%d:0%d" below ten seconds; empty for 0. out holds 16 characters.
void FormatTrackTime(uint32_t seconds, char16_t* out);

// The rows of a folder without a cache file (ReadTrackListFile false): each of the
// first count tracks of list probed for its title and whole seconds, under the
// probe's lock, and the rows written to the folder's orvane2.tag when it can be
// (torn: the cache file there does not read back whole and is replaced).
std::vector<TrackListRow> ProbeTrackListRows(const std::u16string& folder, const PathList& list, int count,
                                             bool torn = false);

// The rows of the first count tracks of list, all in the folder of its first:
// from the folder's orvane2.tag when it holds them (logged "<cache file> 1"),
// else probed and written there ("<cache file> 0"). Empty for no tracks.
std::vector<TrackListRow> FolderTrackRows(const PathList& list, int count);
