// A generated music library for the benchmarks: artists of 10 albums, albums of 10
// tracks and a folder.jpg, with names as long as a real library's
//   <root>/Artist 012/Album 04 - The Title of the Album/07 - The Name of Track 7.mp3
// The files are empty: the scan and the start-up read names only.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

inline std::string ArtistName(int a) {
  char name[32];
  std::snprintf(name, sizeof name, "Artist %03d", a);
  return name;
}
inline std::string AlbumName(int b) {
  char name[48];
  std::snprintf(name, sizeof name, "Album %02d - The Title of the Album", b);
  return name;
}
inline std::string TrackName(int t) {
  char name[48];
  std::snprintf(name, sizeof name, "%02d - The Name of Track %d.mp3", t + 1, t + 1);
  return name;
}

// Writes a tree of `tracks` music files (a multiple of 100) under host folder root.
inline void MakeMusicTree(const std::string& root, int tracks) {
  std::filesystem::create_directories(root);
  for (int a = 0; a < tracks / 100; ++a) {
    const std::string artist = root + "/" + ArtistName(a);
    mkdir(artist.c_str(), 0755);
    for (int b = 0; b < 10; ++b) {
      const std::string album = artist + "/" + AlbumName(b);
      mkdir(album.c_str(), 0755);
      for (int t = 0; t <= 10; ++t) {
        const std::string file = album + "/" + (t < 10 ? TrackName(t) : std::string("folder.jpg"));
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
      }
    }
  }
}

// A fresh folder under /tmp, removed by the destructor.
struct TempTree {
  std::string path;
  TempTree() {
    char pattern[] = "/tmp/orvane-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = made;
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace bench
