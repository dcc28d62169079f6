/*
 * Holds one process-wide sysfs root, stored without trailing slashes, and builds the readers'
 * paths on it.
 */
#include "platform/sysfs.h"

namespace plat {

namespace {
std::string& Root() {
  static std::string* root = new std::string(kDefaultSysfsRoot);
  return *root;
}
}  // namespace

void SetSysfsRoot(const std::string& root) {
  std::string r = root.empty() ? kDefaultSysfsRoot : root;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  Root() = r;
}

const std::string& SysfsRoot() { return Root(); }

std::string SysfsPath(const std::string& relative) {
  // The root "/" already ends in the separator, so "class" gives "/class", not "//class".
  return Root() == "/" ? "/" + relative : Root() + "/" + relative;
}

}  // namespace plat
