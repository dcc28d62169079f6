/*
 * Keeps the program's settings in one shared object and mirrors them in a registry key. A table of
 * rows ties each value name to a field, a kind, a default and a write rule, and the defaults, the
 * loader and the first-run writer all walk that table. LoadSettings either fills a newly created
 * key with the defaults or reads the rows one by one, repairing what is absent. The Save functions
 * and WriteSettingDword each open the key, write and close it again, independent of the load.
 */
#include "core/settings.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/program_title.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr const char16_t* kLicenceTitle = kProgramTitle;
constexpr const char16_t* kLicenceText =
    u"Orvane is freeware. You may distribute it free of charge, but you may not sell it "
    u"or charge for it in any way, and all of its files must always be distributed together.";
constexpr const char16_t* kDisclaimerTitle = u"DISCLAIMER";
constexpr const char16_t* kDisclaimerText =
    u"Orvane is provided as is, without warranty of any kind. You use it at your own risk; "
    u"the author is not liable for any damage or loss of data it may cause.";

void WriteBytes(plat::HKEY key, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
  plat::RegSetValueEx(key, name, type, static_cast<const uint8_t*>(data), size);
}

void WriteText(plat::HKEY key, const char16_t* name, const char16_t* text) {
  // The size is in bytes and includes the terminator: "abc" is stored as (3 + 1) * 2 = 8 bytes.
  WriteBytes(key, name, plat::REG_SZ, text, static_cast<uint32_t>((plat::TextLength(text) + 1) * 2));
}

// Typed as a DWORD but holding a single data byte, which is why ReadNumber must accept sizes below
// four.
void WriteByte(plat::HKEY key, const char16_t* name, uint8_t value) {
  WriteBytes(key, name, plat::REG_DWORD, &value, 1);
}

void WriteDword(plat::HKEY key, const char16_t* name, uint32_t value) {
  // Lowest byte first, the order in which ReadNumber puts them together again: 80 becomes 50 00 00
  // 00 in hex.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteBytes(key, name, plat::REG_DWORD, bytes, 4);
}

// A number stored with 1 to 4 data bytes (the defaults writer stores byte fields
// with one, the run-time writers with four); false when absent or longer.
bool ReadNumber(plat::HKEY key, const char16_t* name, uint32_t* value) {
  // Zeroed beforehand so that a shorter value is extended with zeros: the single byte 25 reads as
  // 25. The output is set only on success, so callers must not use it after false.
  uint8_t bytes[4] = {};
  uint32_t size = sizeof bytes;
  if (plat::RegQueryValueEx(key, name, nullptr, bytes, &size) != plat::ERROR_SUCCESS || size == 0 || size > 4)
    return false;
  *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

// Both codes are negative and a byte count never is, so a caller that treats the two failures
// alike just tests for less than zero.
constexpr int kTextUnreadable = -1;
constexpr int kTextTooLong = -2;

// A text of at most capacity characters including its terminator. Returns the
// stored byte count, kTextUnreadable when it is absent or cannot be read, or
// kTextTooLong when it does not fit (a stored text without a terminator in the
// field counts as not fitting).
int ReadText(plat::HKEY key, const char16_t* name, char16_t* out, int capacity) {
  char16_t buffer[kSettingsPathChars + 1] = {};
  // Only the caller's capacity is offered, not the whole buffer, so a longer stored text comes
  // back as ERROR_MORE_DATA. The capacity must therefore not exceed the local buffer.
  uint32_t size = static_cast<uint32_t>(capacity) * 2;
  const long result = plat::RegQueryValueEx(key, name, nullptr, reinterpret_cast<uint8_t*>(buffer), &size);
  if (result == plat::ERROR_MORE_DATA) return kTextTooLong;
  if (result != plat::ERROR_SUCCESS) return kTextUnreadable;
  const uint32_t units = size / 2;
  uint32_t end = 0;
  while (end < units && buffer[end]) ++end;
  // The scan stops at a terminator or at the end of the stored data, so a text that lacks its
  // terminator but is shorter than the capacity still passes and gets one below. On every failure
  // the output is left untouched, and the caller has to clear it.
  if (end >= static_cast<uint32_t>(capacity)) return kTextTooLong;
  std::memcpy(out, buffer, end * sizeof(char16_t));
  out[end] = 0;
  return static_cast<int>(size);
}

void LoadClockFormat(Settings& s) {
  // Emptied first, so a key that cannot be opened leaves an empty format rather than an earlier
  // one.
  s.TimeFormat[0] = 0;
  plat::HKEY key;
  if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kClockFormatKey, &key) != plat::ERROR_SUCCESS) return;
  if (ReadText(key, u"TimeFormat", s.TimeFormat, kTimeFormatChars) < 0) s.TimeFormat[0] = 0;
  plat::RegCloseKey(key);
}

