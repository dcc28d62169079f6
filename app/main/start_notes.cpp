/*
 * Prints to standard error and returns no result, so the run goes on whatever is found. The device
 * root is tested as a host path with stat, while the skin and the music folder are tested as
 * device paths through the platform's file layer, as the program itself will look for them. The
 * mounts, the registry and the log must therefore be in place before the call.
 */
#include "app/main/start_notes.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main/program_folder.h"
#include "app/main/work_folder.h"
#include "core/log.h"
#include "core/settings.h"
#include "gfx/skin_load.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/text.h"

namespace orvane_main {

namespace {

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// gives false.
bool IsFolder(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The invalid value is ruled out first because it marks a failure and is not a set of flags whose
// bits mean anything.
bool DeviceFolderExists(const char16_t* device) {
  const uint32_t a = plat::GetFileAttributes(device);
  return a != plat::kInvalidAttributes && (a & plat::FILE_ATTRIBUTE_DIRECTORY);
}

bool DeviceFileExists(const std::u16string& device) {
  const uint32_t a = plat::GetFileAttributes(device.c_str());
  return a != plat::kInvalidAttributes && !(a & plat::FILE_ATTRIBUTE_DIRECTORY);
}

// Counts distinct files and collects the absent ones in table order. With three entries of which
// two name the same file, pictures is 2: both absent gives the "no skin" line, one absent gives
// "lacks 1 of its 2".
void NoteSkin(const std::string& programDir) {
  char16_t folder[plat::kMaxPath] = {};
  std::vector<std::u16string> missing;
  int pictures = 0;
  const bool named = plat::GetProgramFolder(folder, plat::kMaxPath);
  const std::u16string gfx = JoinProgramPath(folder, u"gfx");
  for (int i = 0; i < SkinPictureCount; ++i) {
    const char16_t* file = SkinPictures[i].file;
    bool seen = false;  // a picture may serve two Surfaces
    for (int j = 0; j < i; ++j) seen = seen || plat::EqualsNoCase(SkinPictures[j].file, file);
    if (seen) continue;
    ++pictures;
    // Without a program folder there is nowhere to look, so each picture counts as missing.
    if (!named || !DeviceFileExists(JoinProgramPath(gfx, file))) missing.emplace_back(file);
  }
  if (missing.empty()) return;
  const std::string where = programDir + "/gfx";
  if (static_cast<int>(missing.size()) == pictures) {
    std::fprintf(stderr, "orvane: no skin: none of its %d pictures is in %s (the build makes them: target orvane_skin)\n",
                 pictures, where.c_str());
  } else {
    std::fprintf(stderr, "orvane: the skin in %s lacks %zu of its %d pictures (first %s)\n", where.c_str(),
                 missing.size(), pictures, plat::ToUtf8(missing.front()).c_str());
  }
}

void NoteMusicFolder() {
  // The library root the start-up will use: the stored LastFolder, else the default.
  char16_t folder[kSettingsPathChars] = {};
  // A stored but empty value is treated like an absent one.
  if (!plat::RegReadString(plat::HKEY_CURRENT_USER, kSettingsKey, u"LastFolder", folder, kSettingsPathChars) ||
      !folder[0])
    DefaultMusicRoot(folder);
  if (DeviceFolderExists(folder)) return;
  const std::string host = plat::DeviceToHost(folder);
  std::fprintf(stderr, "orvane: the music folder %s (the setting LastFolder, %s on this machine) does not exist\n",
               plat::ToUtf8(folder).c_str(), host.empty() ? "no folder" : host.c_str());
}

}  // namespace

void NoteStartupProblems(const std::string& deviceRoot, const plat::SystemFolders& folders, bool programFolderInRoot,
                         const std::string& workProblem) {
  const std::string& programDir = folders.programDir;
  if (!programFolderInRoot) {
    std::fprintf(stderr, "orvane: the program folder %s lies outside the device root %s; the program sees it as %s\n",
                 programDir.c_str(), deviceRoot.c_str(), plat::ToUtf8(kProgramFolderMount).c_str());
  }
  if (!IsFolder(deviceRoot)) std::fprintf(stderr, "orvane: the device root %s does not exist\n", deviceRoot.c_str());
  NoteSkin(programDir);
  NoteMusicFolder();
  const plat::FileHandle log = DiagnosticLog().Log;
  if (!log || log == plat::kInvalidFile) {
    // An empty workDir means the log belongs in the program folder.
    const std::string& logDir = folders.workDir.empty() ? programDir : folders.workDir;
    // WorkFolderFor returns "" when the state folder cannot be made, so its path is worked out
    // again here for the message.
    if (workProblem.empty())
      std::fprintf(stderr, "orvane: cannot open the log %s/orvane.log (the log is off)\n", logDir.c_str());
    else
      std::fprintf(stderr,
                   "orvane: cannot open the log: the program folder %s cannot be written and the state folder %s "
                   "%s (the log is off)\n",
                   programDir.c_str(), DefaultStateDir(folders.configDir).c_str(), workProblem.c_str());
  }
}

}  // namespace orvane_main
