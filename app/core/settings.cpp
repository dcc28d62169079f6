/*
 * Keeps the options in one record in memory and stores them in the registry. LoadSettings fills
 * the record at start-up: if it has just created the key, it shows the notices and writes the
 * defaults; otherwise it reads value by value, and LoadByte and LoadDword write back a default for
 * what they could not read. The later writers each open, write, flush and close the key, and
 * return silently when it cannot be opened. The play position bypasses the record: SaveLastTrack
 * stores PlaybackPosition as "LastDuration", and the next load puts it into SeekTarget.
 */
#include "app/core/settings.h"

#include <cstring>

#include "library/scan.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"

namespace {

constexpr const char16_t* kLicenceTitle = u"Orvane v0.55 by Vantrel";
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

// The size is in bytes and includes the terminator: "\Music" has 6 characters and is stored as 14
// bytes, an empty text as 2.
void WriteText(plat::HKEY key, const char16_t* name, const char16_t* text) {
  WriteBytes(key, name, plat::REG_SZ, text, static_cast<uint32_t>((plat::TextLength(text) + 1) * 2));
}

// The type says REG_DWORD but only one data byte is stored, so a reader has to accept short
// values, as ReadNumber does.
void WriteByte(plat::HKEY key, const char16_t* name, uint8_t value) {
  WriteBytes(key, name, plat::REG_DWORD, &value, 1);
}

void WriteDword(plat::HKEY key, const char16_t* name, uint32_t value) {
  // The lowest byte goes first, the order ReadNumber puts together again: 300 is stored as 2C 01
  // 00 00.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteBytes(key, name, plat::REG_DWORD, bytes, 4);
}

// A number stored with 1 to 4 data bytes (the defaults writer stores byte fields
// with one, the run-time writers with four); false when absent or longer.
bool ReadNumber(plat::HKEY key, const char16_t* name, uint32_t* value) {
  // Zeroed so that bytes which were not stored count as 0: a single stored byte 25 reads as 25.
  // The value's type is not asked for, only its size counts.
  uint8_t bytes[4] = {};
  uint32_t size = sizeof bytes;
  if (plat::RegQueryValueEx(key, name, nullptr, bytes, &size) != plat::ERROR_SUCCESS || size == 0 || size > 4)
    return false;
  *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

// A text of at most capacity characters including its terminator. Returns the
// stored byte count, or -1 when the read fails or the text does not fit (a stored
// text without a terminator in the field counts as not fitting).
int ReadText(plat::HKEY key, const char16_t* name, char16_t* out, int capacity) {
  // Capacity must not exceed this buffer's 261 characters. The zero fill also ends a text that was
  // stored short and without a terminator.
  char16_t buffer[kSettingsPathChars + 1] = {};
  uint32_t size = static_cast<uint32_t>(capacity) * 2;
  if (plat::RegQueryValueEx(key, name, nullptr, reinterpret_cast<uint8_t*>(buffer), &size) != plat::ERROR_SUCCESS)
    return -1;
  const uint32_t units = size / 2;
  uint32_t end = 0;
  while (end < units && buffer[end]) ++end;
  // With a capacity of 260, a text of 259 characters still fits; at 260 there is no room for the
  // terminator. On every failure out keeps its old content, so callers clear or replace it
  // themselves.
  if (end >= static_cast<uint32_t>(capacity)) return -1;
  std::memcpy(out, buffer, end * sizeof(char16_t));
  out[end] = 0;
  // This counts stored bytes, not characters: the root "\" with its terminator gives 4.
  return static_cast<int>(size);
}

// A byte-sized field from "OffLCD" on: the lowest byte of 1 to 4 stored bytes;
// otherwise the default stays and is written back with one byte.
void LoadByte(plat::HKEY key, const char16_t* name, uint8_t* field) {
  uint32_t value;
  // Higher bytes are dropped, not limited: a stored 281 (0x119) loads as 25 (0x19).
  if (ReadNumber(key, name, &value)) *field = static_cast<uint8_t>(value);
  else WriteByte(key, name, *field);
}

void LoadDword(plat::HKEY key, const char16_t* name, int32_t* field) {
  uint32_t value;
  if (ReadNumber(key, name, &value)) *field = static_cast<int32_t>(value);
  else WriteDword(key, name, static_cast<uint32_t>(*field));
}

void LoadClockFormat(Settings& s) {
  // Emptied first, because a missing key ends the function early and an empty text selects the
  // system's format. The key is only opened, never created.
  s.TimeFormat[0] = 0;
  plat::HKEY key;
  if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kClockFormatKey, &key) != plat::ERROR_SUCCESS) return;
  if (ReadText(key, u"TimeFormat", s.TimeFormat, kTimeFormatChars) < 0) s.TimeFormat[0] = 0;
  plat::RegCloseKey(key);
}

