// Device paths on the host: "\" is the device root folder; each component is
// looked up with its exact spelling first and, when that does not exist, without
// regard to case (the phone's file system ignores case).
#include <dirent.h>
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
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('\\') != std::string_view::npos) return false;
  return ToUtf8(FromUtf8(name)) == name;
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

namespace {

// Finds the entry of a host folder whose name equals the component without regard
// to case; the first in byte order when several do. Empty when none.
std::string FindNoCase(const std::string& folder, std::u16string_view component) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::vector<std::string> hits;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!detail::HostNameShowable(name)) continue;
    if (EqualsNoCase(FromUtf8(name), component)) hits.emplace_back(name);
  }
  closedir(dir);
  if (hits.empty()) return {};
  return *std::min_element(hits.begin(), hits.end());
}

}  // namespace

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
}

const std::string& FilesDeviceRoot() { return detail::Files().deviceRoot; }

void FilesSetMount(const char16_t* devicePath, const std::string& hostFolder) {
  detail::FilesState& files = detail::Files();
  std::u16string device = devicePath ? devicePath : u"";
  while (device.size() > 1 && device.back() == u'\\') device.pop_back();
  std::string host = std::filesystem::path(hostFolder).lexically_normal().string();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  if (device.size() < 2 || device[0] != u'\\' || device.size() >= kMaxPath || host.empty() || host[0] != '/') {
    files.mountDevice.clear();
    files.mountHost.clear();
    return;
  }
  files.mountDevice = std::move(device);
  files.mountHost = std::move(host);
}

std::string DeviceToHost(const char16_t* devicePath) {
  if (!devicePath || devicePath[0] != u'\\') return {};
  const size_t length = TextLength(devicePath);
  if (length >= kMaxPath) return {};
  std::u16string_view path(devicePath, length);
  const detail::FilesState& files = detail::Files();
  std::string host = files.deviceRoot;
  size_t pos = 1;
  // The mounted folder: its device path, then a backslash or the end.
  const size_t mount = files.mountDevice.size();
  if (mount && path.size() >= mount && EqualsNoCase(path.substr(0, mount), files.mountDevice) &&
      (path.size() == mount || path[mount] == u'\\')) {
    host = files.mountHost;
    pos = mount + 1;
  }
  while (pos <= path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string_view component = path.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty() || component == u".") continue;
    // ".." would climb out of the device root; '/' and NUL would change what the
    // host path names.
    if (component == u"..") return {};
    if (component.find(u'/') != std::u16string_view::npos || component.find(u'\0') != std::u16string_view::npos)
      return {};
    std::string exact = ToUtf8(component);
    std::string candidate = detail::JoinHost(host, exact);
    struct stat st;
    if (lstat(candidate.c_str(), &st) != 0) {
      std::string found = FindNoCase(host, component);
      if (!found.empty()) candidate = detail::JoinHost(host, found);
    }
    host = std::move(candidate);
  }
  return host;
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
  const std::string& mount = files.mountHost;
  if (!mount.empty() && (mount == "/" || (hostPath.compare(0, mount.size(), mount) == 0 &&
                                          (hostPath.size() == mount.size() || hostPath[mount.size()] == '/')))) {
    rest = std::string_view(hostPath).substr(mount == "/" ? 0 : mount.size());
    if (!rest.empty()) rest.remove_prefix(1);
    out = files.mountDevice;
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
