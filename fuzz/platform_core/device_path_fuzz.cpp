// Host file names (any bytes but '/' and NUL, as another program or a copied
// card may leave them) through the device-path mapping, the case-folded name
// index, the enumeration and the opens: every host path a device path maps to
// lies inside the device root, every listed name maps back to a path that opens
// as the same entry, and nothing crashes.
// Input: up to 8 host names separated by 0x00 (a name starting with 0x01 is a
// folder), then 0x00 0x00, then device paths as UTF-16LE separated by U+0000.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

const std::string& Root() {
  static const std::string root = [] {
    char pattern[] = "/tmp/orvane-fuzz-paths-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return root;
}

bool Inside(const std::string& host) {
  const std::string& root = Root();
  if (host == root) return true;
  if (host.compare(0, root.size() + 1, root + "/") != 0) return false;
  // No component may climb out again.
  const std::string rest = "/" + host.substr(root.size() + 1) + "/";
  return rest.find("/../") == std::string::npos && rest.find("/./") == std::string::npos;
}

void Check(const std::u16string& path) {
  const std::string host = plat::DeviceToHost(path.c_str());
  if (!host.empty() && !Inside(host)) std::abort();
  plat::GetFileAttributes(path.c_str());
  plat::FileHandle file =
      plat::CreateFile(path.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING, 0);
  if (file != plat::kInvalidFile) plat::CloseFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = Root();
  plat::FilesSetDeviceRoot(root);
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(root, ignored)) std::filesystem::remove_all(entry, ignored);

  size_t at = 0;
  for (int names = 0; names < 8 && at < size;) {
    std::string name;
    while (at < size && data[at] != 0 && name.size() < 255) name.push_back(static_cast<char>(data[at++]));
    ++at;
    if (name.empty()) break;  // 0x00 0x00: the device paths follow
    ++names;
    const bool folder = name[0] == '\x01';
    if (folder) name.erase(0, 1);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) continue;
    const std::string host = root + "/" + name;
    if (folder) {
      mkdir(host.c_str(), 0700);
    } else {
      const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0) close(fd);
    }
  }

  // Every listed name maps back to a path inside the root that finds an entry.
  plat::FindData found;
  plat::FindHandle find = plat::FindFirstFile(u"\\*", &found);
  if (find != plat::kInvalidFind) {
    do {
      std::u16string path = u"\\";
      path += found.name;
      Check(path);
      if (plat::GetFileAttributes(path.c_str()) == plat::kInvalidAttributes) std::abort();
    } while (plat::FindNextFile(find, &found));
    plat::FindClose(find);
  }

  std::u16string path;
  for (; at + 1 < size; at += 2) {
    const char16_t c = static_cast<char16_t>(data[at] | data[at + 1] << 8);
    if (c != 0) {
      if (path.size() < 600) path.push_back(c);
      continue;
    }
    Check(path);
    plat::FindHandle listing = plat::FindFirstFile(path.c_str(), &found);
    if (listing != plat::kInvalidFind) {
      for (int n = 0; n < 64 && plat::FindNextFile(listing, &found); ++n) {
      }
      plat::FindClose(listing);
    }
    path.clear();
  }
  if (!path.empty()) Check(path);
  return 0;
}
