// Which host folder a scanned folder is. Folder links on the host can lead back
// into a folder the walk is already inside, or several of them to one folder; the
// scan uses this to walk every host folder once.
#pragma once
#include <cstdint>
#include <string>

struct FolderIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known = false;
};

// The identity of the folder at a host path (known false when it cannot be asked).
FolderIdentity HostFolderIdentity(const std::string& hostPath);
inline bool SameFolder(const FolderIdentity& a, const FolderIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}
