/*
 * Identifies a folder by stat's device and inode numbers; stat follows links, so a link yields its
 * target's identity.
 */
#include "library/folder_identity.h"

#include <sys/stat.h>

FolderIdentity HostFolderIdentity(const std::string& hostPath) {
  FolderIdentity id;
  struct stat st;
  if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) return id;
  id.device = uint64_t(st.st_dev);
  id.inode = uint64_t(st.st_ino);
  id.known = true;
  return id;
}
