// The settings store: every option and the resume state in the current user's key
// "Software\Vantrel\Orvane", loaded once at start-up into the Settings record,
// saved value by value by the writers below (open or create, write, flush, close).
#pragma once
#include <cstdint>

#include "platform/registry.h"

constexpr const char16_t* kSettingsKey = u"Software\\Vantrel\\Orvane";
constexpr const char16_t* kClockFormatKey = u"Software\\Vantrel\\Halvet";
constexpr int kSettingsPathChars = 260;
constexpr int kTimeFormatChars = 20;

// The defaults of the stored settings are those of kSettingRows (ResetSettings).
// The values of RepeatAlbum (stored as they are).
enum RepeatMode : uint8_t { RepeatOff = 0, RepeatFolder = 1, RepeatTrack = 2, RepeatModeCount = 3 };

// The values of ShakeAction: what a shake does (no shake polling for ShakeNothing).
enum ShakeActionKind : uint8_t { ShakeNothing = 0, ShakeNext = 1, ShakeRandom = 2, ShakeShuffleNext = 3 };

struct Settings {
  uint8_t DebugOn = 0;                       // never written by the program
  char16_t LastFolder[kSettingsPathChars] = {};
  char16_t LastMusic[kSettingsPathChars] = {};
  int32_t MusicVolume = 0;
  uint8_t OffLCD = 0;
  uint8_t ACOffLCD = 0;
  uint8_t RepeatAlbum = RepeatOff;  // a RepeatMode
  uint8_t PlayShuffle = 0;
  uint8_t AlwaysLoadEmbedAlbumPic = 0;
  uint8_t SaveLastMusic = 0;
  uint8_t LastPaused = 0;
  // The saved play position in seconds; start-up hands it to the playback state,
  // where it is the seek target of the resumed track.
  int32_t LastDuration = 0;
  uint8_t SafeMode = 0;
  uint8_t ResumeAfterCall = 0;
  uint8_t FullScreenAlbum = 0;
  uint8_t FastAlbumPic = 0;
  uint8_t NoSoftKey = 0;
  uint8_t AlbumLayout = 0;
  uint8_t ShakeAction = ShakeNothing;  // a ShakeActionKind
  // 1: FLAC, Ogg, Opus, AAC and WMA files are music too, their tags, lengths and
  // pictures read through TagLib; 0: only .mp3, .mp2, .wma and .wav, as the phone had.
  // On before the settings are loaded, so the tools see the default.
  uint8_t MoreMusicFormats = 1;
  // 0: off; 1: each track's ReplayGain; 2: its album's.
  uint8_t ReplayGain = 0;
  // Not one of the phone's: 1 keeps the cache files and covers made for music
  // folders in the cache folder instead of the folders (library/cache_place.h).
  uint8_t CacheInCacheFolder = 0;
  char16_t TimeFormat[kTimeFormatChars] = {};  // empty: the system's short time format
};

// One row per stored setting, in the order they are read and written: loading,
// writing the defaults and the tools all walk this table.
enum class SettingKind : uint8_t {
  Text,   // REG_SZ of at most kSettingsPathChars characters
  Dword,  // REG_DWORD, 4 data bytes, signed
  Byte,   // REG_DWORD written with 1 data byte, read from 1 to 4
};
enum SettingRule : uint8_t {
  kWrittenBack = 0,   // missing or unreadable: the default is written back
  kReadOnly = 1,      // never written (DebugOn)
  kKeptOnFailure = 2, // a failed read keeps the default and writes nothing
};
struct SettingRow {
  const char16_t* name;
  SettingKind kind;
  uint8_t rule;
  int32_t defaultValue;  // numbers; texts start empty
  uint8_t Settings::* byteField;
  int32_t Settings::* dwordField;
  char16_t (Settings::* textField)[kSettingsPathChars];
};
extern const SettingRow kSettingRows[];
extern const int kSettingRowCount;
// The value of a numeric row in a record (0 for a text row).
int64_t SettingNumber(const Settings& s, const SettingRow& row);

Settings& AppSettings();
void ResetSettings();  // every field back to its default

// Start-up: reads the key (first run: the notices and the defaults are written),
// then the clock format, and sets the log's debug flag from "DebugOn".
void LoadSettings();
void WriteDefaultSettings(plat::HKEY key);
// The music root: the first storage card whose folder has entries, else My Music.
void DefaultMusicRoot(char16_t* path);  // path holds kSettingsPathChars characters

// The writers.
void WriteSettingDword(const char16_t* name, uint32_t value);  // REG_DWORD with 4 data bytes
void SaveLastFolder(const char16_t* root);                     // the library root as "LastFolder"
void SaveCurrentAlbum(const char16_t* text);
void SaveCurrentTitle(const char16_t* text);
// "LastMusic" (path: the playing entry's path, null or empty when no track was
// loaded), "LastPaused" and "LastDuration" (the position in seconds).
void SaveLastTrack(const char16_t* path, bool paused, int32_t position);
