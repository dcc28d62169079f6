#include "library/media_library_files.h"

#include <string>

#include "core/settings.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

const char16_t kDeviceLibrary[] = u"\\Application Data\\Microsoft\\Media Player\\XMEMediaLibrary.mlb";
const char16_t kDeviceBackup[] = u"\\Application Data\\Microsoft\\Media Player\\XMEMediaLibrary.bak";

// The storage folder's file names, found anew each time; the root folder adds no
// second backslash.
void StorageNames(std::u16string* library, std::u16string* backup) {
  char16_t folder[kSettingsPathChars] = {};
  DefaultMusicRoot(folder);
  std::u16string base(folder);
  if (base.size() == 1 && base[0] == u'\\') base.clear();
  *library = base + u"\\MSMETADATA\\XMEMediaLibrary.mlb";
  *backup = base + u"\\MSMETADATA\\XMEMediaLibrary.bak";
}

// Moves from to to when from opens for reading; logs whether it was there.
void MoveIfPresent(const char16_t* from, const char16_t* to) {
  plat::FileHandle file = plat::CreateFile(from, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                                           plat::FILE_ATTRIBUTE_NORMAL);
  const bool present = file != plat::kInvalidFile;
  if (present) {
    plat::CloseFile(file);
    plat::MoveFile(from, to);  // fails, and changes nothing, when the target exists
  }
  LogDebug(u"%s %d", from, present ? 1 : 0);
}

}  // namespace

void HideMediaLibrary() {
  MoveIfPresent(kDeviceLibrary, kDeviceBackup);
  std::u16string library, backup;
  StorageNames(&library, &backup);
  MoveIfPresent(library.c_str(), backup.c_str());
}

void RestoreMediaLibrary() {
  MoveIfPresent(kDeviceBackup, kDeviceLibrary);
  std::u16string library, backup;
  StorageNames(&library, &backup);
  MoveIfPresent(backup.c_str(), library.c_str());
}