bool OpenSettingsKey(plat::HKEY* key, bool* created) {
  return plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, key, created) == plat::ERROR_SUCCESS;
}

// Flushes before closing, so that the values are on their way to storage when the caller returns.
// The key must not be used afterwards.
void CloseAfterWrite(plat::HKEY key) {
  plat::RegFlushKey(key);
  plat::RegCloseKey(key);
}

// The folder holds at least one directory entry (the first find succeeds).
bool FolderHasEntries(const std::u16string& folder) {
  std::u16string pattern = folder;
  // The root already ends in a backslash: "\" gives "\*", while "\Card" gives "\Card\*".
  if (pattern != u"\\") pattern += u"\\";
  pattern += u"*";
  plat::FindData data;
  plat::FindHandle find = plat::FindFirstFile(pattern.c_str(), &data);
  if (find == plat::kInvalidFind) return false;
  plat::FindClose(find);
  return true;
}

// Each of these three builders sets just the member pointer of its own kind and leaves the others
// null, so code must check the kind before it dereferences one. A text row has no default of its
// own.
constexpr SettingRow Text(const char16_t* name, uint8_t rule, char16_t (Settings::*field)[kSettingsPathChars]) {
  return {name, SettingKind::Text, rule, 0, nullptr, nullptr, field};
}
constexpr SettingRow Dword(const char16_t* name, int32_t def, int32_t Settings::*field) {
  return {name, SettingKind::Dword, kWrittenBack, def, nullptr, field, nullptr};
}
constexpr SettingRow Byte(const char16_t* name, uint8_t rule, int32_t def, uint8_t Settings::*field) {
  return {name, SettingKind::Byte, rule, def, field, nullptr, nullptr};
}

// Writes the value now in memory, not the row's default; the two agree only while the field is
// unchanged.
void WriteRow(plat::HKEY key, const Settings& s, const SettingRow& row) {
  switch (row.kind) {
    case SettingKind::Text: WriteText(key, row.name, s.*row.textField); break;
    case SettingKind::Dword: WriteDword(key, row.name, static_cast<uint32_t>(s.*row.dwordField)); break;
    case SettingKind::Byte: WriteByte(key, row.name, s.*row.byteField); break;
  }
}

void LoadRow(plat::HKEY key, Settings& s, const SettingRow& row) {
  uint32_t value;
  switch (row.kind) {
    case SettingKind::Text:
      if (row.textField == &Settings::LastFolder) {
        // Accepted when it holds at least one character; otherwise the default
        // music root, without rewriting the stored value.
        const int read = ReadText(key, row.name, s.LastFolder, kSettingsPathChars);
        // Below 3 covers both negative codes and a stored text of nothing but its 2-byte
        // terminator; one character with terminator takes 4 bytes.
        if (read < 3 || !s.LastFolder[0]) DefaultMusicRoot(s.LastFolder);
        // A stored folder that does not fit is not chosen silently away.
        if (read == kTextTooLong)
          std::fprintf(stderr, "orvane: the LastFolder setting is longer than %d characters; %s is used instead\n",
                       kSettingsPathChars - 1, plat::ToUtf8(s.LastFolder).c_str());
      } else if (ReadText(key, row.name, s.*row.textField, kSettingsPathChars) < 0) {
        (s.*row.textField)[0] = 0;
      }
      break;
    case SettingKind::Dword:
      // An absent number is replaced in the registry by what memory holds. No rule is checked here
      // because the Dword builder gives each such row kWrittenBack.
      if (ReadNumber(key, row.name, &value)) s.*row.dwordField = static_cast<int32_t>(value);
      else WriteDword(key, row.name, static_cast<uint32_t>(s.*row.dwordField));
      break;
    // A stored 256 loads as 0, since its lowest byte is 0. Read-only rows that are absent keep
    // their default without being written.
    case SettingKind::Byte:
      // The lowest byte of 1 to 4 stored bytes, so a DWORD set by any registry
      // editor works; otherwise the default stays and is written back with one byte.
      if (ReadNumber(key, row.name, &value)) s.*row.byteField = static_cast<uint8_t>(value);
      else if (row.rule == kWrittenBack) WriteByte(key, row.name, s.*row.byteField);
      break;
  }
}

}  // namespace

