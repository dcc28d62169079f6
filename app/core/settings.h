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

struct Settings {
  uint8_t DebugOn = 0;                       // never written by the program
  char16_t LastFolder[kSettingsPathChars] = {};
  char16_t LastMusic[kSettingsPathChars] = {};
  int32_t MusicVolume = 80;
  uint8_t OffLCD = 25;
  uint8_t ACOffLCD = 0;
  uint8_t RepeatAlbum = 0;
  uint8_t PlayShuffle = 0;
  uint8_t AlwaysLoadEmbedAlbumPic = 0;
  uint8_t SaveLastMusic = 1;
  uint8_t LastPaused = 0;
  // "LastDuration" lives in the playback state as SeekTarget.
  uint8_t SafeMode = 0;
  uint8_t ResumeAfterCall = 1;
  uint8_t FullScreenAlbum = 1;
  uint8_t FastAlbumPic = 1;
  uint8_t NoSoftKey = 0;
  uint8_t AlbumLayout = 0;
  uint8_t ShakeAction = 0;
  char16_t TimeFormat[kTimeFormatChars] = {};  // empty: the system's short time format
};

Settings& AppSettings();
void ResetSettings();  // every field back to its default

// Start-up: reads the key (first run: the notices and the defaults are written),
// then the clock format.
void LoadSettings();
void WriteDefaultSettings(plat::HKEY key);
// The music root: the first storage card whose folder has entries, else My Music.
void DefaultMusicRoot(char16_t* path);  // path holds kSettingsPathChars characters

// The writers.
void WriteSettingDword(const char16_t* name, uint32_t value);  // REG_DWORD with 4 data bytes
void SaveLastFolder();                                         // LibraryRoot as "LastFolder"
void SaveCurrentAlbum(const char16_t* text);
void SaveCurrentTitle(const char16_t* text);
void SaveLastTrack();  // "LastMusic", "LastPaused", "LastDuration"
