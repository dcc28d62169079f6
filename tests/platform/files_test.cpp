#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"

using namespace plat;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FilesSetDeviceRoot(root.path);
    mkdir((root / "Music").c_str(), 0755);
    mkdir((root / "Music/Album").c_str(), 0755);
    mkdir((root / ".hidden").c_str(), 0755);
    WriteHostFile(root / "Music/Album/Folder.JPG", "jpeg");
    WriteHostFile(root / "Music/Album/01 One.mp3", "one");
    WriteHostFile(root / "Music/Album/02 Two.MP3", "two!");
    WriteHostFile(root / "Music/Album/notes.txt", "");
    WriteHostFile(root / ".hidden/secret.mp3", "x");
    WriteHostFile(root / "top.wav", "wave");
  }
  void TearDown() override { FilesSetDeviceRoot("/"); }

  // Names a find over the pattern reports, in order, with their attributes.
  std::vector<std::pair<std::string, uint32_t>> Find(const char16_t* pattern) {
    std::vector<std::pair<std::string, uint32_t>> names;
    FindData data;
    FindHandle find = FindFirstFile(pattern, &data);
    if (find == kInvalidFind) return names;
    do names.emplace_back(ToUtf8(data.name), data.attributes);
    while (FindNextFile(find, &data));
    EXPECT_TRUE(FindClose(find));
    return names;
  }

  TempFolder root;
};

TEST_F(FilesTest, DevicePathsMapOntoTheRootAndIgnoreCase) {
  struct Case {
    const char16_t* device;
    std::string host;  // relative to the root; "-" = refused
  } cases[] = {
      {u"\\", ""},
      {u"\\Music\\Album\\folder.jpg", "/Music/Album/Folder.JPG"},
      {u"\\MUSIC\\album\\FOLDER.jpg", "/Music/Album/Folder.JPG"},
      {u"\\Music\\Album\\new file.txt", "/Music/Album/new file.txt"},  // absent: spelled as given
      {u"\\music\\Nope\\x", "/Music/Nope/x"},
      {u"\\Music\\Album\\01 one.MP3\\cover.jpg", "/Music/Album/01 One.mp3/cover.jpg"},  // a file is no folder
      {u"\\Music\\..\\..\\etc", "-"},  // never above the root
      {u"\\a/b", "-"},
      {u"Music\\x", "-"},  // not absolute
  };
  for (const Case& c : cases) {
    std::string host = DeviceToHost(c.device);
    if (c.host == "-") EXPECT_EQ(host, "") << ToUtf8(c.device);
    else EXPECT_EQ(host, root.path + c.host) << ToUtf8(c.device);
  }
  std::u16string longPath = u"\\" + std::u16string(259, u'a');
  EXPECT_EQ(DeviceToHost(longPath.c_str()), "");
  longPath.pop_back();
  EXPECT_NE(DeviceToHost(longPath.c_str()), "");

  std::u16string device;
  ASSERT_TRUE(HostToDevice(root / "Music/Album/Folder.JPG", &device));
  EXPECT_EQ(device, u"\\Music\\Album\\Folder.JPG");
  ASSERT_TRUE(HostToDevice(root.path, &device));
  EXPECT_EQ(device, u"\\");
  EXPECT_FALSE(HostToDevice("/elsewhere/x", &device));
  EXPECT_FALSE(HostToDevice(root / "bad\\name", &device));
  EXPECT_FALSE(HostToDevice(root / "\xff\xfe", &device));
  // ".." is resolved by name and cannot climb out of the root; a relative
  // path is taken from the working folder.
  ASSERT_TRUE(HostToDevice(root / "Music/x/../Album", &device));
  EXPECT_EQ(device, u"\\Music\\Album");
  EXPECT_FALSE(HostToDevice(root / "../outside", &device));
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(root.path + "/Music");
  ASSERT_TRUE(HostToDevice("Album", &device));
  std::filesystem::current_path(before);
  EXPECT_EQ(device, u"\\Music\\Album");
}