// In the order the loader reads them; the defaults writer skips the read-only row.
const SettingRow kSettingRows[] = {
    Byte(u"DebugOn", kReadOnly, 0, &Settings::DebugOn),
    Text(u"LastFolder", kKeptOnFailure, &Settings::LastFolder),
    Text(u"LastMusic", kKeptOnFailure, &Settings::LastMusic),
    Dword(u"MusicVolume", 80, &Settings::MusicVolume),
    Byte(u"OffLCD", kWrittenBack, 25, &Settings::OffLCD),
    Byte(u"ACOffLCD", kWrittenBack, 0, &Settings::ACOffLCD),
    Byte(u"RepeatAlbum", kWrittenBack, 0, &Settings::RepeatAlbum),
    Byte(u"PlayShuffle", kWrittenBack, 0, &Settings::PlayShuffle),
    Byte(u"AlwaysLoadEmbedAlbumPic", kWrittenBack, 0, &Settings::AlwaysLoadEmbedAlbumPic),
    Byte(u"SaveLastMusic", kWrittenBack, 1, &Settings::SaveLastMusic),
    Byte(u"LastPaused", kWrittenBack, 0, &Settings::LastPaused),
    Dword(u"LastDuration", 0, &Settings::LastDuration),
    Byte(u"SafeMode", kWrittenBack, 0, &Settings::SafeMode),
    Byte(u"ResumeAfterCall", kWrittenBack, 1, &Settings::ResumeAfterCall),
    Byte(u"FullScreenAlbum", kWrittenBack, 1, &Settings::FullScreenAlbum),
    Byte(u"FastAlbumPic", kWrittenBack, 1, &Settings::FastAlbumPic),
    Byte(u"NoSoftKey", kWrittenBack, 0, &Settings::NoSoftKey),
    Byte(u"AlbumLayout", kWrittenBack, 0, &Settings::AlbumLayout),
    Byte(u"ShakeAction", kWrittenBack, 0, &Settings::ShakeAction),
    Byte(u"MoreMusicFormats", kWrittenBack, 1, &Settings::MoreMusicFormats),
    Byte(u"ReplayGain", kWrittenBack, 0, &Settings::ReplayGain),
    Byte(u"CacheInCacheFolder", kReadOnly, 0, &Settings::CacheInCacheFolder),
};
// Taken from the table itself, so a new row is loaded, defaulted and, unless read-only, written
// without further changes.
const int kSettingRowCount = sizeof kSettingRows / sizeof kSettingRows[0];

// The 64-bit result holds a signed dword and an unsigned byte alike; a text row yields 0.
int64_t SettingNumber(const Settings& s, const SettingRow& row) {
  switch (row.kind) {
    case SettingKind::Dword: return s.*row.dwordField;
    case SettingKind::Byte: return s.*row.byteField;
    case SettingKind::Text: break;
  }
  return 0;
}

namespace {
// The fresh Settings value also resets what the table has no default for, such as the texts and
// TimeFormat. It works on its parameter because AppSettings calls it while its own static is still
// being built, and calling back into that would be undefined.
void ApplyDefaults(Settings& s) {
  s = Settings{};
  for (int i = 0; i < kSettingRowCount; ++i) {
    const SettingRow& row = kSettingRows[i];
    if (row.kind == SettingKind::Byte) s.*row.byteField = static_cast<uint8_t>(row.defaultValue);
    else if (row.kind == SettingKind::Dword) s.*row.dwordField = row.defaultValue;
  }
}
}  // namespace

Settings& AppSettings() {
  static Settings settings = [] {
    Settings s;
    ApplyDefaults(s);
    return s;
  }();
  return settings;
}

// Overwrites the object in place, so references obtained from AppSettings earlier stay valid.
void ResetSettings() { ApplyDefaults(AppSettings()); }

