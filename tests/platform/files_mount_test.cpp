// A host folder outside the device root shown at a device path of its own (the
// program's folder): both directions of the path mapping, and what it hides.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"

using namespace plat;

namespace {

class FilesMount : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((top / "root").c_str(), 0755);
    mkdir((top / "root/Program Files").c_str(), 0755);
    mkdir((top / "root/Program Files/Orvane").c_str(), 0755);
    WriteHostFile(top / "root/Program Files/Orvane/lang.ini", "the root's own");
    mkdir((top / "prog").c_str(), 0755);
    mkdir((top / "prog/gfx").c_str(), 0755);
    WriteHostFile(top / "prog/gfx/pbg.png", "png");
    WriteHostFile(top / "secret", "beside the program folder");
    FilesSetDeviceRoot(top / "root");
    FilesSetMount(u"\\Program Files\\Orvane", top / "prog/");
  }
  void TearDown() override {
    FilesSetMount(nullptr, "");
    FilesSetDeviceRoot("/");
  }
  TempFolder top;
};

TEST_F(FilesMount, DevicePathsUnderTheMountReachTheHostFolderAndNothingBeside) {
  struct Case {
    const char16_t* device;
    std::string host;  // relative to the test's folder; "-" = refused
  } cases[] = {
      {u"\\Program Files\\Orvane", "/prog"},
      {u"\\program files\\ORVANE\\GFX\\PBG.png", "/prog/gfx/pbg.png"},
      {u"\\Program Files\\Orvane\\orvane.log", "/prog/orvane.log"},  // absent: spelled as given
      {u"\\Program Files\\Orvane\\..\\..\\secret", "-"},
      {u"\\Program Files\\Orvane\\..", "-"},
      {u"\\Program Files\\OrvaneX\\lang.ini", "/root/Program Files/OrvaneX/lang.ini"},
      {u"\\Program Files", "/root/Program Files"},
      {u"\\Music", "/root/Music"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceToHost(c.device), c.host == "-" ? "" : top.path + c.host) << ToUtf8(c.device);
  }
  // The root's own folder of that name is hidden while the mount stands.
  EXPECT_EQ(GetFileAttributes(u"\\Program Files\\Orvane\\lang.ini"), kInvalidAttributes);
  FilesSetMount(nullptr, "");
  EXPECT_NE(GetFileAttributes(u"\\Program Files\\Orvane\\lang.ini"), kInvalidAttributes);
  EXPECT_EQ(DeviceToHost(u"\\Program Files\\Orvane\\gfx"), top / "root/Program Files/Orvane/gfx");
}

TEST_F(FilesMount, HostPathsInTheMountedFolderHaveItsDevicePath) {
  std::u16string device;
  ASSERT_TRUE(HostToDevice(top / "prog", &device));
  EXPECT_EQ(device, u"\\Program Files\\Orvane");
  ASSERT_TRUE(HostToDevice(top / "prog/gfx/pbg.png", &device));
  EXPECT_EQ(device, u"\\Program Files\\Orvane\\gfx\\pbg.png");
  EXPECT_FALSE(HostToDevice(top / "program", &device));  // a longer name is not inside
  EXPECT_FALSE(HostToDevice(top / "secret", &device));
  ASSERT_TRUE(HostToDevice(top / "root/Music", &device));
  EXPECT_EQ(device, u"\\Music");
  // Files open through it.
  FileHandle file = CreateFile(u"\\Program Files\\Orvane\\gfx\\pbg.png", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL);
  ASSERT_NE(file, kInvalidFile);
  EXPECT_EQ(FileSize(file), 3);
  CloseFile(file);
}

// A second folder (the cache folder) at a path of its own: both are shown, and
// removing one leaves the other.
TEST_F(FilesMount, TwoMountsStandSideBySide) {
  mkdir((top / "cache").c_str(), 0755);
  FilesSetMount(u"\\Orvane Cache", top / "cache");
  EXPECT_EQ(DeviceToHost(u"\\Orvane Cache\\Music\\A"), top / "cache/Music/A");
  EXPECT_EQ(DeviceToHost(u"\\Program Files\\Orvane\\gfx"), top / "prog/gfx");
  std::u16string device;
  ASSERT_TRUE(HostToDevice(top / "cache/Music", &device));
  EXPECT_EQ(device, u"\\Orvane Cache\\Music");
  FilesSetMount(u"\\Program Files\\Orvane", "");
  EXPECT_EQ(DeviceToHost(u"\\Program Files\\Orvane\\gfx"), top / "root/Program Files/Orvane/gfx");
  EXPECT_EQ(DeviceToHost(u"\\Orvane Cache\\Music"), top / "cache/Music");
  FilesSetMount(u"\\Orvane Cache", top / "prog");  // a path's mount is replaced, not doubled
  EXPECT_EQ(DeviceToHost(u"\\Orvane Cache\\gfx"), top / "prog/gfx");
}

}  // namespace
