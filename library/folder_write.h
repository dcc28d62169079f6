// The one way the library writes into a music folder (folder.jpg from an embedded
// picture, the cache files orvane1.tag and orvane2.tag): the folder is opened as
// the scan listed it, and a folder that was replaced since (a link swapped in by
// someone who may write the music folder) is skipped; the file is written under a
// temporary name in the same folder, flushed, and renamed into place only when it
// is complete, so a kill or a full disk never leaves a torn file that would be
// believed; an existing file is never replaced (only a torn cache file of ours is,
// when the caller says so), and nothing is written through a link.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

// What the scan's listing learned of a music folder's host folder (device and
// inode); unknown for a folder the scan did not list.
plat::FindFolder ListedFolderIdentity(const std::u16string& folder);

enum class ExistingFile : uint8_t {
  Keep,     // a file of that name (in any letter case) is left alone: false
  Replace,  // a regular file of exactly that name is replaced (a torn cache file)
};

// Writes folder\name. listed: the folder's identity from its listing (unknown: the
// folder itself must not be a link). False, with nothing left behind, when the
// folder is not the one listed, the name exists (Keep), or the bytes cannot be
// written whole.
bool WriteFolderFile(const std::u16string& folder, const plat::FindFolder& listed, const char16_t* name,
                     const uint8_t* bytes, size_t size, ExistingFile existing);

// Copies the picture file at a device path into folder\name the same way (never
// replacing). False when the picture cannot be read or is larger than maxBytes.
bool CopyPictureToFolder(const std::u16string& picture, const std::u16string& folder,
                         const plat::FindFolder& listed, const char16_t* name, size_t maxBytes);
