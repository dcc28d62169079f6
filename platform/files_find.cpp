// Directory enumeration over a wildcard pattern. Host names that cannot be shown
// as a device path are left out, so every entry a scan lists can be opened again
// by the path it was listed under: names that are not valid UTF-8, names with a
// backslash, and names whose device path (folder, "\", name) would be longer than
// 259 characters. Broken symlinks are left out too (they cannot be opened), and so
// are FIFOs, devices and sockets (the file service opens regular files only). The
// entries come in byte order of their host names.
//
// The folder is read once with the entry types it gives; only links and entries of
// unknown type cost a status call (on the open folder). The entries are kept as one
// block of names and a small record each.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/text.h"

namespace plat {

namespace {

struct FoundEntry {
  uint32_t offset;  // in FindObject::names
  uint16_t length;  // code units
  uint16_t attributes;
};

// A host entry as read: its name in the block of names and its type.
struct RawEntry {
  uint32_t offset, length;
  unsigned char type;
};

// Opens the folder of a device path: as spelled first, else as DeviceToHost finds it.
int OpenFolder(const char16_t* devicePath) {
  thread_local detail::ExactPath path;
  if (!detail::SpellExactly(devicePath, &path)) return -1;
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
  int fd = open(path.host.c_str(), flags);
  if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) return fd;
  const std::string host = detail::ResolveHost(path, errno == ENOENT);
  return host == path.host ? -1 : open(host.c_str(), flags);
}

}  // namespace

struct FindObject {
  std::u16string names;
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

const FindHandle kInvalidFind = reinterpret_cast<FindHandle>(~static_cast<uintptr_t>(0));

namespace {

void Report(const FindObject& find, const FoundEntry& entry, FindData* data) {
  data->attributes = entry.attributes;
  std::copy(find.names.data() + entry.offset, find.names.data() + entry.offset + entry.length, data->name);
  data->name[entry.length] = 0;
}

}  // namespace

FindHandle FindFirstFile(const char16_t* pattern, FindData* data) { return FindFirstFile(pattern, data, nullptr); }

FindHandle FindFirstFile(const char16_t* pattern, FindData* data, FindFolder* folderOut) {
  if (folderOut) *folderOut = FindFolder{};
  if (!pattern || !data) return kInvalidFind;
  const size_t length = TextLength(pattern);
  if (length == 0 || length >= kMaxPath || pattern[0] != u'\\') return kInvalidFind;
  std::u16string_view full(pattern, length);
  const size_t slash = full.rfind(u'\\');
  std::u16string folder(full.substr(0, slash));  // "" for the root
  std::u16string_view mask = full.substr(slash + 1);
  if (mask.empty()) return kInvalidFind;
  if (mask == u"*.*") mask = u"*";  // as on the phone: every name, with or without a dot
  const bool everything = mask == u"*";
  const int fd = OpenFolder(folder.empty() ? u"\\" : folder.c_str());
  if (fd < 0) return kInvalidFind;
  if (folderOut) {
    struct stat st;
    if (fstat(fd, &st) == 0) *folderOut = FindFolder{uint64_t(st.st_dev), uint64_t(st.st_ino), true};
  }

  thread_local std::string raw;  // the host names, back to back
  thread_local std::vector<RawEntry> found;
  raw.clear();
  found.clear();
  alignas(8) char buffer[32768];
  for (;;) {
    const ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      found.push_back({uint32_t(raw.size()), uint32_t(name.size()), entry->d_type});
      raw.append(name);
    }
  }
  auto nameOf = [](const RawEntry& e) { return std::string_view(raw).substr(e.offset, e.length); };
  std::sort(found.begin(), found.end(), [&](const RawEntry& a, const RawEntry& b) { return nameOf(a) < nameOf(b); });

  auto* find = new FindObject;
  std::u16string wide;
  std::string name;
  for (const RawEntry& e : found) {
    if (!detail::ShowableName(nameOf(e), &wide)) continue;
    if (folder.size() + 1 + wide.size() >= kMaxPath) continue;
    if (!everything && !detail::MatchPattern(mask, wide)) continue;
    unsigned char type = e.type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      // Where the link leads (a broken one leads nowhere and is left out).
      name.assign(nameOf(e));
      struct stat st;
      if (fstatat(fd, name.c_str(), &st, 0) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type != DT_DIR && type != DT_REG) continue;
    uint16_t attributes = 0;
    if (type == DT_DIR) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (wide[0] == u'.') attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!attributes) attributes = FILE_ATTRIBUTE_NORMAL;
    find->entries.push_back({uint32_t(find->names.size()), uint16_t(wide.size()), attributes});
    find->names += wide;
  }
  close(fd);
  if (raw.capacity() > (1u << 20)) {  // a huge folder's buffers are not kept
    std::string().swap(raw);
    std::vector<RawEntry>().swap(found);
  }
  if (find->entries.empty()) {
    delete find;
    return kInvalidFind;
  }
  Report(*find, find->entries[0], data);
  find->next = 1;
  return find;
}

bool FindNextFile(FindHandle find, FindData* data) {
  if (!find || find == kInvalidFind || !data) return false;
  if (find->next >= find->entries.size()) return false;
  Report(*find, find->entries[find->next++], data);
  return true;
}

bool FindClose(FindHandle find) {
  if (!find || find == kInvalidFind) return false;
  delete find;
  return true;
}

}  // namespace plat
