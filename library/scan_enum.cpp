// Questions answered by enumerating one folder.
#include "library/scan.h"
#include "platform/files.h"

namespace {

// folder + "\*", or "\*" for the root.
bool FolderPattern(const char16_t* folder, std::u16string* pattern) {
  std::u16string f(folder);
  return JoinPath(f, u"*", pattern);
}

}  // namespace

bool HasEntries(const char16_t* folder) {
  std::u16string pattern;
  if (!FolderPattern(folder, &pattern)) return false;
  plat::FindData data;
  plat::FindHandle find = plat::FindFirstFile(pattern.c_str(), &data);
  if (find == plat::kInvalidFind) return false;
  plat::FindClose(find);
  return true;
}
