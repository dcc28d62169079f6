/*
 * Runs each platform file call under the file's own lock and answers calls on a closed file with a
 * failure value. A handle of kInvalidFile is what marks the file as closed. The lock is recursive,
 * so a caller such as FindFirstFrame can hold it across several seeks and reads without blocking
 * itself.
 */
#include "library/locked_file.h"

bool LockedFileOpen(LockedFile& file, const char16_t* path) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  if (file.handle != plat::kInvalidFile) plat::CloseFile(file.handle);
  file.readCount = 0;
  // A failed open stores kInvalidFile, so the file counts as closed and the earlier one is not
  // reachable any more.
  file.handle = plat::CreateFile(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                                 plat::FILE_ATTRIBUTE_NORMAL);
  return file.handle != plat::kInvalidFile;
}

void LockedFileClose(LockedFile& file) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  if (file.handle != plat::kInvalidFile) plat::CloseFile(file.handle);
  file.handle = plat::kInvalidFile;
}

bool LockedFileIsOpen(LockedFile& file) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  return file.handle != plat::kInvalidFile;
}

int64_t LockedFileSeek(LockedFile& file, int64_t distance, uint32_t origin) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  if (file.handle == plat::kInvalidFile) return kNoPosition;
  int64_t position = plat::SeekFile(file.handle, distance, origin);
  return position < 0 ? kNoPosition : position;
}

bool LockedFileRead(LockedFile& file, void* buffer, uint32_t count, uint32_t* read) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  // Cleared before the first return, so a read on a closed file reports 0 bytes.
  if (read) *read = 0;
  if (file.handle == plat::kInvalidFile) return false;
  ++file.readCount;
  return plat::ReadFile(file.handle, buffer, count, read);
}

int64_t LockedFileSize(LockedFile& file) {
  std::lock_guard<std::recursive_mutex> hold(file.lock);
  if (file.handle == plat::kInvalidFile) return -1;
  return plat::FileSize(file.handle);
}
