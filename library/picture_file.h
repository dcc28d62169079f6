// The file an extracted picture is written to: created or truncated, never
// through a symbolic link, and only as a regular file. A picture that cannot be
// written whole (a full disk) is removed again, and the thread remembers that its
// last extraction failed, so that no cache file says the folder was done.
#pragma once
#include <cstddef>
#include <cstdint>

#include <string>

struct PictureFile {
  int fd = -1;
  std::string host;
  bool failed = false;
};
bool OpenPictureFile(const char16_t* devicePath, PictureFile* file);
bool WritePictureFile(PictureFile* file, const uint8_t* bytes, size_t count);
void ClosePictureFile(PictureFile* file);
// Whether an extraction on this thread failed to write its picture since the last
// ClearPictureWriteFailure.
bool PictureWriteFailed();
void ClearPictureWriteFailure();
