// Directory enumeration over a wildcard pattern. Host names that cannot be shown
// as a device path are left out, so every entry a scan lists can be opened again
// by the path it was listed under: names that are not valid UTF-8, names with a
// backslash, and names whose device path (folder, "\", name) would be longer than
// 259 characters. Broken symlinks are left out too (they cannot be opened), and so
// are FIFOs, devices and sockets (the file service opens regular files only). The
// entries come in byte order of their host names.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/text.h"

namespace plat {

struct FindObject {
  std::vector<FindData> entries;
  size_t next = 0;
};

const FindHandle kInvalidFind = reinterpret_cast<FindHandle>(~static_cast<uintptr_t>(0));

FindHandle FindFirstFile(const char16_t* pattern, FindData* data) {
  if (!pattern || !data) return kInvalidFind;
  const size_t length = TextLength(pattern);
  if (length == 0 || length >= kMaxPath || pattern[0] != u'\\') return kInvalidFind;
  std::u16string_view full(pattern, length);
  const size_t slash = full.rfind(u'\\');
  std::u16string folder(full.substr(0, slash));  // "" for the root
  std::u16string_view mask = full.substr(slash + 1);
  if (mask.empty()) return kInvalidFind;
  if (mask == u"*.*") mask = u"*";  // as on the phone: every name, with or without a dot
  std::string host = DeviceToHost(folder.empty() ? u"\\" : folder.c_str());
  if (host.empty()) return kInvalidFind;
  DIR* dir = opendir(host.c_str());
  if (!dir) return kInvalidFind;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (detail::HostNameShowable(name)) names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  auto* find = new FindObject;
  for (const std::string& name : names) {
    std::u16string wide = FromUtf8(name);
    if (folder.size() + 1 + wide.size() >= kMaxPath) continue;
    if (!detail::MatchPattern(mask, wide)) continue;
    struct stat st;
    if (stat(detail::JoinHost(host, name).c_str(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    FindData found{};
    if (S_ISDIR(st.st_mode)) found.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (name[0] == '.') found.attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!found.attributes) found.attributes = FILE_ATTRIBUTE_NORMAL;
    found.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    CopyText(found.name, kMaxPath, wide);
    find->entries.push_back(found);
  }
  if (find->entries.empty()) {
    delete find;
    return kInvalidFind;
  }
  *data = find->entries[0];
  find->next = 1;
  return find;
}

bool FindNextFile(FindHandle find, FindData* data) {
  if (!find || find == kInvalidFind || !data) return false;
  if (find->next >= find->entries.size()) return false;
  *data = find->entries[find->next++];
  return true;
}

bool FindClose(FindHandle find) {
  if (!find || find == kInvalidFind) return false;
  delete find;
  return true;
}

}  // namespace plat