// Creates the key when it is absent. A writer that ran before LoadSettings would therefore use up
// the "created" result, and the first-run notices would not appear.
bool OpenSettingsKey(plat::HKEY* key, bool* created) {
  return plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, key, created) == plat::ERROR_SUCCESS;
}

void CloseAfterWrite(plat::HKEY key) {
  // Flushing puts the change on storage now; closing alone would leave that to the system's later
  // lazy write.
  plat::RegFlushKey(key);
  plat::RegCloseKey(key);
}

}  // namespace

Settings& AppSettings() {
  static Settings settings;
  return settings;
}

void ResetSettings() { AppSettings() = Settings{}; }

// Tries the storage profiles in the order of the table and takes the first whose folder has
// entries. With the leading backslash and the terminator, a folder name may have at most 258
// characters to fit the field of 260. If no card qualifies and My Music cannot be found either,
// the path becomes "\".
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
    if (!HasEntries(candidate.c_str())) continue;
    plat::CopyText(path, kSettingsPathChars, candidate);
    return;
  }
  if (!plat::GetMyMusicFolder(path, kSettingsPathChars)) plat::CopyText(path, kSettingsPathChars, u"\\");
}

// Writes what the record holds at this moment, so LastFolder must be set before the call. The key
// is flushed but stays open; closing it is left to the caller.
void WriteDefaultSettings(plat::HKEY key) {
  Settings& s = AppSettings();
  WriteText(key, u"LastFolder", s.LastFolder);
  WriteText(key, u"LastMusic", s.LastMusic);
  WriteDword(key, u"MusicVolume", static_cast<uint32_t>(s.MusicVolume));
  WriteByte(key, u"OffLCD", s.OffLCD);
  WriteByte(key, u"ACOffLCD", s.ACOffLCD);
  WriteByte(key, u"RepeatAlbum", s.RepeatAlbum);
  WriteByte(key, u"PlayShuffle", s.PlayShuffle);
  WriteByte(key, u"AlwaysLoadEmbedAlbumPic", s.AlwaysLoadEmbedAlbumPic);
  WriteByte(key, u"SaveLastMusic", s.SaveLastMusic);
  WriteByte(key, u"LastPaused", s.LastPaused);
  WriteDword(key, u"LastDuration", static_cast<uint32_t>(Playback().SeekTarget));
  WriteByte(key, u"SafeMode", s.SafeMode);
  WriteByte(key, u"ResumeAfterCall", s.ResumeAfterCall);
  WriteByte(key, u"FullScreenAlbum", s.FullScreenAlbum);
  WriteByte(key, u"FastAlbumPic", s.FastAlbumPic);
  WriteByte(key, u"NoSoftKey", s.NoSoftKey);
  WriteByte(key, u"AlbumLayout", s.AlbumLayout);
  WriteByte(key, u"ShakeAction", s.ShakeAction);
  plat::RegFlushKey(key);
}

