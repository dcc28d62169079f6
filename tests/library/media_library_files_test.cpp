/*
 * Checks that HideMediaLibrary renames the XMEMediaLibrary.mlb files to .bak, that
 * RestoreMediaLibrary reverses it, and that neither replaces a file already there. The fixture
 * lays out a device tree under a temporary root, opens a registry in a folder of its own and
 * points HOME into the tree, so the lookups land there. Captured log lines show which paths were
 * tried, each followed by 1 or 0. Registry, log capture and environment outlive a single test, so
 * TearDown resets them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "core/settings.h"
#include "core/log.h"
#include "library/media_library_files.h"
#include "platform/registry.h"
#include "tests/library/fixtures.h"

namespace {

class MediaLibraryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    config = root.host + "-config";
    std::filesystem::create_directories(config);
    ASSERT_TRUE(plat::RegistryOpen(config));
    // My Music: the XDG music folder of a home inside the device root.
    savedHome = getenv("HOME") ? getenv("HOME") : "";
    // An unset variable is saved as an empty string, which TearDown reads as "unset it again".
    savedXdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", (root.host + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root.host + "/home/.config").c_str(), 1);
    root.Folder("home/Music");
    LogCaptureLines() = LogCapture{};
    LogCaptureLines().on = true;
  }
  void TearDown() override {
    LogCaptureLines() = LogCapture{};
    plat::RegistryClose();
    // This folder lies beside the device root, not inside it, so it needs its own removal.
    std::filesystem::remove_all(config);
    setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  }
  void Profile(const char16_t* name, const std::u16string& folder) {
    std::u16string key = u"System\\StorageManager\\Profiles\\";
    key += name;
    plat::HKEY k;
    bool created = false;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, key.c_str(), &k, &created), 0);
    // The size is in bytes and includes the terminating null: "Storage Card" has 12 characters, so
    // (12 + 1) * 2 = 26.
    plat::RegSetValueEx(k, u"Folder", plat::REG_SZ, reinterpret_cast<const uint8_t*>(folder.c_str()),
                        uint32_t((folder.size() + 1) * 2));
    plat::RegCloseKey(k);
  }
  bool Exists(const std::string& relative) { return access(root.Host(relative).c_str(), F_OK) == 0; }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (auto& l : LogCaptureLines().lines) out.push_back(A(l));
    return out;
  }
  TempRoot root;
  std::string config, savedHome, savedXdg;
};

// No extension here, so the tests can append .mlb or .bak to the same path.
const char kDevice[] = "Application Data/Microsoft/Media Player/XMEMediaLibrary";

}  // namespace

TEST_F(MediaLibraryFiles, OnlyTheDeviceFileIsMovedAndBack) {
  root.File(std::string(kDevice) + ".mlb", Bytes{1, 2, 3});
  HideMediaLibrary();
  EXPECT_FALSE(Exists(std::string(kDevice) + ".mlb"));
  EXPECT_EQ(root.Read(std::string(kDevice) + ".bak"), (Bytes{1, 2, 3}));
  // The music folder holds no library file in this test, so its attempt is logged with 0 and does
  // not stop the device file from moving.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "\\Application Data\\Microsoft\\Media Player\\XMEMediaLibrary.mlb 1",
                         "\\home\\Music\\MSMETADATA\\XMEMediaLibrary.mlb 0"}));
  // Capture stays on; only the lines from hiding are dropped, so the next comparison sees those of
  // the restore alone.
  LogCaptureLines().lines.clear();
  RestoreMediaLibrary();
  EXPECT_TRUE(Exists(std::string(kDevice) + ".mlb"));
  EXPECT_FALSE(Exists(std::string(kDevice) + ".bak"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "\\Application Data\\Microsoft\\Media Player\\XMEMediaLibrary.bak 1",
                         "\\home\\Music\\MSMETADATA\\XMEMediaLibrary.bak 0"}));
}

TEST_F(MediaLibraryFiles, StorageCardFromTheFirstNonEmptyProfile) {
  Profile(u"SDMemory", u"Empty Card");  // exists but holds nothing
  root.Folder("Empty Card");
  // This folder holds the library file, so the checks below fail if the empty one is taken as the
  // card.
  Profile(u"SDMMC", u"Storage Card");
  root.File("Storage Card/MSMETADATA/XMEMediaLibrary.mlb", Bytes{9});
  HideMediaLibrary();
  EXPECT_TRUE(Exists("Storage Card/MSMETADATA/XMEMediaLibrary.bak"));
  EXPECT_FALSE(Exists("Storage Card/MSMETADATA/XMEMediaLibrary.mlb"));
  RestoreMediaLibrary();
  EXPECT_TRUE(Exists("Storage Card/MSMETADATA/XMEMediaLibrary.mlb"));
  EXPECT_FALSE(Exists("Storage Card/MSMETADATA/XMEMediaLibrary.bak"));
}

// Four different bytes tell the files apart. Had hiding replaced the device .bak, restoring would
// bring byte 1 back as .mlb and leave no .bak, and the check for byte 2 would fail.
TEST_F(MediaLibraryFiles, BothNamesPresentNeitherChanges) {
  root.File(std::string(kDevice) + ".mlb", Bytes{1});
  root.File(std::string(kDevice) + ".bak", Bytes{2});
  root.File("home/Music/MSMETADATA/XMEMediaLibrary.mlb", Bytes{3});
  root.File("home/Music/MSMETADATA/XMEMediaLibrary.bak", Bytes{4});
  HideMediaLibrary();
  RestoreMediaLibrary();
  EXPECT_EQ(root.Read(std::string(kDevice) + ".mlb"), Bytes{1});
  EXPECT_EQ(root.Read(std::string(kDevice) + ".bak"), Bytes{2});
  EXPECT_EQ(root.Read("home/Music/MSMETADATA/XMEMediaLibrary.mlb"), Bytes{3});
  EXPECT_EQ(root.Read("home/Music/MSMETADATA/XMEMediaLibrary.bak"), Bytes{4});
}
