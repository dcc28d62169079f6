// Music file names and the pieces of a device path.
#include "library/music_formats.h"
#include "library/scan.h"
#include "platform/files.h"

bool IsMusicFile(const char16_t* name) { return MusicFormatOfName(name, MoreMusicFormatsOn()) != MusicFormat::None; }

// A backslash at position 0, or none at all, gives the root: "\Music\a.mp3" yields "\Music",
// "\a.mp3" yields "\".
std::u16string ParentFolder(const std::u16string& path) {
  size_t cut = path.rfind(u'\\');
  if (cut == std::u16string::npos || cut == 0) return u"\\";
  return path.substr(0, cut);
}

std::u16string LastComponent(const std::u16string& path) {
  size_t cut = path.rfind(u'\\');
  if (cut == std::u16string::npos) return path;
  return path.substr(cut + 1);
}

bool JoinPath(const std::u16string& folder, const char16_t* name, std::u16string* out) {
  // Built apart and moved out last, so out may be the same string as folder.
  std::u16string joined;
  // A one-unit folder is taken as the root, whose backslash already separates.
  if (folder.size() == 1) {
    joined = folder;
  } else {
    joined = folder;
    joined.push_back(u'\\');
  }
  joined.append(name);
  if (joined.size() >= plat::kMaxPath) return false;
  *out = std::move(joined);
  return true;
}
