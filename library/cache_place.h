// Where the cache files (orvane1.tag, orvane2.tag) and the folder.jpg made from
// an embedded picture of a music folder are kept: in the music folder itself, as
// the phone did, or in the cache folder under the music folder's own path
// ("<cache>\Music\Album"). The cache folder is used for every folder when asked
// for (the setting CacheInCacheFolder or the --cache-in-cache-folder option), and
// always for a music folder that cannot be written (a read-only mount, another
// user's folder), so its covers and lists are still cached.
#pragma once
#include <string>

// The cache folder as a device path ("" : none, everything stays in the music
// folders) and whether every music folder uses it. Set at start-up, before the
// worker threads; read by any thread afterwards.
void SetCachePlace(const std::u16string& cacheFolder, bool always);
void SetCachePlaceAlways(bool always);
bool CachePlaceAlways();

// The folder of the cache place that stands for a music folder: the cache folder
// followed by the music folder's path; "" when there is no cache folder or the
// path would be too long.
std::u16string CachePlaceFolder(const std::u16string& musicFolder);
