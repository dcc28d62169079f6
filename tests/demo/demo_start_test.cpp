// The start-up's choice of the demo library, in a home folder of its own: made
// once on a first start without music, reused afterwards, made anew on request,
// and never where it cannot go or is not wanted.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/settings.h"
#include "demo/demo_library.h"
#include "demo/demo_start.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "tests/demo/demo_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::u16string kLibraryDevice = u"\\home\\.local\\share\\orvane\\demo";

struct DemoStartTest : ::testing::Test {
  TempFolder temp;
  const std::string home = temp.path + "/home";
  const std::string library = home + "/.local/share/orvane/demo";
  EnvGuard homeVariable{"HOME", home.c_str()};
  EnvGuard dataVariable{"XDG_DATA_HOME", nullptr};
  EnvGuard configVariable{"XDG_CONFIG_HOME", (home + "/.config").c_str()};

  DemoStartTest() {
    fs::create_directories(home + "/Music");
    fs::create_directories(temp.path + "/cfg");
    plat::FilesSetDeviceRoot(temp.path);
    plat::SystemSetFolders(plat::SystemFolders{});
    plat::RegistryOpen(temp.path + "/cfg");
  }
  ~DemoStartTest() override {
    plat::RegistryClose();
    plat::SystemSetFolders(plat::SystemFolders{});
    ResetSettings();
  }

  // The start-up's choice with what it says.
  DemoStart Start(bool regenerate, std::string* said) {
    char* text = nullptr;
    size_t size = 0;
    FILE* messages = open_memstream(&text, &size);
    const DemoStart result = DemoPrepareStart(regenerate, messages);
    fclose(messages);
    *said = std::string(text, size);
    free(text);
    return result;
  }
  std::string StoredLastFolder() {
    char16_t folder[kSettingsPathChars];
    if (!plat::RegReadString(plat::HKEY_CURRENT_USER, kSettingsKey, u"LastFolder", folder, kSettingsPathChars))
      return "(none)";
    return Utf8(folder);
  }
  void SetLastFolder(const std::u16string& folder) {
    plat::HKEY key;
    ASSERT_EQ(plat::ERROR_SUCCESS, plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key, nullptr));
    plat::RegSetValueEx(key, u"LastFolder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(folder.c_str()),
                        static_cast<uint32_t>((folder.size() + 1) * 2));
    plat::RegCloseKey(key);
  }
  bool SettingsKeyExists() {
    plat::HKEY key;
    if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key) != plat::ERROR_SUCCESS) return false;
    plat::RegCloseKey(key);
    return true;
  }
};

TEST_F(DemoStartTest, MadeOnceOnTheFirstStartReusedAfterAndMadeAnewOnRequest) {
  std::string said;
  ASSERT_EQ(DemoStart::Ready, Start(false, &said));
  EXPECT_NE(std::string::npos, said.find("making the demo library in " + library)) << said;
  EXPECT_NE(std::string::npos, said.find("orvane: demo library 40/40 ")) << "progress, a line a file";
  ASSERT_TRUE(DemoLibraryPresent(library));
  EXPECT_FALSE(fs::exists(library + ".new-" + std::to_string(getpid()))) << "made beside, then moved";

  // The settings key is still the program's to create: its first start shows its
  // notices and takes the library, now the My Music folder, as its music folder.
  EXPECT_FALSE(SettingsKeyExists());
  EXPECT_EQ(library, plat::SystemGetFolders().musicDir);
  LoadSettings();
  EXPECT_EQ(Utf8(kLibraryDevice), Utf8(AppSettings().LastFolder));
  EXPECT_EQ(Utf8(kLibraryDevice), StoredLastFolder());

  // The next start (a new process: no chosen music folder) finds LastFolder.
  plat::SystemSetFolders(plat::SystemFolders{});
  WriteHostFile(library + "/left by the user.txt", "kept");
  EXPECT_EQ(DemoStart::NotNeeded, Start(false, &said));
  EXPECT_EQ("", said);

  // LastFolder gone from an existing key: the library is used again, not remade.
  plat::HKEY key;
  ASSERT_EQ(plat::ERROR_SUCCESS, plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key));
  plat::RegDeleteValue(key, u"LastFolder");
  plat::RegCloseKey(key);
  EXPECT_EQ(DemoStart::Ready, Start(false, &said));
  EXPECT_EQ(std::string::npos, said.find("making")) << said;
  EXPECT_TRUE(fs::exists(library + "/left by the user.txt"));
  EXPECT_EQ(Utf8(kLibraryDevice), StoredLastFolder()) << "written at once";
  EXPECT_TRUE(plat::SystemGetFolders().musicDir.empty());

  // --demo: made anew and started on, whatever folder was chosen.
  SetLastFolder(u"\\home\\Music");
  EXPECT_EQ(DemoStart::Ready, Start(true, &said));
  EXPECT_NE(std::string::npos, said.find("making the demo library")) << said;
  EXPECT_FALSE(fs::exists(library + "/left by the user.txt"));
  EXPECT_TRUE(DemoLibraryPresent(library));
  EXPECT_EQ(Utf8(kLibraryDevice), StoredLastFolder());
}