void LoadSettings() {
  Settings& s = AppSettings();
  plat::HKEY key;
  bool created = false;
  if (!OpenSettingsKey(&key, &created)) {
    // Without the key only the music root and the clock format are set; the other fields keep the
    // values they had, and nothing is stored.
    DefaultMusicRoot(s.LastFolder);
    s.TimeFormat[0] = 0;
    return;
  }
  if (created) {
    const uint32_t flags = plat::MB_OK | plat::MB_TOPMOST | plat::MB_SETFOREGROUND;
    plat::MessageBox(0, kLicenceText, kLicenceTitle, flags);
    plat::MessageBox(0, kDisclaimerText, kDisclaimerTitle, flags);
    // Must come before WriteDefaultSettings, or the first run would store an empty "LastFolder".
    DefaultMusicRoot(s.LastFolder);
    WriteDefaultSettings(key);
    plat::RegCloseKey(key);
    LoadClockFormat(s);
    return;
  }
  uint32_t value;
  // "DebugOn" is only ever read; like every byte-sized field it takes the lowest
  // byte of 1 to 4 stored bytes, so a DWORD set by any registry editor works.
  if (ReadNumber(key, u"DebugOn", &value)) s.DebugOn = static_cast<uint8_t>(value);
  // A failed read gives -1 and an empty stored text 2 bytes, so both fall below 3, while the root
  // "\" gives 4 and is kept. The second test catches longer data that begins with a terminator.
  // The root chosen here is not written back.
  if (ReadText(key, u"LastFolder", s.LastFolder, kSettingsPathChars) < 3 || !s.LastFolder[0]) DefaultMusicRoot(s.LastFolder);
  if (ReadText(key, u"LastMusic", s.LastMusic, kSettingsPathChars) < 0) s.LastMusic[0] = 0;
  LoadDword(key, u"MusicVolume", &s.MusicVolume);
  // A volume outside 0..100 is limited in memory only; the stored value stays
  // until the volume is next saved.
  if (s.MusicVolume > 100) s.MusicVolume = 100;
  if (s.MusicVolume < 0) s.MusicVolume = 0;
  LoadByte(key, u"OffLCD", &s.OffLCD);
  LoadByte(key, u"ACOffLCD", &s.ACOffLCD);
  LoadByte(key, u"RepeatAlbum", &s.RepeatAlbum);
  LoadByte(key, u"PlayShuffle", &s.PlayShuffle);
  LoadByte(key, u"AlwaysLoadEmbedAlbumPic", &s.AlwaysLoadEmbedAlbumPic);
  LoadByte(key, u"SaveLastMusic", &s.SaveLastMusic);
  LoadByte(key, u"LastPaused", &s.LastPaused);
  // When the value is absent, whatever SeekTarget holds at this moment is kept and stored as the
  // default.
  LoadDword(key, u"LastDuration", &Playback().SeekTarget);
  LoadByte(key, u"SafeMode", &s.SafeMode);
  LoadByte(key, u"ResumeAfterCall", &s.ResumeAfterCall);
  LoadByte(key, u"FullScreenAlbum", &s.FullScreenAlbum);
  LoadByte(key, u"FastAlbumPic", &s.FastAlbumPic);
  LoadByte(key, u"NoSoftKey", &s.NoSoftKey);
  LoadByte(key, u"AlbumLayout", &s.AlbumLayout);
  LoadByte(key, u"ShakeAction", &s.ShakeAction);
  CloseAfterWrite(key);  // the defaults written back reach the hive file
  LoadClockFormat(s);
}

void WriteSettingDword(const char16_t* name, uint32_t value) {
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  WriteDword(key, name, value);
  CloseAfterWrite(key);
}

void SaveLastFolder() {
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  // Takes the library's current root; the LastFolder field of the record is not updated.
  WriteText(key, u"LastFolder", Library().LibraryRoot.c_str());
  CloseAfterWrite(key);
}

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

void SaveLastTrack() {
  Settings& s = AppSettings();
  const PlaybackState& p = Playback();
  // Cleared first, so that with no loaded track, no path or a path of 260 characters or more an
  // empty text is stored, and FirstShow then resumes nothing.
  s.LastMusic[0] = 0;
  if (p.TrackLoaded) {
    const char16_t* path = QueueCursorPath();
    // A path longer than the field is not cut into another file's name.
    if (path && plat::TextLength(path) < static_cast<size_t>(kSettingsPathChars))
      plat::CopyText(s.LastMusic, kSettingsPathChars, path);
  }
  plat::HKEY key;
  if (!OpenSettingsKey(&key, nullptr)) return;
  WriteText(key, u"LastMusic", s.LastMusic);
  // Only the stored value changes; the record's LastPaused keeps what was loaded at start-up.
  WriteByte(key, u"LastPaused", p.PlaybackPaused);
  WriteDword(key, u"LastDuration", static_cast<uint32_t>(p.PlaybackPosition));
  CloseAfterWrite(key);
}
