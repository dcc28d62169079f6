// The hive files against other processes and hostile config folders: another
// process's changes survive this one's flush, a linked hive is written through
// (only a link of the user's own to a hive; never into a file that is no hive),
// temporary files of killed processes go, a hive over the size limit is set aside
// and no change grows one past it, a FIFO in a hive's place is no hive, and
// changes that cannot be saved at the end are reported.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/registry_internal.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"

using namespace plat;

namespace {

const char16_t* kKey = u"Software\\Vantrel\\Orvane";

std::vector<uint8_t> Dword(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> Utf16(const std::u16string& text) {
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}

long Set(const char16_t* path, const char16_t* name, const std::vector<uint8_t>& data, uint32_t type = REG_DWORD) {
  HKEY key;
  long result = RegCreateKeyEx(HKEY_CURRENT_USER, path, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = RegSetValueEx(key, name, type, data.data(), static_cast<uint32_t>(data.size()));
  RegCloseKey(key);
  return result;
}

long Flush() {
  HKEY key;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, &key, nullptr) != ERROR_SUCCESS) return -1;
  const long result = RegFlushKey(key);
  RegCloseKey(key);
  return result;
}

// The DWORD of a value in memory, or -1 when it is not there.
long long Dw(const char16_t* path, const char16_t* name) {
  uint32_t v = 0;
  return RegReadDword(HKEY_CURRENT_USER, path, name, &v) ? static_cast<long long>(v) : -1;
}

// The same in the hive file as another process would read it.
long long DwInFile(const std::string& file, const char16_t* path, const char16_t* name) {
  detail::RegNode root;
  if (!detail::ParseHive(ReadHostFile(file), detail::kHiveCurrentUser, &root)) return -2;
  detail::RegNode* node = &root;
  std::u16string_view rest(path);
  while (node && !rest.empty()) {
    const size_t slash = rest.find(u'\\');
    node = detail::FindChild(node, rest.substr(0, slash));
    rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
  }
  detail::RegValue* value = node ? detail::FindValue(node, name) : nullptr;
  if (!value || value->data.size() != 4) return -1;
  return value->data[0] | value->data[1] << 8 | value->data[2] << 16 | static_cast<long long>(value->data[3]) << 24;
}

// Runs body in a child process (another program on the same config folder).
void InAnotherProcess(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A starting input of the merge's fuzz target (fuzz/store/hive_merge_fuzz.cpp): the
// hive another process wrote, a NUL, and the changes as a hive text ('-' deletes).
void WriteMergeSeed(const std::string& name, const std::string& theirs, const std::string& changes) {
  const char* build = std::getenv("ORVANE_BUILD_DIR");
  if (!build || !*build) return;
  const std::string dir = std::string(build) + "/seeds/hive_merge_fuzz";
  std::filesystem::create_directories(dir);
  WriteHostFile(dir + "/" + name, theirs + std::string(1, '\0') + changes);
}

class HiveFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RegistryOpen(config.path)); }
  void TearDown() override {
    detail::RegistrySetWriteFault(-1);
    detail::RegistrySetHiveLimit(0);
    detail::RegistrySetOwnerCheck(nullptr);
    testing::internal::CaptureStderr();
    RegistryClose();
    testing::internal::GetCapturedStderr();
  }
  std::string HiveFile() const { return config / "HKEY_CURRENT_USER.reg"; }
  TempFolder config;
};

