// The file an extracted picture is written to: created or truncated, never
// through a symbolic link, and only as a regular file.
#pragma once
#include <cstddef>
#include <cstdint>

struct PictureFile {
  int fd = -1;
};
bool OpenPictureFile(const char16_t* devicePath, PictureFile* file);
bool WritePictureFile(PictureFile* file, const uint8_t* bytes, size_t count);
void ClosePictureFile(PictureFile* file);