TEST_F(DemoStartTest, MusicInTheUsersFolderOrAChosenFolderMeansNoDemo) {
  std::string said;
  fs::create_directories(home + "/Music/Artist/Album/CD 1");
  WriteHostFile(home + "/Music/Artist/Album/CD 1/01 Song.MP3", "");
  EXPECT_EQ(DemoStart::NotNeeded, Start(false, &said));
  fs::remove_all(home + "/Music/Artist");
  // Where the first start looks before the music folder: the storage card.
  fs::create_directories(temp.path + "/Storage Card/Album");
  WriteHostFile(temp.path + "/Storage Card/Album/a.wma", "");
  EXPECT_EQ(DemoStart::NotNeeded, Start(false, &said));
  fs::remove_all(temp.path + "/Storage Card");
  SetLastFolder(u"\\somewhere");
  EXPECT_EQ(DemoStart::NotNeeded, Start(false, &said));
  EXPECT_EQ("", said);
  EXPECT_FALSE(fs::exists(library));
  EXPECT_EQ("\\somewhere", StoredLastFolder());
}

TEST_F(DemoStartTest, NoDemoWhereItCannotGo) {
  std::string said;
  // Outside the device root.
  fs::create_directories(temp.path + "/root");
  plat::FilesSetDeviceRoot(temp.path + "/root");
  EXPECT_EQ(DemoStart::Failed, Start(false, &said));
  EXPECT_NE(std::string::npos, said.find("is not under the device root " + temp.path + "/root")) << said;
  EXPECT_FALSE(fs::exists(library));
  plat::FilesSetDeviceRoot(temp.path);

  // Something of the user's in its place is left alone, and nothing is chosen.
  fs::create_directories(library);
  WriteHostFile(library + "/notes.txt", "mine");
  EXPECT_EQ(DemoStart::Failed, Start(true, &said));
  EXPECT_NE(std::string::npos, said.find("in the way")) << said;
  EXPECT_EQ("mine", ReadHostFile(library + "/notes.txt"));
  EXPECT_FALSE(SettingsKeyExists());
  EXPECT_TRUE(plat::SystemGetFolders().musicDir.empty());

  // No home at all.
  EnvGuard noHome("HOME", nullptr);
  EXPECT_EQ(DemoStart::Failed, Start(false, &said));
  EXPECT_NE(std::string::npos, said.find("neither XDG_DATA_HOME nor HOME")) << said;
}

TEST_F(DemoStartTest, TheLibrarysFolderFollowsTheXdgDataFolder) {
  EXPECT_EQ(library, DemoDefaultFolder());
  {
    EnvGuard data("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ("/srv/data/orvane/demo", DemoDefaultFolder());
  }
  {
    EnvGuard data("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    EXPECT_EQ(library, DemoDefaultFolder());
  }
  EnvGuard noHome("HOME", nullptr);
  EXPECT_EQ("", DemoDefaultFolder());
}

TEST(DemoMusicSearch, FindsMusicNamesWithinItsBounds) {
  TempFolder root;
  plat::FilesSetDeviceRoot(root.path);
  struct Case {
    std::vector<const char*> files;  // a trailing '/' makes a folder
    int depth, entries;
    bool music;
  };
  const Case cases[] = {
      {{"a/b.Mp3"}, 8, 100, true},
      {{"a.wav"}, 0, 100, true},
      {{"x/y.WMA"}, 8, 100, true},
      {{"x/y.mp2"}, 8, 100, true},
      {{"x.mp3.txt", "mp3", "y.aac", "z.flac.txt"}, 8, 100, false},
      {{"a/b.FLAC"}, 8, 100, true},  // the formats of the MoreMusicFormats setting
      {{"a/b.opus"}, 8, 100, true},
      {{"a/b.m4a"}, 8, 100, true},
      {{"Live.mp3/"}, 8, 100, true},  // a folder named like music counts, as in the scan
      {{"1/2/3/4/5/6/7/8/9/deep.mp3"}, 8, 100, false},
      {{"1/2/3/4/5/6/7/8/9/deep.mp3"}, 9, 100, true},
      {{"a.txt", "b.txt", "c.txt", "d.txt", "e/f.mp3"}, 8, 4, false},  // looked at no further
      {{"a.txt", "b.txt", "c.txt", "d.txt", "e/f.mp3"}, 8, 10, true},
      {{}, 8, 100, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = "case" + std::to_string(++n);
    SCOPED_TRACE(folder);
    fs::create_directories(root.path + "/" + folder);
    for (const char* file : c.files) {
      const std::string path = root.path + "/" + folder + "/" + file;
      fs::create_directories(fs::path(path).parent_path());
      if (path.back() == '/') fs::create_directories(path);
      else WriteHostFile(path, "");
    }
    const std::u16string device = u"\\" + plat::FromUtf8(folder);
    EXPECT_EQ(c.music, DemoFolderHasMusic(device.c_str(), c.depth, c.entries));
  }
  // With the setting at 0 only the phone's names are music.
  AppSettings().MoreMusicFormats = 0;
  fs::create_directories(root.path + "/phone");
  WriteHostFile(root.path + "/phone/z.flac", "");
  WriteHostFile(root.path + "/phone/w.ogg", "");
  EXPECT_FALSE(DemoFolderHasMusic(u"\\phone", 8, 100));
  ResetSettings();
  EXPECT_FALSE(DemoFolderHasMusic(u"\\missing", 8, 100));
  EXPECT_FALSE(DemoFolderHasMusic(u"", 8, 100));
}

}  // namespace