// A device root given relative to the working folder, or with "." and "..", names
// the same folder for both directions of the mapping.
TEST_F(FilesTest, ARelativeDeviceRootMapsBothWays) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path folder(root.path);
  std::filesystem::current_path(folder.parent_path());
  const std::string name = folder.filename().string();
  for (const std::string& given : {name, "./" + name + "/", name + "/Music/.."}) {
    FilesSetDeviceRoot(given);
    EXPECT_EQ(DeviceToHost(u"\\Music\\ALBUM"), root / "Music/Album") << given;
    std::u16string device;
    EXPECT_TRUE(HostToDevice(root / "Music/Album/Folder.JPG", &device)) << given;
    EXPECT_EQ(device, u"\\Music\\Album\\Folder.JPG") << given;
    EXPECT_TRUE(HostToDevice(name + "/Music", &device)) << given;
    EXPECT_EQ(device, u"\\Music") << given;
  }
  std::filesystem::current_path(before);
}

TEST_F(FilesTest, FindReportsPatternsHiddenEntriesAndDirectories) {
  using Names = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(Find(u"\\*"), (Names{{".hidden", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
                                 {"Music", FILE_ATTRIBUTE_DIRECTORY},
                                 {"top.wav", FILE_ATTRIBUTE_NORMAL}}));
  EXPECT_EQ(Find(u"\\*.*").size(), 3u);
  EXPECT_EQ(Find(u"\\.hidden\\*"), (Names{{"secret.mp3", FILE_ATTRIBUTE_NORMAL}}));
  struct Case {
    const char16_t* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {u"\\music\\album\\*.mp3", {"01 One.mp3", "02 Two.MP3"}},
      {u"\\Music\\Album\\0? *", {"01 One.mp3", "02 Two.MP3"}},
      {u"\\Music\\Album\\*o*.*", {"01 One.mp3", "02 Two.MP3", "Folder.JPG", "notes.txt"}},
      {u"\\Music\\Album\\folder.jpg", {"Folder.JPG"}},
      {u"\\Music\\Album\\?", {}},
      {u"\\Music\\Album\\*.mp", {}},
      {u"\\Music\\Nowhere\\*", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (auto& [name, attributes] : Find(c.pattern)) names.push_back(name);
    EXPECT_EQ(names, c.names) << ToUtf8(c.pattern);
  }
  FindData data;
  FindHandle find = FindFirstFile(u"\\Music\\Album\\02*", &data);
  ASSERT_NE(find, kInvalidFind);
  EXPECT_EQ(ToUtf8(data.name), "02 Two.MP3");
  EXPECT_FALSE(FindNextFile(find, &data));
  FindClose(find);
}

TEST_F(FilesTest, EveryListedEntryOpensAgainByItsListedName) {
  mkdir((root / "odd").c_str(), 0755);
  WriteHostFile(root / "odd/fine.mp3", "ok");
  WriteHostFile(root / "odd/bad\\slash.mp3", "no");
  WriteHostFile(root / "odd/latin\xe9.mp3", "no");  // Latin-1 byte: not UTF-8
  WriteHostFile(root / "odd/caf\xc3\xa9.mp3", "ok");
  symlink("nowhere", (root / "odd/dangling.mp3").c_str());
  // A name that fits the host but makes the device path longer than 259 characters.
  std::string deep = root / "odd/" + std::string(200, 'd');
  mkdir(deep.c_str(), 0755);
  WriteHostFile(deep + "/" + std::string(60, 'n'), "long");
  WriteHostFile(deep + "/short", "ok");

  std::vector<std::string> names;
  for (auto& [name, attributes] : Find(u"\\odd\\*")) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"caf\xc3\xa9.mp3", std::string(200, 'd'), "fine.mp3"}));
  std::u16string deepDevice = u"\\odd\\" + std::u16string(200, u'd');
  names.clear();
  for (auto& [name, attributes] : Find((deepDevice + u"\\*").c_str())) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"short"}));

  for (const char16_t* folder : {u"\\odd", deepDevice.c_str()}) {
    FindData data;
    std::u16string pattern = std::u16string(folder) + u"\\*";
    FindHandle find = FindFirstFile(pattern.c_str(), &data);
    ASSERT_NE(find, kInvalidFind);
    do {
      if (data.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::u16string path = std::u16string(folder) + u"\\" + data.name;
      FileHandle f = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
      EXPECT_NE(f, kInvalidFile) << ToUtf8(path);
      char buffer[8];
      uint32_t got = 0;
      EXPECT_TRUE(ReadFile(f, buffer, sizeof buffer, &got));
      EXPECT_EQ(std::string(buffer, got), "ok");
      CloseFile(f);
    } while (FindNextFile(find, &data));
    FindClose(find);
  }
}

