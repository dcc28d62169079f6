/*
 * Checks how the settings record is filled from the registry key, which unusable values are
 * replaced in memory or also in the key, and how the writers store changes. The fixture gives
 * every test an empty registry folder and a separate device root that holds the home folder. A
 * typical test calls Start() once to create the key, alters stored values with Store or Remove,
 * calls Start() again, and compares AppSettings() with what Stored reads back. Message boxes go to
 * the global gBoxes, which has to be emptied before each test.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"

using plat::HKEY_CURRENT_USER;
using plat::HKEY_LOCAL_MACHINE;

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes a string value holds in the registry: low byte first, then a two-byte terminator. "é"
// (U+00E9) gives E9 00 00 00, and an empty string still gives two zero bytes.
Bytes Utf16(const std::u16string& text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}

// Four bytes, lowest first: 80 becomes 50 00 00 00. A negative argument wraps to unsigned, so -5
// becomes FB FF FF FF.
Bytes Dword(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// What the tests compare of a message box; its text is not kept.
struct Shown {
  plat::HWND owner;
  std::u16string title;
  uint32_t flags;
};
std::vector<Shown> gBoxes;
// Stands in for the real message box and answers OK at once, so a first run does not wait for a
// user. It is a free function without access to the fixture, so it records into a global.
int CaptureBox(plat::HWND owner, const char16_t* text, const char16_t* title, uint32_t flags) {
  gBoxes.push_back({owner, title, flags});
  return plat::IDOK;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::FilesSetDeviceRoot(root.path);
    mkdir((root / "home").c_str(), 0755);
    mkdir((root / "home/Music").c_str(), 0755);
    // The value is copied before setenv runs, because that call may invalidate the pointer getenv
    // returned.
    const char* home = getenv("HOME");
    savedHome = home ? home : "";
    setenv("HOME", (root / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    backend.messageBox = CaptureBox;
    // Has to be in place before the first Start(), which shows the notices.
    plat::SetScreenBackend(&backend);
    gBoxes.clear();
    ResetSettings();
    // A fatal failure here keeps the test body from running without a registry.
    ASSERT_TRUE(plat::RegistryOpen(config.path));
  }
  void TearDown() override {
    plat::RegistryClose();
    // The backend is a member of the fixture, so the pointer to it has to be withdrawn before the
    // fixture is destroyed.
    plat::SetScreenBackend(nullptr);
    setenv("HOME", savedHome.c_str(), 1);
    plat::FilesSetDeviceRoot("/");
  }

  // A start of the program: a fresh record loaded from the key.
  void Start() {
    ResetSettings();
    LoadSettings();
  }

  // Reads the type and raw bytes directly from the registry, past the settings code. A missing key
  // or value gives REG_NONE and no bytes, so a test can compare absence like any other result.
  static std::pair<uint32_t, Bytes> Stored(const char16_t* name, const char16_t* keyPath = kSettingsKey) {
    plat::HKEY key;
    if (plat::RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, &key) != plat::ERROR_SUCCESS) return {plat::REG_NONE, {}};
    uint32_t type = 0, size = 0;
    Bytes data;
    // The first query passes no buffer and only learns the size; the second one fills the buffer
    // resized to it.
    if (plat::RegQueryValueEx(key, name, &type, nullptr, &size) != plat::ERROR_SUCCESS) {
      plat::RegCloseKey(key);
      return {plat::REG_NONE, {}};
    }
    data.resize(size);
    plat::RegQueryValueEx(key, name, &type, data.data(), &size);
    plat::RegCloseKey(key);
    return {type, data};
  }

  // Writes raw bytes under any type and creates the key if needed. Since neither length nor type
  // is checked, tests can plant values the settings code would not write, such as a five-byte
  // OffLCD.
  static void Store(const char16_t* name, uint32_t type, const Bytes& data, plat::HKEY root = HKEY_CURRENT_USER,
                    const char16_t* keyPath = kSettingsKey) {
    plat::HKEY key;
    ASSERT_EQ(plat::RegCreateKeyEx(root, keyPath, &key, nullptr), plat::ERROR_SUCCESS);
    plat::RegSetValueEx(key, name, type, data.data(), static_cast<uint32_t>(data.size()));
    plat::RegCloseKey(key);
  }

  // Needs an existing settings key, so a Start() or Store must come first.
  static void Remove(const char16_t* name) {
    plat::HKEY key;
    ASSERT_EQ(plat::RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, &key), plat::ERROR_SUCCESS);
    plat::RegDeleteValue(key, name);
    plat::RegCloseKey(key);
  }

  // Host folder that stands for "\" on the device; the registry's files live apart from it in
  // config.
  TempFolder root;
  TempFolder config;
  std::string savedHome;
  plat::ScreenBackend backend{};
};

TEST_F(SettingsTest, FirstRunShowsBothNoticesAndWritesEveryDefault) {
  Start();
  ASSERT_EQ(gBoxes.size(), 2u);
  EXPECT_EQ(gBoxes[0].title, u"Orvane v0.55 by Vantrel");
  EXPECT_EQ(gBoxes[1].title, u"DISCLAIMER");
  for (const Shown& box : gBoxes) {
    EXPECT_EQ(box.owner, 0u);
    // Both bits must be set; other flags are masked out and may vary.
    EXPECT_EQ(box.flags & (plat::MB_TOPMOST | plat::MB_SETFOREGROUND), plat::MB_TOPMOST | plat::MB_SETFOREGROUND);
  }
  EXPECT_EQ(std::u16string(AppSettings().LastFolder), u"\\home\\Music");  // no storage card here

  // Type and length are checked separately: the byte fields are stored as REG_DWORD with one byte
  // of data, while MusicVolume and LastDuration have all four.
  struct Expected {
    const char16_t* name;
    uint32_t type;
    Bytes data;
  } expected[] = {
      {u"LastFolder", plat::REG_SZ, Utf16(u"\\home\\Music")},
      {u"LastMusic", plat::REG_SZ, Utf16(u"")},
      {u"MusicVolume", plat::REG_DWORD, Dword(80)},
      {u"OffLCD", plat::REG_DWORD, {25}},
      {u"ACOffLCD", plat::REG_DWORD, {0}},
      {u"RepeatAlbum", plat::REG_DWORD, {0}},
      {u"PlayShuffle", plat::REG_DWORD, {0}},
      {u"AlwaysLoadEmbedAlbumPic", plat::REG_DWORD, {0}},
      {u"SaveLastMusic", plat::REG_DWORD, {1}},
      {u"LastPaused", plat::REG_DWORD, {0}},
      {u"LastDuration", plat::REG_DWORD, Dword(0)},
      {u"SafeMode", plat::REG_DWORD, {0}},
      {u"ResumeAfterCall", plat::REG_DWORD, {1}},
      {u"FullScreenAlbum", plat::REG_DWORD, {1}},
      {u"FastAlbumPic", plat::REG_DWORD, {1}},
      {u"NoSoftKey", plat::REG_DWORD, {0}},
      {u"AlbumLayout", plat::REG_DWORD, {0}},
      {u"ShakeAction", plat::REG_DWORD, {0}},
      {u"MoreMusicFormats", plat::REG_DWORD, {1}},
      {u"ReplayGain", plat::REG_DWORD, {0}},
  };
  for (const Expected& e : expected) {
    auto [type, data] = Stored(e.name);
    EXPECT_EQ(type, e.type) << plat::ToUtf8(e.name);
    EXPECT_EQ(data, e.data) << plat::ToUtf8(e.name);
  }
  // The default of DebugOn is not written, unlike the values in the table.
  EXPECT_EQ(Stored(u"DebugOn").first, plat::REG_NONE);
  // Written in the table's order and already flushed to the hive file.
  std::string hive = ReadHostFile(config / "HKEY_CURRENT_USER.reg");
  size_t last = 0;
  for (const Expected& e : expected) {
    // The opening quote matters: without it, OffLCD would also be found inside ACOffLCD.
    size_t at = hive.find("\"" + plat::ToUtf8(e.name) + "\"=");
    ASSERT_NE(at, std::string::npos) << plat::ToUtf8(e.name);
    EXPECT_GT(at, last) << plat::ToUtf8(e.name);
    last = at;
  }

  // The key exists now, so a second start must stay silent.
  gBoxes.clear();
  Start();
  EXPECT_TRUE(gBoxes.empty());
}

// A card counts only if its folder exists and has something in it; otherwise the next profile is
// tried, and the home's Music folder comes last. The cases run in order on the same device root,
// so Card2, made in the third case, is still there for the fourth.
TEST_F(SettingsTest, MusicRootIsTheFirstStorageCardWithEntries) {
  const char16_t* profiles = u"System\\StorageManager\\Profiles\\";
  auto profile = [&](const char16_t* name, const char16_t* folder) {
    Store(u"Folder", plat::REG_SZ, Utf16(folder), HKEY_LOCAL_MACHINE, (std::u16string(profiles) + name).c_str());
  };
  // Drops the first-use profiles along with those of earlier cases, so a case searches only what
  // it adds itself.
  auto clear = [&] { plat::RegDeleteKey(HKEY_LOCAL_MACHINE, u"System\\StorageManager"); };
  struct Case {
    std::function<void()> setup;
    std::u16string root;
  } cases[] = {
      {[&] {}, u"\\home\\Music"},  // the first-use values name a "Storage Card" that is not there
      {[&] {
         mkdir((root / "Storage Card").c_str(), 0755);
         WriteHostFile(root / "Storage Card/a.mp3", "");
       },
       u"\\Storage Card"},
      {[&] {
         clear();
         mkdir((root / "Empty").c_str(), 0755);
         mkdir((root / "Card2").c_str(), 0755);
         mkdir((root / "Card2/Music").c_str(), 0755);
         profile(u"SDMemory", u"Empty");
         profile(u"SDMMC", u"Card2");
       },
       u"\\Card2"},
      {[&] {
         clear();
         profile(u"SDMemory", u"Nowhere");
         profile(u"moviNAND", u"Card2");
       },
       u"\\Card2"},
      {[&] {
         clear();
         // With the leading backslash this would be 260 characters, one more than the 259 a
         // settings path may have.
         profile(u"SDMemory", std::u16string(259, u'x').c_str());  // cannot form a path
       },
       u"\\home\\Music"},
  };
  for (Case& c : cases) {
    c.setup();
    // The filler text shows that the function really writes a result, also when it falls back.
    char16_t path[kSettingsPathChars] = u"unset";
    DefaultMusicRoot(path);
    EXPECT_EQ(std::u16string(path), c.root);
  }
}

// Each case starts from the defaults written by a first run, changes the key,
// starts again and checks the field in memory and what the key holds afterwards.
TEST_F(SettingsTest, LoadingFallsBackAndWritesBackAsTheTableSays) {
  Start();
  // The lambdas below read through this reference after later starts, so the test relies on
  // ResetSettings keeping the record at the same address.
  const Settings& s = AppSettings();
  // The field is a function because it must be read after the new start, not when the table is
  // built. Values pile up from case to case: OffLCD still holds 0x010A when the five-byte value
  // replaces it. That 0x010A is stored as 0A 01 00 00, so the one-byte field loads 0A, which is
  // 10.
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<int64_t()> field;
    int64_t inMemory;
    const char16_t* name;
    uint32_t storedType;  // REG_NONE: absent afterwards
    Bytes stored;
  } cases[] = {
      {"volume above 100 is limited in memory only", [] { Store(u"MusicVolume", plat::REG_DWORD, Dword(150)); },
       [&] { return s.MusicVolume; }, 100, u"MusicVolume", plat::REG_DWORD, Dword(150)},
      {"volume below 0 is limited in memory only", [] { Store(u"MusicVolume", plat::REG_DWORD, Dword(-5)); },
       [&] { return s.MusicVolume; }, 0, u"MusicVolume", plat::REG_DWORD, Dword(-5)},
      {"volume missing is written back", [] { Remove(u"MusicVolume"); }, [&] { return s.MusicVolume; }, 80,
       u"MusicVolume", plat::REG_DWORD, Dword(80)},
      {"a run-time 4-byte write reads back", [] { WriteSettingDword(u"RepeatAlbum", 2); },
       [&] { return s.RepeatAlbum; }, 2, u"RepeatAlbum", plat::REG_DWORD, Dword(2)},
      {"a byte field takes the lowest byte", [] { Store(u"OffLCD", plat::REG_DWORD, Dword(0x010A)); },
       [&] { return s.OffLCD; }, 10, u"OffLCD", plat::REG_DWORD, Dword(0x010A)},
      {"a deleted byte field is written back", [] { Remove(u"ShakeAction"); }, [&] { return s.ShakeAction; }, 0,
       u"ShakeAction", plat::REG_DWORD, {0}},
      {"too long a byte field is replaced", [] { Store(u"OffLCD", plat::REG_BINARY, {1, 2, 3, 4, 5}); },
       [&] { return s.OffLCD; }, 25, u"OffLCD", plat::REG_DWORD, {25}},
      {"an empty byte field is replaced", [] { Store(u"SaveLastMusic", plat::REG_DWORD, {}); },
       [&] { return s.SaveLastMusic; }, 1, u"SaveLastMusic", plat::REG_DWORD, {1}},
      {"the saved position becomes the seek target", [] { Store(u"LastDuration", plat::REG_DWORD, Dword(77)); },
       [&] { return s.LastDuration; }, 77, u"LastDuration", plat::REG_DWORD, Dword(77)},
      {"a missing position is written back as 0", [] { Remove(u"LastDuration"); },
       [&] { return s.LastDuration; }, 0, u"LastDuration", plat::REG_DWORD, Dword(0)},
      {"debug absent stays 0 and unwritten", [] {}, [&] { return s.DebugOn; }, 0, u"DebugOn", plat::REG_NONE, {}},
      {"debug as one byte", [] { Store(u"DebugOn", plat::REG_DWORD, {1}); }, [&] { return s.DebugOn; }, 1,
       u"DebugOn", plat::REG_DWORD, {1}},
      {"debug as a 4-byte DWORD", [] { Store(u"DebugOn", plat::REG_DWORD, Dword(1)); },
       [&] { return s.DebugOn; }, 1, u"DebugOn", plat::REG_DWORD, Dword(1)},
      {"a last track that does not fit stays empty", [] { Store(u"LastMusic", plat::REG_SZ, Utf16(std::u16string(300, u'm'))); },
       [&] { return s.LastMusic[0]; }, 0, u"LastMusic", plat::REG_SZ, Utf16(std::u16string(300, u'm'))},
  };
  for (const Case& c : cases) {
    c.change();
    Start();
    EXPECT_EQ(c.field(), c.inMemory) << c.what;
    // Memory and key are checked apart because they may differ: a volume of 150 loads as 100 but
    // stays 150 in the key, whereas a five-byte OffLCD loads as 25 and is also rewritten as one
    // byte.
    auto [type, data] = Stored(c.name);
    EXPECT_EQ(type, c.storedType) << c.what;
    EXPECT_EQ(data, c.stored) << c.what;
  }
  EXPECT_TRUE(gBoxes.size() == 2u);  // only the first run showed the notices
}

TEST_F(SettingsTest, LastFolderFallsBackWithoutRewriting) {
  Start();
  // The longest folder that loads has 259 characters: a backslash and 258 letters fit, one letter
  // more does not. An empty string, with one or two terminators, falls back without a message.
  struct Case {
    Bytes stored;
    std::u16string loaded;
    bool said;  // the replacement of a folder that does not fit is told on standard error
  } cases[] = {
      {Utf16(u"\\Music\\Rock"), u"\\Music\\Rock", false},
      {Utf16(u"\\"), u"\\", false},
      {Utf16(u""), u"\\home\\Music", false},
      {Bytes{0, 0, 0, 0}, u"\\home\\Music", false},
      {Utf16(u"\\" + std::u16string(258, u'f')), u"\\" + std::u16string(258, u'f'), false},
      {Utf16(u"\\" + std::u16string(259, u'f')), u"\\home\\Music", true},
      {Utf16(std::u16string(260, u'f')), u"\\home\\Music", true},
  };
  for (const Case& c : cases) {
    Store(u"LastFolder", plat::REG_SZ, c.stored);
    // Capturing starts just before the load, so the text belongs to this case alone.
    testing::internal::CaptureStderr();
    Start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::u16string(AppSettings().LastFolder), c.loaded);
    // The stored bytes survive even when memory uses the fallback, unlike a byte field of the
    // wrong length.
    EXPECT_EQ(Stored(u"LastFolder").second, c.stored);
    EXPECT_EQ(said.find("the LastFolder setting is longer than 259 characters; \\home\\Music is used instead") !=
                  std::string::npos,
              c.said)
        << said;
  }
}

// A format of 19 characters is the longest that loads. One of 20 leaves the field empty instead of
// being cut, since a shortened format would show a different clock.
TEST_F(SettingsTest, ClockFormatMustFitItsField) {
  Start();
  EXPECT_EQ(AppSettings().TimeFormat[0], 0);
  plat::HKEY key;
  EXPECT_NE(plat::RegOpenKeyEx(HKEY_CURRENT_USER, kClockFormatKey, &key), plat::ERROR_SUCCESS);  // never created
  struct Case {
    std::u16string stored;
    std::u16string loaded;
  } cases[] = {
      {u"HH:mm", u"HH:mm"},
      {std::u16string(19, u'h'), std::u16string(19, u'h')},
      {std::u16string(20, u'h'), u""},
      {std::u16string(25, u'h'), u""},
  };
  for (const Case& c : cases) {
    // The format lives under a key of its own, which Store creates here.
    Store(u"TimeFormat", plat::REG_SZ, Utf16(c.stored), HKEY_CURRENT_USER, kClockFormatKey);
    Start();
    EXPECT_EQ(std::u16string(AppSettings().TimeFormat), c.loaded);
  }
}

// The hive file is read while the registry is still open, so a value found there was flushed by
// the writer itself and not on closing. The volume 55 appears as hexadecimal 37.
TEST_F(SettingsTest, WritersStoreAtOnce) {
  Start();
  const std::string hivePath = config / "HKEY_CURRENT_USER.reg";
  WriteSettingDword(u"MusicVolume", 55);
  EXPECT_NE(ReadHostFile(hivePath).find("\"MusicVolume\"=dword:00000037\n"), std::string::npos);
  // Status is not among the defaults, so this writer also has to create values that do not exist
  // yet.
  WriteSettingDword(u"Status", 1);
  EXPECT_EQ(Stored(u"Status").second, Dword(1));
  SaveCurrentTitle(u"Song \u00e9");
  EXPECT_EQ(Stored(u"CurrentTitle").second, Utf16(u"Song \u00e9"));
  SaveCurrentAlbum(u"");
  // An empty title or album is stored as a lone terminator, not as a value without data.
  EXPECT_EQ(Stored(u"CurrentAlbum").second, Bytes({0, 0}));
  SaveLastFolder(u"\\Music\\Jazz");
  EXPECT_NE(ReadHostFile(hivePath).find("\"LastFolder\"=\"\\\\Music\\\\Jazz\"\n"), std::string::npos);

  // An old track is planted first, so the check below proves that a null track overwrites it with
  // an empty string and does not leave it in place.
  Store(u"LastMusic", plat::REG_SZ, Utf16(u"\\old.mp3"));
  SaveLastTrack(nullptr, true, 123);
  EXPECT_EQ(Stored(u"LastMusic").second, Utf16(u""));
  // The paused flag keeps the one-byte form of the defaults, while the position takes four bytes.
  EXPECT_EQ(Stored(u"LastPaused").second, Bytes({1}));
  EXPECT_EQ(Stored(u"LastDuration").second, Dword(123));
  EXPECT_NE(ReadHostFile(hivePath).find("\"LastPaused\"=hex(4):01\n"), std::string::npos);
}

}  // namespace
