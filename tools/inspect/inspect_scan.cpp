// orvane-inspect scan DIR: the library scan of a folder, its music folders in
// order and then every track in library order. DIR is a host path; without
// --device-root the device root is "/" and DIR is its own device path.

#include <string>

#include "library/scan.h"
#include "platform/files.h"
#include "tools/inspect/inspect.h"

namespace {

int RunScan(const InspectArgs& args) {
  if (args.positional.size() != 1) {
    return InspectError("usage: scan DIR", 2);
  }
  std::u16string folder;
  if (!InspectInputFolder(args.positional[0], &folder)) return 1;
  ResetLibraryState();
  LibraryState& lib = Library();
  lib.LibraryTrackCount = ScanLibrary(folder);
  for (PathNode* n = lib.MusicFolderList.head; n; n = n->next) JsonLine().Add("kind", "folder").Add("path", n->path).Print();
  for (PathNode* n = lib.LibraryTrackList.head; n; n = n->next) JsonLine().Add("kind", "track").Add("path", n->path).Print();
  ResetLibraryState();
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("scan", "", "DIR  (host path; device root \"/\" unless --device-root DIR)", RunScan);