TEST_F(FilesTest, ReadWriteSeekAndSize) {
  FileHandle f = CreateFile(u"\\Music\\new.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, 0);
  ASSERT_NE(f, kInvalidFile);
  uint32_t n = 0;
  EXPECT_TRUE(WriteFile(f, "abcdefgh", 8, &n));
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(FileSize(f), 8);
  EXPECT_EQ(SeekFile(f, 2, FILE_BEGIN), 2);
  EXPECT_EQ(SeekFile(f, 1, FILE_CURRENT), 3);
  char buffer[16];
  EXPECT_TRUE(ReadFile(f, buffer, 16, &n));  // end of file: fewer bytes, still success
  EXPECT_EQ(std::string(buffer, n), "defgh");
  EXPECT_EQ(SeekFile(f, -3, FILE_END), 5);
  EXPECT_EQ(SeekFile(f, -10, FILE_BEGIN), -1);
  EXPECT_TRUE(CloseFile(f));

  EXPECT_EQ(CreateFile(u"\\Music\\new.bin", GENERIC_WRITE, 0, CREATE_NEW, 0), kInvalidFile);
  EXPECT_EQ(CreateFile(u"\\Music\\absent", GENERIC_READ, 1, OPEN_EXISTING, 0), kInvalidFile);
  EXPECT_EQ(CreateFile(u"\\Music", GENERIC_READ, 1, OPEN_EXISTING, 0), kInvalidFile);  // a folder
  f = CreateFile(u"\\MUSIC\\NEW.BIN", GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
  ASSERT_NE(f, kInvalidFile);
  EXPECT_EQ(FileSize(f), 0);
  CloseFile(f);
  EXPECT_EQ(ReadHostFile(root / "Music/new.bin"), "");
  EXPECT_FALSE(WriteFile(kInvalidFile, "x", 1, &n));
  EXPECT_FALSE(ReadFile(nullptr, buffer, 1, &n));

  EXPECT_EQ(GetFileAttributes(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes(u"\\.HIDDEN"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributes(u"\\top.wav"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes(u"\\none"), kInvalidAttributes);
  EXPECT_TRUE(CreateDirectory(u"\\Made"));
  EXPECT_FALSE(CreateDirectory(u"\\made"));
  EXPECT_FALSE(DeleteFile(u"\\Made"));
  EXPECT_TRUE(RemoveDirectory(u"\\made"));
  EXPECT_TRUE(DeleteFile(u"\\TOP.wav"));
  EXPECT_FALSE(DeleteFile(u"\\top.wav"));
}

// Exclusive create as the log does it: a second one (in this process or another)
// fails and leaves the holder's file, content and position untouched.
TEST_F(FilesTest, ExclusiveCreateFailsWhileHeldAndNeverTruncates) {
  FileHandle first = CreateFile(u"\\held.log", GENERIC_WRITE, FILE_SHARE_NONE, CREATE_ALWAYS, 0);
  ASSERT_NE(first, kInvalidFile);
  uint32_t n;
  WriteFile(first, "first line\n", 11, &n);

  EXPECT_EQ(CreateFile(u"\\held.log", GENERIC_WRITE, FILE_SHARE_NONE, CREATE_ALWAYS, 0), kInvalidFile);
  EXPECT_EQ(CreateFile(u"\\HELD.LOG", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0), kInvalidFile);

  pid_t child = fork();
  if (child == 0) {
    FileHandle second = CreateFile(u"\\held.log", GENERIC_WRITE, FILE_SHARE_NONE, CREATE_ALWAYS, 0);
    uint32_t w;
    bool wrote = WriteFile(second, "second\n", 7, &w);
    _exit(second == kInvalidFile && !wrote ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  WriteFile(first, "still mine\n", 11, &n);
  EXPECT_EQ(ReadHostFile(root / "held.log"), "first line\nstill mine\n");
  CloseFile(first);

  FileHandle again = CreateFile(u"\\held.log", GENERIC_WRITE, FILE_SHARE_NONE, CREATE_ALWAYS, 0);
  EXPECT_NE(again, kInvalidFile);
  CloseFile(again);
  EXPECT_EQ(ReadHostFile(root / "held.log"), "");

  // Shared readers do not exclude each other.
  FileHandle r1 = CreateFile(u"\\top.wav", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  FileHandle r2 = CreateFile(u"\\top.wav", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  EXPECT_NE(r1, kInvalidFile);
  EXPECT_NE(r2, kInvalidFile);
  CloseFile(r1);
  CloseFile(r2);
}

TEST_F(FilesTest, CopyNeverOverwritesAndMoveNeverReplaces) {
  EXPECT_TRUE(CopyFile(u"\\top.wav", u"\\Music\\copy.wav", true));
  EXPECT_EQ(ReadHostFile(root / "Music/copy.wav"), "wave");
  WriteHostFile(root / "Music/copy.wav", "mine");
  EXPECT_FALSE(CopyFile(u"\\top.wav", u"\\music\\COPY.WAV", true));
  EXPECT_EQ(ReadHostFile(root / "Music/copy.wav"), "mine");

  // Through a symlink: neither the link's target nor a dangling link's target is written.
  WriteHostFile(root / "victim", "precious");
  symlink((root / "victim").c_str(), (root / "Music/link.wav").c_str());
  symlink((root / "not-there").c_str(), (root / "Music/dangling.wav").c_str());
  EXPECT_FALSE(CopyFile(u"\\top.wav", u"\\Music\\link.wav", true));
  EXPECT_FALSE(CopyFile(u"\\top.wav", u"\\Music\\dangling.wav", true));
  EXPECT_EQ(ReadHostFile(root / "victim"), "precious");
  struct stat st;
  EXPECT_NE(lstat((root / "not-there").c_str(), &st), 0);

  EXPECT_TRUE(CopyFile(u"\\top.wav", u"\\Music\\copy.wav", false));
  EXPECT_EQ(ReadHostFile(root / "Music/copy.wav"), "wave");
  EXPECT_FALSE(CopyFile(u"\\absent", u"\\Music\\x", true));

  // Overwriting a file with itself (by its name in another case, or through a hard
  // link) must not empty it.
  ASSERT_EQ(link((root / "top.wav").c_str(), (root / "Music/same.wav").c_str()), 0);
  for (const char16_t* target : {u"\\top.wav", u"\\TOP.WAV", u"\\Music\\same.wav"}) {
    EXPECT_FALSE(CopyFile(u"\\top.wav", target, false)) << ToUtf8(target);
    EXPECT_EQ(ReadHostFile(root / "top.wav"), "wave") << ToUtf8(target);
  }
  ASSERT_EQ(unlink((root / "Music/same.wav").c_str()), 0);

  EXPECT_FALSE(MoveFile(u"\\top.wav", u"\\Music\\Copy.wav"));
  EXPECT_EQ(ReadHostFile(root / "top.wav"), "wave");
  EXPECT_TRUE(MoveFile(u"\\top.wav", u"\\Music\\moved.wav"));
  EXPECT_EQ(GetFileAttributes(u"\\top.wav"), kInvalidAttributes);
  EXPECT_EQ(ReadHostFile(root / "Music/moved.wav"), "wave");
  EXPECT_TRUE(MoveFile(u"\\Music\\Album", u"\\Album"));
  EXPECT_EQ(GetFileAttributes(u"\\album\\folder.jpg"), FILE_ATTRIBUTE_NORMAL);
}

// The index of case-folded names that answers names missing as spelled: after it
// was read it still sees every file created, renamed or deleted in the folder, and
// a folder made anew. The index is trusted at once here (no settling time), so the
// test waits for the file system's time step before each change, as a change must
// show in the folder's times to be seen without reading the folder again.
TEST_F(FilesTest, TheNameIndexSeesChangesMadeAfterItWasRead) {
  const int64_t settle = detail::Files().nameIndexSettleNs;
  detail::Files().nameIndexSettleNs = 0;
  auto timeStep = [] { usleep(50 * 1000); };
  auto resolved = [&](const char16_t* device) {
    const std::string host = DeviceToHost(device);
    return host.compare(0, root.path.size(), root.path) == 0 ? host.substr(root.path.size()) : host;
  };
  EXPECT_EQ(resolved(u"\\Music\\Album\\FOLDER.jpg"), "/Music/Album/Folder.JPG");
  const size_t builds = detail::NameIndexStatistics().builds;
  EXPECT_EQ(resolved(u"\\Music\\Album\\cover.jpg"), "/Music/Album/cover.jpg");  // absent: as spelled
  EXPECT_EQ(resolved(u"\\Music\\Album\\folder.JPG"), "/Music/Album/Folder.JPG");
  EXPECT_EQ(detail::NameIndexStatistics().builds, builds) << "an unchanged folder is not read again";

  timeStep();
  WriteHostFile(root / "Music/Album/COVER.JPG", "c");
  EXPECT_EQ(resolved(u"\\Music\\Album\\cover.jpg"), "/Music/Album/COVER.JPG");
  FileHandle f = CreateFile(u"\\Music\\Album\\Cover.jpg", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  EXPECT_NE(f, kInvalidFile);
  CloseFile(f);

  timeStep();
  ASSERT_EQ(rename((root / "Music/Album/COVER.JPG").c_str(), (root / "Music/Album/Front.jpg").c_str()), 0);
  EXPECT_EQ(resolved(u"\\Music\\Album\\cover.jpg"), "/Music/Album/cover.jpg");
  EXPECT_EQ(resolved(u"\\Music\\Album\\FRONT.JPG"), "/Music/Album/Front.jpg");
  EXPECT_EQ(GetFileAttributes(u"\\Music\\Album\\cover.jpg"), kInvalidAttributes);

  timeStep();
  ASSERT_EQ(unlink((root / "Music/Album/Front.jpg").c_str()), 0);
  EXPECT_EQ(resolved(u"\\Music\\Album\\FRONT.JPG"), "/Music/Album/FRONT.JPG");
  EXPECT_EQ(GetFileAttributes(u"\\Music\\Album\\front.jpg"), kInvalidAttributes);

  // Several spellings of one name: the first in byte order, also after one is added.
  timeStep();
  WriteHostFile(root / "Music/Album/FOLDER.jpg", "f");
  EXPECT_EQ(resolved(u"\\Music\\Album\\folder.jpg"), "/Music/Album/FOLDER.jpg");

  // The folder made anew, with other names.
  timeStep();
  std::filesystem::remove_all(root / "Music/Album");
  timeStep();
  mkdir((root / "Music/Album").c_str(), 0755);
  WriteHostFile(root / "Music/Album/folder.JPG", "new");
  EXPECT_EQ(resolved(u"\\Music\\Album\\Folder.jpg"), "/Music/Album/folder.JPG");
  EXPECT_EQ(GetFileAttributes(u"\\Music\\Album\\FOLDER.JPG"), FILE_ATTRIBUTE_NORMAL);
  detail::Files().nameIndexSettleNs = settle;
}

// A change in the same time step as the reading of an index would not show in the
// folder's times: the index of a folder whose times are younger than the settling
// time answers only the question it was read for, and the folder is read again for
// the next. (Here every folder counts as young.)
TEST_F(FilesTest, TheIndexOfAFolderThatChangedMomentsAgoIsReadAgain) {
  const int64_t settle = detail::Files().nameIndexSettleNs;
  detail::Files().nameIndexSettleNs = int64_t(3600) * 1000000000;
  for (int i = 0; i < 3; ++i) {
    const std::string host = "Music/Fresh" + std::to_string(i) + ".MP3";
    const std::u16string device = u"\\Music\\fresh" + FromUtf8(std::to_string(i)) + u".mp3";
    const size_t builds = detail::NameIndexStatistics().builds;
    EXPECT_EQ(GetFileAttributes(device.c_str()), kInvalidAttributes);
    WriteHostFile(root / host, "x");
    EXPECT_EQ(DeviceToHost(device.c_str()), root / host);
    EXPECT_EQ(detail::NameIndexStatistics().builds, builds + 2);
  }
  detail::Files().nameIndexSettleNs = settle;
}

// A link that leads nowhere under the exact name is that name, also when another
// spelling of it names a file: the open fails as the link's does.
TEST_F(FilesTest, AnEntryOfTheExactNameIsTakenBeforeOtherSpellings) {
  WriteHostFile(root / "Music/Album/COVER.jpg", "real");
  ASSERT_EQ(symlink("nowhere", (root / "Music/Album/cover.jpg").c_str()), 0);
  EXPECT_EQ(CreateFile(u"\\Music\\Album\\cover.jpg", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0), kInvalidFile);
  EXPECT_EQ(GetFileAttributes(u"\\Music\\Album\\cover.jpg"), kInvalidAttributes);
  EXPECT_EQ(DeviceToHost(u"\\Music\\Album\\cover.jpg"), root / "Music/Album/cover.jpg");
  // Another spelling takes the first in byte order of the two.
  FileHandle f = CreateFile(u"\\Music\\Album\\Cover.JPG", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  ASSERT_NE(f, kInvalidFile);
  char buffer[8];
  uint32_t got = 0;
  EXPECT_TRUE(ReadFile(f, buffer, sizeof buffer, &got));
  EXPECT_EQ(std::string(buffer, got), "real");
  CloseFile(f);
}

// A FIFO, a device or a socket under a file's name never opens, so nothing ever
// waits for a writer or reads for ever; they are not listed either. The test keeps
// the FIFO open at both ends so that a blocking open would not stall it.
TEST_F(FilesTest, OnlyRegularFilesOpenAndNothingWaits) {
  ASSERT_EQ(mkfifo((root / "Music/pipe.mp3").c_str(), 0600), 0);
  const int holder = open((root / "Music/pipe.mp3").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(symlink("/dev/zero", (root / "Music/zero.ini").c_str()), 0);
  ASSERT_EQ(symlink("../top.wav", (root / "Music/link.wav").c_str()), 0);
  struct Case {
    const char16_t* path;
    uint32_t access, disposition;
    bool opens;
  } cases[] = {
      {u"\\Music\\pipe.mp3", GENERIC_READ, OPEN_EXISTING, false},
      {u"\\Music\\pipe.mp3", GENERIC_WRITE, CREATE_ALWAYS, false},
      {u"\\Music\\pipe.mp3", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, false},
      {u"\\Music\\zero.ini", GENERIC_READ, OPEN_EXISTING, false},
      {u"\\Music\\zero.ini", GENERIC_WRITE, TRUNCATE_EXISTING, false},
      {u"\\Music\\link.wav", GENERIC_READ, OPEN_EXISTING, true},  // a link to a regular file is read through
  };
  for (const Case& c : cases) {
    FileHandle f = CreateFile(c.path, c.access, FILE_SHARE_READ, c.disposition, 0);
    EXPECT_EQ(f != kInvalidFile, c.opens) << ToUtf8(c.path) << " " << c.disposition;
    if (f != kInvalidFile) CloseFile(f);
  }
  std::vector<std::string> names;
  for (auto& [name, attributes] : Find(u"\\Music\\*")) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Album", "link.wav"}));

  // Copying neither reads from nor writes into the FIFO; the FIFO stays.
  EXPECT_FALSE(CopyFile(u"\\Music\\pipe.mp3", u"\\Music\\copy.mp3", true));
  EXPECT_EQ(GetFileAttributes(u"\\Music\\copy.mp3"), kInvalidAttributes);
  EXPECT_FALSE(CopyFile(u"\\top.wav", u"\\Music\\pipe.mp3", false));
  char unread[8];
  EXPECT_LT(read(holder, unread, sizeof unread), 0) << "nothing was written into the FIFO";
  struct stat st;
  ASSERT_EQ(lstat((root / "Music/pipe.mp3").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  close(holder);
}

// The no-follow create: a link in the file's place makes the create fail, and
// neither the file it points to nor a dangling link's target is touched.
TEST_F(FilesTest, CreateWithoutFollowingALinkLeavesItsTargetAlone) {
  WriteHostFile(root / "victim", "precious");
  ASSERT_EQ(symlink((root / "victim").c_str(), (root / "Music/a.log").c_str()), 0);
  ASSERT_EQ(symlink((root / "planted").c_str(), (root / "Music/b.log").c_str()), 0);
  for (const char16_t* path : {u"\\Music\\a.log", u"\\Music\\b.log"}) {
    EXPECT_EQ(CreateFile(path, GENERIC_WRITE, FILE_SHARE_NONE, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT),
              kInvalidFile)
        << ToUtf8(path);
  }
  EXPECT_EQ(ReadHostFile(root / "victim"), "precious");
  struct stat st;
  EXPECT_NE(lstat((root / "planted").c_str(), &st), 0);
  FileHandle f = CreateFile(u"\\Music\\c.log", GENERIC_WRITE, FILE_SHARE_NONE, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  EXPECT_NE(f, kInvalidFile);
  CloseFile(f);
}

}  // namespace
