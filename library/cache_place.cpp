// The cache place of the music folders' cache files.
#include "library/cache_place.h"

#include "platform/files.h"

namespace {

// Keeps one process-wide cache root and maps music folders to paths below it; both setters hold
// the flag false while the root is empty, so the root must be set first.
struct CachePlace {
  std::u16string folder;
  bool always = false;
};

CachePlace& Place() {
  static CachePlace* place = new CachePlace;
  return *place;
}

}  // namespace

void SetCachePlace(const std::u16string& cacheFolder, bool always) {
  Place().folder = cacheFolder;
  Place().always = always && !cacheFolder.empty();
}

void SetCachePlaceAlways(bool always) { Place().always = always && !Place().folder.empty(); }

bool CachePlaceAlways() { return Place().always; }

std::u16string CachePlaceFolder(const std::u16string& musicFolder) {
  const std::u16string& root = Place().folder;
  if (root.empty() || musicFolder.empty() || musicFolder[0] != u'\\') return u"";
  if (musicFolder == u"\\") return root;
  // A root of "\" is dropped to avoid a doubled separator; root "\Cache" and folder "\Music" give
  // "\Cache\Music".
  std::u16string place = (root == u"\\" ? u"" : root) + musicFolder;
  return place.size() < plat::kMaxPath ? place : u"";
}
