// A scratch device root for the library fuzz targets: each input becomes the
// file "\in.mp3" there.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"

// The folder is made on the first call; an empty result means it could not be made.
inline const std::string& FuzzRoot() {
  static std::string root = [] {
    char pattern[] = "/tmp/orvane-fuzz-library-XXXXXX";
    const char* made = mkdtemp(pattern);
    static std::string folder = made ? made : "";
    plat::FilesSetDeviceRoot(folder);
    // Registered after the folder string is built, so it runs before that string is destroyed. The
    // files go first because rmdir removes only an empty folder.
    std::atexit([] {
      if (folder.empty()) return;
      unlink((folder + "/in.mp3").c_str());
      unlink((folder + "/picture.out").c_str());
      rmdir(folder.c_str());
    });
    return folder;
  }();
  return root;
}

// Writes the input as the file name in the scratch root.
inline bool WriteFuzzFileNamed(const std::string& name, const uint8_t* data, size_t size) {
  if (FuzzRoot().empty()) return false;
  const std::string path = FuzzRoot() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  std::fclose(f);
  return ok;
}

inline bool WriteFuzzFile(const uint8_t* data, size_t size) { return WriteFuzzFileNamed("in.mp3", data, size); }
