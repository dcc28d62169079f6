/*
 * Decides whether the program should start on the demo library and, if so, gets it made and points
 * the program at it. DemoPrepareStart runs the checks in order of cost: the stored setting, a
 * bounded search of the default music folder, then the location and path length, and generation
 * last. Search walks folders recursively on one shared entry budget, so a huge tree cannot hold up
 * the start.
 */
#include "demo/demo_start.h"

#include <string>
#include <vector>

#include "core/settings.h"
#include "demo/demo_library.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr int kMusicSearchDepth = 8;
constexpr int kMusicSearchEntries = 20000;

bool IsMusicName(const std::u16string& name) {
  // The dot must be fourth from the end: in "a.mp3", of size 5, that is index 1. Longer extensions
  // such as "flac" fail here.
  if (name.size() < 4 || name[name.size() - 4] != u'.') return false;
  std::u16string ext;
  for (size_t i = name.size() - 3; i < name.size(); ++i) {
    const char16_t c = name[i];
    ext.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  }
  return ext == u"mp3" || ext == u"mp2" || ext == u"wav" || ext == u"wma";
}

std::u16string Join(const std::u16string& folder, const char16_t* name) {
  return (folder == u"\\" ? folder : folder + u"\\") + name;
}

// Looks through a folder's own entries before going into its subfolders, which are collected first
// so that the find handle is closed before the recursion. The budget pointer is shared by all
// levels.
bool Search(const std::u16string& folder, int depth, int* budget) {
  plat::FindData found;
  const plat::FindHandle find = plat::FindFirstFile(Join(folder, u"*").c_str(), &found);
  if (find == plat::kInvalidFind) return false;
  std::vector<std::u16string> subfolders;
  bool music = false;
  do {
    // With a budget of 1 the first entry is examined and the second takes the count to -1, which
    // also stops the remaining subfolders.
    if (--*budget < 0) break;
    if (IsMusicName(found.name)) {
      music = true;
      break;
    }
    if (found.attributes & plat::FILE_ATTRIBUTE_DIRECTORY) subfolders.push_back(Join(folder, found.name));
  } while (plat::FindNextFile(find, &found));
  plat::FindClose(find);
  if (music) return true;
  // At depth 0 the folder itself has been searched but nothing below it.
  if (depth <= 0) return false;
  for (const std::u16string& sub : subfolders)
    if (*budget >= 0 && Search(sub, depth - 1, budget)) return true;
  return false;
}

// The program starts on the library's folder.
void StartOn(const std::string& folder, const std::u16string& device) {
  plat::HKEY key;
  if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key) == plat::ERROR_SUCCESS) {
    // The size is in bytes and includes the terminating zero: six characters take (6 + 1) * 2 =
    // 14.
    plat::RegSetValueEx(key, u"LastFolder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(device.c_str()),
                        static_cast<uint32_t>((device.size() + 1) * 2));
    plat::RegFlushKey(key);
    plat::RegCloseKey(key);
    return;
  }
  // The first start: the settings key is the program's to create (with its notices).
  plat::SystemFolders folders = plat::SystemGetFolders();
  // This takes the host path, while LastFolder above holds the device path.
  folders.musicDir = folder;
  plat::SystemSetFolders(folders);
}

}  // namespace

bool DemoMusicFolderConfigured() {
  char16_t folder[kSettingsPathChars];
  return plat::RegReadString(plat::HKEY_CURRENT_USER, kSettingsKey, u"LastFolder", folder, kSettingsPathChars) &&
         folder[0] != 0;
}

bool DemoFolderHasMusic(const char16_t* deviceFolder, int maxDepth, int maxEntries) {
  if (!deviceFolder || !*deviceFolder) return false;
  int budget = maxEntries;
  return Search(deviceFolder, maxDepth, &budget);
}

DemoStart DemoPrepareStart(bool regenerate, std::FILE* messages) {
  if (!regenerate) {
    if (DemoMusicFolderConfigured()) return DemoStart::NotNeeded;
    // The folder the program's first start takes: the storage card, else the XDG music
    // folder (or the device root when that one is not under it).
    char16_t music[kSettingsPathChars];
    DefaultMusicRoot(music);
    if (DemoFolderHasMusic(music, kMusicSearchDepth, kMusicSearchEntries)) return DemoStart::NotNeeded;
  }
  const std::string folder = DemoDefaultFolder();
  if (folder.empty()) {
    if (messages) std::fprintf(messages, "orvane: no demo library: neither XDG_DATA_HOME nor HOME is set\n");
    return DemoStart::Failed;
  }
  std::u16string device;
  if (!plat::HostToDevice(folder, &device)) {
    if (messages)
      std::fprintf(messages, "orvane: no demo library: %s is not under the device root %s\n", folder.c_str(),
                   plat::FilesDeviceRoot().c_str());
    return DemoStart::Failed;
  }
  // Tested before generation, so a location whose longest file could not be opened costs no work.
  // A sum equal to the limit is refused too.
  if (device.size() + DemoLongestRelativePath() >= plat::kMaxPath) {
    if (messages) std::fprintf(messages, "orvane: no demo library: the device path of %s is too long\n", folder.c_str());
    return DemoStart::Failed;
  }
  bool made = false;
  if (!DemoMakeLibrary(folder, regenerate, messages, &made)) return DemoStart::Failed;
  StartOn(folder, device);
  if (messages) std::fprintf(messages, "orvane: starting on the demo library %s\n", folder.c_str());
  return DemoStart::Ready;
}
