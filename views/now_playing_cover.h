// The now-playing cover: the picture the library finds for the playing track's
// folder, decoded into the cover, the small cover and the reflection, placed on
// the screen and published as "CurrentAlbum".
#pragma once
#include <string>

// The now-playing cover of a folder: CoverImage, SmallCoverImage and
// CoverReflectionImage, CoverPresent, the cover's place, and "CurrentAlbum".
// Returns the small cover's decode result (false on failure).
bool LoadFolderCover(const std::u16string& folder);
// LoadFolderCover of the track's folder.
bool LoadTrackCover(const std::u16string& track);