// Tries the storage profiles in order and takes the first whose folder has entries, then the
// user's music folder, then the root. The path must have room for kSettingsPathChars characters,
// and it is always given some folder.
void DefaultMusicRoot(char16_t* path) {
  static const char16_t* const kProfiles[] = {u"SDMemory", u"SDMMC", u"moviNAND"};
  for (const char16_t* profile : kProfiles) {
    std::u16string keyPath = u"System\\StorageManager\\Profiles\\";
    keyPath += profile;
    char16_t folder[kSettingsPathChars];
    if (!plat::RegReadString(plat::HKEY_LOCAL_MACHINE, keyPath.c_str(), u"Folder", folder, kSettingsPathChars))
      continue;
    std::u16string candidate = u"\\";
    candidate += folder;
    if (candidate.size() >= static_cast<size_t>(kSettingsPathChars)) continue;  // would not fit the field
    if (!FolderHasEntries(candidate)) continue;
    plat::CopyText(path, kSettingsPathChars, candidate);
    return;
  }
  if (!plat::GetMyMusicFolder(path, kSettingsPathChars)) plat::CopyText(path, kSettingsPathChars, u"\\");
}

// Stores the settings as they stand in memory, so LastFolder has to be chosen before the call. The
// key stays open and belongs to the caller.
void WriteDefaultSettings(plat::HKEY key) {
  const Settings& s = AppSettings();
  for (int i = 0; i < kSettingRowCount; ++i)
    if (kSettingRows[i].rule != kReadOnly) WriteRow(key, s, kSettingRows[i]);
  plat::RegFlushKey(key);
}

void LoadSettings() {
  Settings& s = AppSettings();
  plat::HKEY key;
  bool created = false;
  // Without the key the other fields keep their in-memory values, and nothing is written.
  if (!OpenSettingsKey(&key, &created)) {
    DefaultMusicRoot(s.LastFolder);
    s.TimeFormat[0] = 0;
    return;
  }
  // The two notices appear only on the run that creates the key. No rows are read then, because
  // memory already holds the values that are written.
  if (created) {
    const uint32_t flags = plat::MB_OK | plat::MB_TOPMOST | plat::MB_SETFOREGROUND;
    plat::MessageBox(0, kLicenceText, kLicenceTitle, flags);
    plat::MessageBox(0, kDisclaimerText, kDisclaimerTitle, flags);
    DefaultMusicRoot(s.LastFolder);
    WriteDefaultSettings(key);
    plat::RegCloseKey(key);
    LoadClockFormat(s);
    return;
  }
  for (int i = 0; i < kSettingRowCount; ++i) {
    LoadRow(key, s, kSettingRows[i]);
  }
  // A volume outside 0..100 is limited in memory only; the stored value stays
  // until the volume is next saved.
  if (s.MusicVolume > 100) s.MusicVolume = 100;
  // A stored FFFFFFFF hex loads as -1 and ends up as 0.
  if (s.MusicVolume < 0) s.MusicVolume = 0;
  // The log has its own flag, so a loaded DebugOn affects LogDebug only from here on.
  SetLogDebug(s.DebugOn != 0);
  CloseAfterWrite(key);  // the defaults written back reach the hive file
  LoadClockFormat(s);
}

// Changes the registry alone: the caller updates the field in AppSettings itself. It also suits
// byte settings, as the loader takes the lowest of the four bytes.
void WriteSettingDword(const char16_t* name, uint32_t value) {
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  WriteDword(key, name, value);
  CloseAfterWrite(key);
}

// A null root is stored as an empty text, which the next load replaces with DefaultMusicRoot.
void SaveLastFolder(const char16_t* root) {
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  WriteText(key, u"LastFolder", root ? root : u"");
  CloseAfterWrite(key);
}

// CurrentAlbum, like CurrentTitle below, has no row in the table, so LoadSettings does not read it
// back.
void SaveCurrentAlbum(const char16_t* text) {
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  WriteText(key, u"CurrentAlbum", text ? text : u"");
  CloseAfterWrite(key);
}

void SaveCurrentTitle(const char16_t* text) {
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  WriteText(key, u"CurrentTitle", text ? text : u"");
  CloseAfterWrite(key);
}

// The path must not point at LastMusic itself, which is cleared before the copy. A null or
// overlong path saves an empty text. LastMusic changes in memory even if the key cannot be opened,
// whereas the pause state and position go to the registry only.
void SaveLastTrack(const char16_t* path, bool paused, int32_t position) {
  Settings& s = AppSettings();
  s.LastMusic[0] = 0;
  // A path longer than the field is not cut into another file's name.
  if (path && plat::TextLength(path) < static_cast<size_t>(kSettingsPathChars))
    plat::CopyText(s.LastMusic, kSettingsPathChars, path);
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  WriteText(key, u"LastMusic", s.LastMusic);
  WriteByte(key, u"LastPaused", paused ? 1 : 0);
  WriteDword(key, u"LastDuration", static_cast<uint32_t>(position));
  CloseAfterWrite(key);
}
