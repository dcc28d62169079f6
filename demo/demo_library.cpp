/*
 * Works out the library's folder from the environment, tells by a stamp file whether it is filled,
 * and has DemoGenerate build it under a temporary name beside the target. DemoMakeLibrary asks
 * DemoLibraryPresent twice: before generating, to skip the work, and after a failed rename, to
 * accept a library that another process put there. DemoLongestRelativePath reads the catalog
 * alone, so a caller can check path limits before a single file is written.
 */
#include "demo/demo_library.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "demo/demo_catalog.h"
#include "demo/demo_generate.h"
#include "platform/text.h"

namespace fs = std::filesystem;

std::string DemoDefaultFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return std::string(data) + "/orvane/demo";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/share/orvane/demo";
  return std::string();
}

bool DemoLibraryPresent(const std::string& folder) {
  std::error_code ignored;
  // Without the empty check, the stamp would be looked for in the working directory.
  return !folder.empty() && fs::is_regular_file(fs::path(folder) / kDemoStampName, ignored);
}

bool DemoMakeLibrary(const std::string& folder, bool regenerate, std::FILE* messages, bool* made) {
  *made = false;
  if (folder.empty()) return false;
  const bool present = DemoLibraryPresent(folder);
  if (present && !regenerate) return true;
  const fs::path target(folder);
  std::error_code failure;
  // The stamp alone identifies a demo library, so regenerate does not override this refusal.
  if (!present && fs::exists(target, failure) && (!fs::is_directory(target, failure) || !fs::is_empty(target, failure))) {
    if (messages) std::fprintf(messages, "orvane: %s is in the way of the demo library; left alone\n", folder.c_str());
    return false;
  }
  fs::path building = target;
  // The process id keeps two simultaneous starts apart, and a sibling name suits the rename below,
  // which cannot cross file systems.
  building += ".new-" + std::to_string(getpid());
  fs::remove_all(building, failure);
  if (messages) std::fprintf(messages, "orvane: making the demo library in %s\n", folder.c_str());
  DemoGenerateReport report;
  std::string error;
  if (!DemoGenerate(building.string(), messages, &report, &error)) {
    fs::remove_all(building, failure);
    if (messages) std::fprintf(messages, "orvane: the demo library was not made: %s\n", error.c_str());
    return false;
  }
  // The old library (or an empty folder) makes way for the new one.
  fs::remove_all(target, failure);
  // A directory cannot be renamed onto one that still has entries, hence the removal first.
  fs::rename(building, target, failure);
  if (failure) {
    fs::remove_all(building, failure);
    // Another start may have put its own in place meanwhile.
    if (DemoLibraryPresent(folder)) return true;
    if (messages) std::fprintf(messages, "orvane: the demo library could not be moved to %s\n", folder.c_str());
    return false;
  }
  *made = true;
  if (messages)
    std::fprintf(messages, "orvane: the demo library is ready: %d albums, %d tracks, %d pictures in %.1f s\n",
                 report.albums, report.tracks, report.pictures, report.seconds);
  return true;
}

size_t DemoLongestRelativePath() {
  size_t longest = 0;
  const std::span<const DemoAlbum> albums = DemoAlbums();
  for (size_t i = 0; i < albums.size(); ++i) {
    // Counts the separator before the folder; a folder of 10 units and a name of 12 give 1 + 10 +
    // 1 + 12 = 24.
    const size_t folder = 1 + plat::FromUtf8(albums[i].folder).size();
    // The largest of the file names in the folder, the player's own cache files included.
    size_t name = std::max(DemoAlbumArtName(i, true).size(), std::string("orvane1.tag").size());
    for (const DemoTrack& track : albums[i].tracks) name = std::max(name, plat::FromUtf8(DemoTrackFileName(track)).size());
    longest = std::max(longest, folder + 1 + name);
  }
  return longest;
}
