// Music file names and the pieces of a device path.
#include "library/scan.h"
#include "platform/files.h"

bool IsMusicFile(const char16_t* name) {
  size_t n = 0;
  while (name[n]) ++n;
  // A shorter name would put ext before the start of the string; a bare ".mp3" is just long enough
  // and counts as music.
  if (n < 4) return false;
  const char16_t* ext = name + n - 4;
  if (ext[0] != u'.') return false;
  auto lower = [](char16_t c) -> char16_t { return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c; };
  char16_t a = lower(ext[1]), b = lower(ext[2]), c = lower(ext[3]);
  if (a == u'm' && b == u'p' && (c == u'3' || c == u'2')) return true;
  if (a == u'w' && b == u'm' && c == u'a') return true;
  if (a == u'w' && b == u'a' && c == u'v') return true;
  return false;
}

std::u16string ParentFolder(const std::u16string& path) {
  size_t cut = path.rfind(u'\\');
  // "\Music" has its only backslash at 0, so its parent is the root, which keeps the backslash.
  if (cut == std::u16string::npos || cut == 0) return u"\\";
  return path.substr(0, cut);
}

std::u16string LastComponent(const std::u16string& path) {
  size_t cut = path.rfind(u'\\');
  if (cut == std::u16string::npos) return path;
  return path.substr(cut + 1);
}

bool JoinPath(const std::u16string& folder, const char16_t* name, std::u16string* out) {
  std::u16string joined;
  // A one-character folder is taken as the root, which already ends in the separator: "\" and
  // "a.mp3" give "\a.mp3".
  if (folder.size() == 1) {
    joined = folder;
  } else {
    joined = folder;
    joined.push_back(u'\\');
  }
  joined.append(name);
  // A path that is too long leaves out unchanged.
  if (joined.size() >= plat::kMaxPath) return false;
  *out = std::move(joined);
  return true;
}
