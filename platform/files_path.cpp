// Device paths on the host: "\" is the device root folder; each component is
// looked up with its exact spelling first and, when that does not exist, without
// regard to case (the phone's file system ignores case). A path that exists as
// spelled costs one status call; a name missing from a folder that exists, a
// question to the folder's name index (files_index.cpp): one more status call for
// a folder it knows, a reading of the folder for one it does not.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/text.h"

namespace plat {

namespace detail {

FilesState& Files() {
  static FilesState state;
  return state;
}

bool HostNameShowable(std::string_view name) {
  std::u16string wide;
  return ShowableName(name, &wide);
}

bool ShowableName(std::string_view name, std::u16string* wide) {
  if (name.empty() || name == "." || name == "..") return false;
  bool ascii = true;
  for (char c : name) {
    if (c == '\\') return false;
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  if (ascii) {
    wide->assign(name.begin(), name.end());
    return true;
  }
  *wide = FromUtf8(name);
  return ToUtf8(*wide) == name;
}

std::string JoinHost(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

bool MatchPattern(std::u16string_view pattern, std::u16string_view name) {
  // Iterative matcher with one back-tracking point for the last '*'.
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace detail

void FilesSetDeviceRoot(const std::string& hostFolder) {
  // Kept absolute and without "." or "..", so that host paths compare against it by
  // name and a later change of the working folder moves nothing.
  std::filesystem::path root(hostFolder.empty() ? "/" : hostFolder);
  if (root.is_relative()) {
    std::error_code error;
    std::filesystem::path working = std::filesystem::current_path(error);
    if (!error) root = working / root;
  }
  std::string normal = root.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  detail::Files().deviceRoot = normal.empty() ? "/" : normal;
  detail::ForgetNameIndexes();
}

const std::string& FilesDeviceRoot() { return detail::Files().deviceRoot; }

void FilesSetMount(const char16_t* devicePath, const std::string& hostFolder) {
  detail::FilesState& files = detail::Files();
  std::u16string device = devicePath ? devicePath : u"";
  while (device.size() > 1 && device.back() == u'\\') device.pop_back();
  std::string host = std::filesystem::path(hostFolder).lexically_normal().string();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::vector<detail::FilesState::Mount>& mounts = files.mounts;
  if (!devicePath) {
    mounts.clear();
    return;
  }
  mounts.erase(std::remove_if(mounts.begin(), mounts.end(),
                              [&device](const detail::FilesState::Mount& m) { return EqualsNoCase(m.device, device); }),
               mounts.end());
  if (device.size() < 2 || device[0] != u'\\' || device.size() >= kMaxPath || host.empty() || host[0] != '/') return;
  mounts.push_back({std::move(device), std::move(host)});
}

namespace detail {

bool SpellExactly(const char16_t* devicePath, ExactPath* out) {
  out->components.clear();
  if (!devicePath || devicePath[0] != u'\\') return false;
  const size_t length = TextLength(devicePath);
  if (length >= kMaxPath) return false;
  std::u16string_view path(devicePath, length);
  const FilesState& files = Files();
  std::string& host = out->host;
  host = files.deviceRoot;
  size_t pos = 1;
  // A mounted folder: its device path, then a backslash or the end.
  for (const FilesState::Mount& m : files.mounts) {
    const size_t mount = m.device.size();
    if (path.size() >= mount && EqualsNoCase(path.substr(0, mount), m.device) &&
        (path.size() == mount || path[mount] == u'\\')) {
      host = m.host;
      pos = mount + 1;
      break;
    }
  }
  out->base = host;
  while (pos <= path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string_view component = path.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty() || component == u".") continue;
    // ".." would climb out of the device root; '/' and NUL would change what the
    // host path names.
    if (component == u"..") return false;
    if (component.find(u'/') != std::u16string_view::npos || component.find(u'\0') != std::u16string_view::npos)
      return false;
    if (host.empty() || host.back() != '/') host.push_back('/');
    const size_t begin = host.size();
    host += ToUtf8(component);
    out->components.push_back({component, begin, host.size()});
  }
  return true;
}

std::string ResolveHost(const ExactPath& path, bool spelledMissing) {
  const std::vector<PathComponent>& parts = path.components;
  if (parts.empty()) return path.host;
  struct stat st;
  if (!spelledMissing && lstat(path.host.c_str(), &st) == 0) return path.host;
  // The folder exists as spelled: only the last name needs the folder's index. An
  // entry of exactly the last name (one that an open does not follow) is that name.
  const std::string& root = path.base;
  const std::string parent = parts.size() == 1 ? root : path.host.substr(0, parts[parts.size() - 2].end);
  const PathComponent& last = parts.back();
  const std::string_view spelled = std::string_view(path.host).substr(last.begin, last.end - last.begin);
  bool parentIsFolder = false;
  const std::string found = FindNameNoCase(parent, last.wide, nullptr, spelled, &parentIsFolder);
  if (parentIsFolder) return found.empty() ? path.host : JoinHost(parent, found);
  // Each component with its exact spelling first, else without regard to case.
  std::string host = root;
  for (const PathComponent& part : parts) {
    std::string candidate = JoinHost(host, std::string_view(path.host).substr(part.begin, part.end - part.begin));
    if (lstat(candidate.c_str(), &st) != 0) {
      const std::string found = FindNameNoCase(host, part.wide, nullptr);
      if (!found.empty()) candidate = JoinHost(host, found);
    }
    host = std::move(candidate);
  }
  return host;
}

}  // namespace detail

std::string DeviceToHost(const char16_t* devicePath) {
  thread_local detail::ExactPath path;
  if (!detail::SpellExactly(devicePath, &path)) return {};
  return detail::ResolveHost(path);
}

bool HostToDevice(const std::string& givenPath, std::u16string* devicePath) {
  const std::string& root = detail::Files().deviceRoot;
  // A relative host path is taken from the working folder; "." and ".." are
  // resolved by name so that the result stays a plain path under the root.
  std::filesystem::path absolute(givenPath);
  if (givenPath.empty()) return false;
  if (absolute.is_relative()) {
    std::error_code error;
    absolute = std::filesystem::current_path(error) / absolute;
    if (error) return false;
  }
  std::string hostPath = absolute.lexically_normal().string();
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
  std::string_view rest;
  std::u16string out;
  const detail::FilesState& files = detail::Files();
  const detail::FilesState::Mount* in = nullptr;
  for (const detail::FilesState::Mount& m : files.mounts) {
    const std::string& mount = m.host;
    if (mount == "/" || (hostPath.compare(0, mount.size(), mount) == 0 &&
                         (hostPath.size() == mount.size() || hostPath[mount.size()] == '/'))) {
      in = &m;
      break;
    }
  }
  if (in) {
    rest = std::string_view(hostPath).substr(in->host == "/" ? 0 : in->host.size());
    if (!rest.empty()) rest.remove_prefix(1);
    out = in->device;
  } else if (root == "/") {
    if (hostPath.empty() || hostPath[0] != '/') return false;
    rest = std::string_view(hostPath).substr(1);
  } else {
    if (hostPath.compare(0, root.size(), root) != 0) return false;
    rest = std::string_view(hostPath).substr(root.size());
    if (!rest.empty() && rest[0] != '/') return false;
    if (!rest.empty()) rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    size_t end = rest.find('/');
    std::string_view component = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (component.empty() || component == ".") continue;
    if (!detail::HostNameShowable(component)) return false;
    out.push_back(u'\\');
    out += FromUtf8(component);
  }
  if (out.empty()) out = u"\\";
  if (out.size() >= kMaxPath) return false;
  *devicePath = std::move(out);
  return true;
}

}  // namespace plat
