/*
 * Decides whether the program should start on the demo library, and arranges it. Unless the
 * library is asked for, a stored music folder or music found in the default root ends the matter
 * early. Otherwise the library's host folder is turned into a device path and checked for length
 * before anything is generated. Only a library that was made or found finished is then handed
 * over, through the registry or the My Music folder.
 */
#include "demo/demo_start.h"

#include <string>
#include <string_view>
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

// The music file names of the scan: the phone's four extensions, and with the
// MoreMusicFormats setting the formats TagLib reads.
bool IsMusicName(const std::u16string& name) {
  std::u16string lower;
  // Only A to Z are folded, which is enough because the suffixes are plain ASCII: "Song.MP3" is
  // compared as "song.mp3".
  for (char16_t c : name) lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  auto endsWith = [&](std::u16string_view ext) {
    return lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
  };
  for (std::u16string_view ext : {u".mp3", u".mp2", u".wav", u".wma"})
    if (endsWith(ext)) return true;
  if (!AppSettings().MoreMusicFormats) return false;
  for (std::u16string_view ext : {u".flac", u".ogg", u".oga", u".opus", u".m4a", u".mp4"})
    if (endsWith(ext)) return true;
  return false;
}

std::u16string Join(const std::u16string& folder, const char16_t* name) {
  // The device root already ends in its separator, so "\" and "Music" give "\Music", while
  // "\Music" and "Pop" give "\Music\Pop".
  return (folder == u"\\" ? folder : folder + u"\\") + name;
}

// Looks through a folder's own entries before going down into its subfolders. The budget is shared
// by the whole recursion and counts every entry seen, so false means only that no music was met
// within the limits. At depth 0 a folder is still listed but not descended from: a depth of 2
// reaches two levels below the start.
bool Search(const std::u16string& folder, int depth, int* budget) {
  plat::FindData found;
  const plat::FindHandle find = plat::FindFirstFile(Join(folder, u"*").c_str(), &found);
  if (find == plat::kInvalidFind) return false;
  std::vector<std::u16string> subfolders;
  bool music = false;
  do {
    if (--*budget < 0) break;
    if (IsMusicName(found.name)) {
      music = true;
      break;
    }
    if (found.attributes & plat::FILE_ATTRIBUTE_DIRECTORY) subfolders.push_back(Join(folder, found.name));
  } while (plat::FindNextFile(find, &found));
  // Closed before the recursion, so nested folders never hold several find handles open at once.
  plat::FindClose(find);
  if (music) return true;
  if (depth <= 0) return false;
  for (const std::u16string& sub : subfolders)
    if (*budget >= 0 && Search(sub, depth - 1, budget)) return true;
  return false;
}

// The program starts on the library's folder.
void StartOn(const std::string& folder, const std::u16string& device) {
  plat::HKEY key;
  if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key) == plat::ERROR_SUCCESS) {
    // The size is in bytes and includes the terminator: a path of 10 characters is stored as 22
    // bytes.
    plat::RegSetValueEx(key, u"LastFolder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(device.c_str()),
                        static_cast<uint32_t>((device.size() + 1) * 2));
    plat::RegFlushKey(key);
    plat::RegCloseKey(key);
    return;
  }
  // The first start: the settings key is the program's to create (with its notices).
  plat::SystemFolders folders = plat::SystemGetFolders();
  // This takes the host path, unlike "LastFolder", which holds the device path.
  folders.musicDir = folder;
  plat::SystemSetFolders(folders);
}

}  // namespace

bool DemoMusicFolderConfigured() {
  char16_t folder[kSettingsPathChars];
  // The buffer is not initialised, so its first character may be looked at only after the read has
  // succeeded.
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
  // The sum must stay below the limit, because a path also needs its terminator; equality is
  // already refused. Checking here means a refused folder has had nothing written into it.
  if (device.size() + DemoLongestRelativePath() >= plat::kMaxPath) {
    if (messages) std::fprintf(messages, "orvane: no demo library: the device path of %s is too long\n", folder.c_str());
    return DemoStart::Failed;
  }
  bool made = false;
  if (!DemoMakeLibrary(folder, regenerate, messages, &made)) return DemoStart::Failed;
  // Comes after the library is complete, so a failed generation leaves the configured music folder
  // as it was.
  StartOn(folder, device);
  if (messages) std::fprintf(messages, "orvane: starting on the demo library %s\n", folder.c_str());
  return DemoStart::Ready;
}