// A tool sets and deletes values while the program runs; the program's next
// flush keeps them, and where both changed the same value the flushing one wins.
TEST_F(HiveFiles, AnotherProcessesChangesSurviveAFlush) {
  ASSERT_EQ(Set(kKey, u"Both", Dword(1)), ERROR_SUCCESS);
  ASSERT_EQ(Set(kKey, u"TheirsGoes", Dword(1)), ERROR_SUCCESS);
  ASSERT_EQ(Set(u"Software\\Old", u"Key", Dword(1)), ERROR_SUCCESS);
  ASSERT_EQ(Flush(), ERROR_SUCCESS);

  InAnotherProcess([&] {
    if (!RegistryOpen(config.path)) return false;
    HKEY key;
    RegOpenKeyEx(HKEY_CURRENT_USER, kKey, &key);
    RegDeleteValue(key, u"TheirsGoes");
    RegCloseKey(key);
    const bool ok = Set(kKey, u"Theirs", Dword(2)) == ERROR_SUCCESS && Set(kKey, u"Both", Dword(2)) == 0 &&
                    Set(u"Software\\Old\\Below", u"X", Dword(2)) == 0 && Flush() == ERROR_SUCCESS;
    return RegistryClose() && ok;
  });

  WriteMergeSeed("tool-and-program", ReadHostFile(HiveFile()),
                 "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vantrel\\Orvane]\n\"Both\"=dword:00000003\n"
                 "\"Mine\"=hex(4):03\n\"-TheirsGoes\"=\"\"\n[HKEY_CURRENT_USER\\Software\\-Old]\n");
  ASSERT_EQ(Set(kKey, u"Both", Dword(3)), ERROR_SUCCESS);
  ASSERT_EQ(Set(kKey, u"Mine", Dword(3)), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Old"), ERROR_SUCCESS);
  ASSERT_EQ(Flush(), ERROR_SUCCESS);
  struct Expect {
    const char16_t* path;
    const char16_t* name;
    long long value;
  } expected[] = {
      {kKey, u"Both", 3},  {kKey, u"Mine", 3}, {kKey, u"Theirs", 2}, {kKey, u"TheirsGoes", -1},
      {u"Software\\Old", u"Key", -1}, {u"Software\\Old\\Below", u"X", -1},  // this one's delete of the key wins
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(DwInFile(HiveFile(), e.path, e.name), e.value) << ToUtf8(e.name);
    EXPECT_EQ(Dw(e.path, e.name), e.value) << ToUtf8(e.name) << " in memory";
  }
  // The system values of the first use are still there too.
  EXPECT_EQ(DwInFile(HiveFile(), u"ControlPanel\\Notifications\\ShellOverrides", u"Mode"), 0);

  // The other side again, now after a flush of this one: nothing of it is lost.
  InAnotherProcess([&] {
    const bool ok = RegistryOpen(config.path) && Set(kKey, u"Later", Dword(4)) == 0 && Flush() == 0;
    return RegistryClose() && ok;
  });
  ASSERT_EQ(Set(kKey, u"Mine", Dword(5)), ERROR_SUCCESS);
  RegistryClose();
  EXPECT_EQ(DwInFile(HiveFile(), kKey, u"Later"), 4);
  EXPECT_EQ(DwInFile(HiveFile(), kKey, u"Mine"), 5);
  EXPECT_EQ(DwInFile(HiveFile(), kKey, u"Theirs"), 2);
}

// A hive kept elsewhere and linked into the config folder: the flush rewrites the
// file the link names and the link stays. A link to nothing is not written (and
// the lost changes are reported at the end), and never replaced by a plain file.
TEST_F(HiveFiles, ALinkedHiveIsWrittenThroughOrLeftAlone) {
  ASSERT_EQ(Set(kKey, u"V", Dword(1)), ERROR_SUCCESS);
  RegistryClose();
  TempFolder kept;
  ASSERT_EQ(rename(HiveFile().c_str(), (kept / "orvane.reg").c_str()), 0);
  ASSERT_EQ(symlink((kept / "orvane.reg").c_str(), HiveFile().c_str()), 0);

  ASSERT_TRUE(RegistryOpen(config.path));
  EXPECT_EQ(Dw(kKey, u"V"), 1);
  ASSERT_EQ(Set(kKey, u"V", Dword(2)), ERROR_SUCCESS);
  ASSERT_EQ(Flush(), ERROR_SUCCESS);
  struct stat st;
  ASSERT_EQ(lstat(HiveFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(DwInFile(kept / "orvane.reg", kKey, u"V"), 2);
  for (const std::string& folder : {config.path, kept.path})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  RegistryClose();

  ASSERT_EQ(unlink(HiveFile().c_str()), 0);
  ASSERT_EQ(symlink((kept / "gone.reg").c_str(), HiveFile().c_str()), 0);
  ASSERT_TRUE(RegistryOpen(config.path));
  ASSERT_EQ(Set(kKey, u"V", Dword(3)), ERROR_SUCCESS);
  EXPECT_EQ(Flush(), ERROR_WRITE_FAULT);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RegistryClose());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("HKEY_CURRENT_USER.reg could not be saved"), std::string::npos) << said;
  ASSERT_EQ(lstat(HiveFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(lstat((kept / "gone.reg").c_str(), &st), 0);
  ASSERT_TRUE(RegistryOpen(config.path));
}

// The inode of the file that plays another user's in the next test (0: none).
ino_t gForeignInode = 0;
bool ForeignLinks(const struct stat& st) { return !S_ISLNK(st.st_mode); }
bool ForeignVictim(const struct stat& st) { return st.st_ino != gForeignInode; }

// Someone swaps a hive for a link into a file of the user's (notes that are no
// hive) or plants one of their own: neither a load nor a flush ever writes into
// what the link names. A foreign link (the link or its target someone else's) is
// set aside as ".bad" at load or flush, and so is a link of the user's naming a
// file that does not parse as a hive; the hive then goes into a plain file.
TEST_F(HiveFiles, AHiveLinkNeverWritesIntoAnotherFile) {
  const std::string notes = "my notes, not a hive\n";
  struct Case {
    const char* what;
    detail::OwnerCheck owner;
    bool beforeLoad;  // the link is there when the registry opens (else it replaces the hive later)
  } cases[] = {
      {"own link to own notes, swapped in", nullptr, false},
      {"foreign link, swapped in", ForeignLinks, false},
      {"own link to a foreign file, swapped in", ForeignVictim, false},
      {"foreign link, there at load", ForeignLinks, true},
      {"own link to a foreign file, there at load", ForeignVictim, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegistryClose();
    TempFolder elsewhere;
    const std::string victim = elsewhere / "notes.txt";
    WriteHostFile(victim, notes);
    struct stat st;
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    gForeignInode = st.st_ino;
    ASSERT_TRUE(RegistryOpen(config.path));
    ASSERT_EQ(Set(kKey, u"Kept", Dword(7)), ERROR_SUCCESS);
    ASSERT_EQ(Flush(), ERROR_SUCCESS);
    detail::RegistrySetOwnerCheck(c.owner);
    if (c.beforeLoad) RegistryClose();
    unlink((HiveFile() + ".bad").c_str());
    ASSERT_EQ(unlink(HiveFile().c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), HiveFile().c_str()), 0);
    if (c.beforeLoad) {
      ASSERT_TRUE(RegistryOpen(config.path));
    }
    ASSERT_EQ(Set(kKey, u"After", Dword(8)), ERROR_SUCCESS);
    EXPECT_EQ(Flush(), ERROR_SUCCESS);

    EXPECT_EQ(ReadHostFile(victim), notes);
    ASSERT_EQ(lstat(HiveFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(DwInFile(HiveFile(), kKey, u"After"), 8);
    ASSERT_EQ(lstat((HiveFile() + ".bad").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    detail::RegistrySetOwnerCheck(nullptr);
  }
}

// A flush killed between its temporary file and the rename leaves that file; the
// next start removes those of processes that are gone and leaves a live one's.
TEST_F(HiveFiles, TemporaryFilesOfKilledProcessesAreRemoved) {
  RegistryClose();
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string deadTemp = config / (".HKEY_CURRENT_USER.reg.tmp-" + std::to_string(dead));
  const std::string deadTemp2 = config / (".HKEY_LOCAL_MACHINE.reg.tmp-" + std::to_string(dead));
  const std::string liveTemp = config / (".HKEY_CURRENT_USER.reg.tmp-" + std::to_string(getppid()));
  const std::string other = config / (".notes.tmp-" + std::to_string(dead));
  for (const std::string& file : {deadTemp, deadTemp2, liveTemp, other}) WriteHostFile(file, "REGEDIT4\n");
  ASSERT_TRUE(RegistryOpen(config.path));
  struct stat st;
  EXPECT_NE(lstat(deadTemp.c_str(), &st), 0);
  EXPECT_NE(lstat(deadTemp2.c_str(), &st), 0);
  EXPECT_EQ(lstat(liveTemp.c_str(), &st), 0);
  EXPECT_EQ(lstat(other.c_str(), &st), 0);
}

// A hive file over the size limit is set aside like one that is no hive, and a
// FIFO in a hive's place is no hive either (and is never waited on).
TEST_F(HiveFiles, AnOversizedFileOrAFifoIsSetAside) {
  RegistryClose();
  detail::RegistrySetHiveLimit(4096);
  const std::string big = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Big]\n\"Text\"=\"" + std::string(5000, 'x') + "\"\n";
  WriteHostFile(HiveFile(), big);
  const std::string machine = config / "HKEY_LOCAL_MACHINE.reg";
  ASSERT_EQ(unlink(machine.c_str()), 0);
  ASSERT_EQ(mkfifo(machine.c_str(), 0600), 0);
  const int holder = open(machine.c_str(), O_RDWR | O_NONBLOCK);  // an open would not wait
  ASSERT_GE(holder, 0);

  ASSERT_TRUE(RegistryOpen(config.path));
  close(holder);
  HKEY key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Big", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadHostFile(HiveFile() + ".bad"), big);
  struct stat st;
  ASSERT_EQ(lstat((machine + ".bad").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // Both start again with their system values, in plain files.
  EXPECT_EQ(Dw(u"ControlPanel\\Notifications\\ShellOverrides", u"Mode"), 0);
  uint32_t timeout = 0;
  EXPECT_TRUE(RegReadDword(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Power\\Timeouts",
                           u"BattSuspendTimeout", &timeout));
  ASSERT_EQ(lstat(machine.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// Changes stop at the size limit: the value or key that would take the hive's text
// past it is refused, everything before it is written, and room freed by a delete
// can be used again.
TEST_F(HiveFiles, NoChangeGrowsAHivePastTheLimit) {
  const size_t limit = 2000;
  detail::RegistrySetHiveLimit(limit);
  const std::u16string text(40, u'a');
  int stored = 0;
  long result = ERROR_SUCCESS;
  std::u16string refused;
  for (int i = 0; i < 100 && result == ERROR_SUCCESS; ++i) {
    const std::u16string name = u"Value" + FromUtf8(std::to_string(100 + i));
    result = Set(kKey, name.c_str(), Utf16(text), REG_SZ);
    if (result == ERROR_SUCCESS) ++stored;
    else refused = name;
  }
  EXPECT_EQ(result, ERROR_NOT_ENOUGH_MEMORY);
  ASSERT_GT(stored, 10);
  ASSERT_EQ(Flush(), ERROR_SUCCESS);
  const size_t written = ReadHostFile(HiveFile()).size();
  // "ValueNNN"="aaa...a" and its line feed would not have fitted.
  const size_t line = 2 + 8 + 1 + 2 + text.size() + 1;
  EXPECT_LE(written, limit);
  EXPECT_GT(written + line, limit);
  HKEY key;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (std::u16string(kKey) + u"\\" + std::u16string(200, u'k')).c_str(),
                           &key, nullptr),
            ERROR_NOT_ENOUGH_MEMORY);

  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValue(key, u"Value100"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Set(kKey, refused.c_str(), Utf16(text), REG_SZ), ERROR_SUCCESS);
  ASSERT_EQ(Flush(), ERROR_SUCCESS);
  EXPECT_LE(ReadHostFile(HiveFile()).size(), limit);
}

// The settings written at the end that cannot be saved (a full disk, a folder made
// read-only meanwhile) are reported on standard error, not lost in silence.
TEST_F(HiveFiles, ChangesThatCannotBeSavedAtTheEndAreReported) {
  ASSERT_EQ(Set(kKey, u"LastDuration", Dword(42)), ERROR_SUCCESS);
  detail::RegistrySetWriteFault(0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RegistryClose());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(config / "HKEY_CURRENT_USER.reg"), std::string::npos) << said;
  EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
  detail::RegistrySetWriteFault(-1);

  ASSERT_TRUE(RegistryOpen(config.path));
  EXPECT_EQ(Dw(kKey, u"LastDuration"), -1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RegistryClose()) << "nothing changed: nothing to report";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(RegistryOpen(config.path));
}

}  // namespace
