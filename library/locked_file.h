// A file handle guarded by a recursive lock; every operation holds the lock for
// its own duration, and a caller may hold it across several.
#pragma once
#include <cstdint>
#include <mutex>

#include "platform/files.h"

constexpr int64_t kNoPosition = 0x7FFFFFFFFFFFFFFFLL;

struct LockedFile {
  plat::FileHandle handle = plat::kInvalidFile;
  std::recursive_mutex lock;
  uint32_t readCount = 0;  // reads since the file was opened (what a search costs)
};

bool LockedFileOpen(LockedFile& file, const char16_t* path);
void LockedFileClose(LockedFile& file);
bool LockedFileIsOpen(LockedFile& file);
// The new position, or kNoPosition (also on a closed file).
int64_t LockedFileSeek(LockedFile& file, int64_t distance, uint32_t origin);
// False on a closed file or a failed read; *read holds what arrived.
bool LockedFileRead(LockedFile& file, void* buffer, uint32_t count, uint32_t* read);
int64_t LockedFileSize(LockedFile& file);  // -1 on a closed file
