// Album art: where a folder's cover is found (picture files that other software
// leaves in music folders, then the picture embedded in a track's tag), the
// picture of the now-playing cover, and the tag readers of the now-playing view and the album flow.
//
// Names are matched without regard to letter case, as the phone's file system
// does (Folder.JPG is folder.jpg). An embedded picture is written to a scratch
// file in the program folder and, the first time, copied into the music folder as
// folder.jpg; the copy never replaces a file of that name in any letter case and
// never writes through a symbolic link.
#pragma once
#include <cstddef>
#include <string>

#include "library/tags.h"
#include "platform/files.h"

struct AlbumEntry;
struct MediaProbe;

// True when the file opens for reading (shared read, existing only); logs "%s %d".
bool FileExists(const char16_t* path);
// The first match of folder\AlbumArt_*_Large.jpg, else of folder\AlbumArt_*_Small.jpg.
bool FindAlbumArtFile(const std::u16string& folder, std::u16string* path);
// The first of folder.jpg, cover.jpg, the Large and the Small AlbumArt picture that exists.
bool ScanFolderCovers(const std::u16string& folder, std::u16string* path);
// The largest picture copied into a music folder.
constexpr size_t kMaxCoverCopyBytes = 64u << 20;
// Copies an extracted picture to folder\folder.jpg unless a file of that name
// (in any letter case, a symbolic link included) is there, writing into the folder
// the scan listed (listed: its identity; see WriteFolderFile); false when nothing
// was copied. folder.jpg appears only whole.
bool CopyCoverToFolder(const std::u16string& picture, const std::u16string& folder, const plat::FindFolder& listed);

// The picture of a folder's now-playing cover (a cover file, or the scratch file
// of the embedded picture); the now-playing view decodes it.
std::u16string NowPlayingCoverPicture(const std::u16string& folder);

// The tags of the track the probe has open, for the now-playing view: with the
// embedded picture extracted (and copied to folder.jpg) unless a cover file is
// there; a title from the file name when the tag has none. True when the tag gave
// a title, an album or an artist. No probe: false.
bool ReadTrackInfo(MediaProbe* probe, const char16_t* track, TagInfo* info);
// The album and artist of the track into the album entry, with the embedded
// picture extracted into the scratch file (ReadAlbumInfo) or without it.
void ReadAlbumInfo(const char16_t* track, AlbumEntry& entry, const char16_t* scratch);
void ReadAlbumInfoNoPicture(const char16_t* track, AlbumEntry& entry);
