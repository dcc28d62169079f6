// orvane-inspect subfolders DIR: the folder view's entries for DIR (DIR itself
// first, then its visible subfolders in order) with whether each has subfolders
// of its own. Paths are printed whole (DIR joined with the entry's name). DIR is
// a host path; without --device-root the device root is "/" and DIR is its own
// device path.

#include <string>

#include "library/scan.h"
#include "platform/files.h"
#include "tools/inspect/inspect.h"

namespace {

int RunSubfolders(const InspectArgs& args) {
  if (args.positional.size() != 1) {
    return InspectError("usage: subfolders DIR", 2);
  }
  std::u16string folder;
  if (!InspectInputFolder(args.positional[0], &folder)) return 1;
  ResetLibraryState();
  LibraryState& lib = Library();
  lib.BrowseFolder = folder;
  ListSubfolders();
  bool first = true;
  for (PathNode* n = lib.MusicFolderList.head; n; n = n->next) {
    std::u16string path = n->path;
    if (!first && !JoinPath(folder, n->path.str().c_str() + 1, &path)) continue;
    first = false;
    JsonLine().Add("path", path).AddBool("has_subfolders", HasSubfolders(path.c_str())).Print();
  }
  ResetLibraryState();
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("subfolders", "",
                       "DIR  (host path; device root \"/\" unless --device-root DIR; prints whole device paths)",
                       RunSubfolders);
