/*
 * Checks the registry through its calls and through the hive files it leaves on disk, from value
 * formats and key handling to failed writes, concurrent readers and change messages. The fixture
 * opens the registry on a temporary folder and closes it after each test. Several tests close and
 * reopen it midway, so that what they read next has come from the files and not from memory. The
 * registry is state of the whole process, so a write fault or a message poster set by one test has
 * to be reset before the next. The hive text test at the end calls the parser directly on a node
 * tree and needs no open registry.
 */
#include <dirent.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/registry_internal.h"
#include "platform/sysvalues.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tests/support/temp_folder.h"

using namespace plat;

namespace {

// Takes ints so that the tables can list values such as 0xff without a cast for each. Each is cut
// to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// Low byte first, two bytes for each UTF-16 unit. With the terminator "ab" takes 6 bytes, without
// it 4, and the tests use both to check that exact lengths are kept.
std::vector<uint8_t> Utf16(const std::u16string& text, bool terminator = true) {
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  if (terminator) out.insert(out.end(), {0, 0});
  return out;
}

// Creates the key if it is missing. A failed ASSERT leaves this helper but not the calling test,
// which goes on with the failure recorded.
void Set(HKEY root, const char16_t* path, const char16_t* name, uint32_t type, const std::vector<uint8_t>& data) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyEx(root, path, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, name, type, data.data(), static_cast<uint32_t>(data.size())), ERROR_SUCCESS);
  RegCloseKey(key);
}

// Type and exact bytes of a value; type REG_NONE with no bytes when it cannot be read.
std::pair<uint32_t, std::vector<uint8_t>> Get(HKEY root, const char16_t* path, const char16_t* name) {
  HKEY key;
  if (RegOpenKeyEx(root, path, &key) != ERROR_SUCCESS) return {REG_NONE, {}};
  uint32_t type = 0, size = 0;
  std::vector<uint8_t> data;
  // The first query passes no buffer and learns the size; the second fetches that many bytes.
  if (RegQueryValueEx(key, name, &type, nullptr, &size) == ERROR_SUCCESS) {
    data.resize(size);
    RegQueryValueEx(key, name, &type, data.data(), &size);
  } else {
    // A missing value is reported as REG_NONE, which sets it apart from a stored value of no
    // bytes, such as "Nothing" below.
    type = REG_NONE;
  }
  RegCloseKey(key);
  return {type, data};
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RegistryOpen(config.path)); }
  void TearDown() override {
    // The fault goes before RegistryClose, which writes out changes that are still pending, and so
    // that it does not reach the next test.
    detail::RegistrySetWriteFault(-1);
    detail::RegistrySetNotifyPoster(nullptr);
    RegistryClose();
  }
  // Reads the file on disk, so a change that has not been flushed yet does not show here.
  std::string Hive(const char* root) { return ReadHostFile(config / (std::string(root) + ".reg")); }
  TempFolder config;
};

// Every kind of value the program stores, with its exact length.
struct Stored {
  // Empty for the key's default value, which the hive file writes as @.
  const char16_t* name;
  uint32_t type;
  std::vector<uint8_t> data;
  const char* line;  // how the hive file shows it
};
// A REG_DWORD of four bytes is written as a number, low byte first: 50 00 00 00 becomes
// dword:00000050. One of one or two bytes would lose its length that way and is written as hex(4).
// Text is quoted when it ends in its terminator. Without the terminator, with a line feed inside
// or with an odd byte count it goes out as hex(1), so the bytes come back unchanged.
const std::vector<Stored>& StoredValues() {
  static const std::vector<Stored> values = {
      {u"MusicVolume", REG_DWORD, Bytes({0x50, 0, 0, 0}), "\"MusicVolume\"=dword:00000050"},
      {u"OffLCD", REG_DWORD, Bytes({0x19}), "\"OffLCD\"=hex(4):19"},
      {u"Two", REG_DWORD, Bytes({1, 2}), "\"Two\"=hex(4):01,02"},
      {u"LastFolder", REG_SZ, Utf16(u"\\Storage Card"), "\"LastFolder\"=\"\\\\Storage Card\""},
      {u"Quote \"q\"", REG_SZ, Utf16(u"say \"hi\" \u00e9\u4e2d"), "\"Quote \\\"q\\\"\"=\"say \\\"hi\\\" \xc3\xa9\xe4\xb8\xad\""},
      {u"Empty", REG_SZ, Utf16(u""), "\"Empty\"=\"\""},
      {u"NoTerminator", REG_SZ, Utf16(u"ab", false), "\"NoTerminator\"=hex(1):61,00,62,00"},
      {u"TwoLines", REG_SZ, Utf16(u"a\nb"), "\"TwoLines\"=hex(1):61,00,0a,00,62,00,00,00"},
      {u"Odd", REG_SZ, Bytes({0x41}), "\"Odd\"=hex(1):41"},
      {u"Blob", REG_BINARY, Bytes({0, 0xff, 0x10}), "\"Blob\"=hex:00,ff,10"},
      {u"Nothing", REG_BINARY, {}, "\"Nothing\"=hex:"},
      {u"", REG_SZ, Utf16(u"{6BF52A52}"), "@=\"{6BF52A52}\""},
  };
  return values;
}

TEST_F(RegistryTest, ValuesKeepTypeAndLengthThroughTheHiveFile) {
  for (const Stored& v : StoredValues()) Set(HKEY_CURRENT_USER, u"Software\\Test", v.name, v.type, v.data);
  HKEY key;
  // Opened in other letter case than it was created in: key names are matched without regard to
  // case.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"software\\TEST", &key), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string text = Hive("HKEY_CURRENT_USER");
  // Searching backwards from position 0 can match at the very start alone, so this checks that the
  // file begins with the header.
  EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Test]\n"), std::string::npos);
  // The line feed belongs to the search, so a line that goes on after the expected text does not
  // match.
  for (const Stored& v : StoredValues()) EXPECT_NE(text.find(std::string(v.line) + "\n"), std::string::npos) << v.line;

  // Closing and opening again drops the values in memory, so those compared below were parsed from
  // the file.
  RegistryClose();
  ASSERT_TRUE(RegistryOpen(config.path));
  for (const Stored& v : StoredValues()) {
    auto [type, data] = Get(HKEY_CURRENT_USER, u"Software\\Test", v.name);
    EXPECT_EQ(type, v.type) << v.line;
    EXPECT_EQ(data, v.data) << v.line;
  }
}

TEST_F(RegistryTest, KeysQueriesAndEnumeration) {
  HKEY key;
  bool created = false;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, &created), ERROR_SUCCESS);
  EXPECT_TRUE(created);
  RegCloseKey(key);
  // The same path in other letter case must find the existing key, so created turns false.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\vantrel\\orvane", &key, &created), ERROR_SUCCESS);
  EXPECT_FALSE(created);
  const uint8_t four[4] = {1, 2, 3, 4};
  ASSERT_EQ(RegSetValueEx(key, u"A", REG_DWORD, four, 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, u"B", REG_BINARY, four, 2), ERROR_SUCCESS);

  uint32_t type = 0, size = 0;
  // Without a buffer the query succeeds and gives type and size, also for a name in other letter
  // case.
  EXPECT_EQ(RegQueryValueEx(key, u"a", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 4u);
  uint8_t small[3];
  // size goes in as the room and comes out as the need: 3 bytes are offered, the value has 4, and
  // the caller learns how much to provide.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key, u"A", &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueEx(key, u"C", &type, small, &size), ERROR_FILE_NOT_FOUND);

  char16_t name[8];
  uint32_t length = 8;
  EXPECT_EQ(RegEnumValue(key, 1, name, &length, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, length), u"B");
  // length is overwritten with the length of the name found, so it has to be set to the buffer's
  // room again before each call.
  length = 8;
  EXPECT_EQ(RegEnumValue(key, 2, name, &length, &type, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  HKEY parent;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Vantrel", &parent), ERROR_SUCCESS);
  length = 8;
  EXPECT_EQ(RegEnumKeyEx(parent, 0, name, &length), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, length), u"Orvane");
  // "Orvane" has 6 characters and does not fit in 3.
  length = 3;
  EXPECT_EQ(RegEnumKeyEx(parent, 0, name, &length), ERROR_MORE_DATA);

  EXPECT_EQ(RegDeleteValue(key, u"a"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, u"a"), ERROR_FILE_NOT_FOUND);
  // Deletes the key together with Orvane below it, while handles to both are still open.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Vantrel"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(key, u"B", REG_BINARY, four, 1), ERROR_INVALID_HANDLE);  // its key is gone
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);

  uint32_t dword = 0;
  Set(HKEY_LOCAL_MACHINE, u"S", u"One", REG_DWORD, Bytes({7}));
  EXPECT_TRUE(RegReadDword(HKEY_LOCAL_MACHINE, u"S", u"One", &dword));
  EXPECT_EQ(dword, 7u);
  // Room for three characters and the terminator: "abc" fits exactly, while "abcd" is refused
  // rather than cut short.
  char16_t text[4];
  Set(HKEY_LOCAL_MACHINE, u"S", u"Text", REG_SZ, Utf16(u"abc"));
  EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, u"S", u"Text", text, 4));
  EXPECT_EQ(std::u16string(text), u"abc");
  Set(HKEY_LOCAL_MACHINE, u"S", u"Long", REG_SZ, Utf16(u"abcd"));
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, u"S", u"Long", text, 4));
  Set(HKEY_LOCAL_MACHINE, u"S", u"Bare", REG_SZ, Utf16(u"abcd", false));
  EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, u"S", u"Bare", text, 4));  // no room for the terminator
  // The escape ends at the N, so the name holds the control character 1, which is refused.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Bad\x0001Name", &key, nullptr), ERROR_INVALID_PARAMETER);
}

// A key or value name must come back from the hive file as it was stored: a name
// with an unpaired surrogate (which UTF-8 cannot hold) is refused, not renamed
// behind the caller's back at the next start.
TEST_F(RegistryTest, NamesComeBackFromTheHiveFileOrAreRefused) {
  // Half a surrogate pair between two letters, and below a second half on its own. The third name
  // holds a complete pair, which UTF-8 can carry, so it must be accepted.
  const std::u16string lone = u"a" + std::u16string(1, char16_t(0xD800)) + u"b";
  const std::u16string trail = std::u16string(1, char16_t(0xDC01));
  const std::u16string pair = u"Song \U0001F3B5";
  HKEY key;
  for (const std::u16string& bad : {lone, trail}) {
    const std::u16string path = u"Software\\" + bad;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), &key, nullptr), ERROR_INVALID_PARAMETER);
    // The key itself has a good name, so the refusal that follows is due to the value's name.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Names", &key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(key, bad.c_str(), REG_DWORD, Bytes({1}).data(), 1), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
  }
  // The pair is used as a key name and as a value name, so both kinds are checked after the
  // restart.
  Set(HKEY_CURRENT_USER, (u"Software\\Names\\" + pair).c_str(), pair.c_str(), REG_DWORD, Bytes({5}));
  RegistryClose();
  ASSERT_TRUE(RegistryOpen(config.path));
  auto [type, data] = Get(HKEY_CURRENT_USER, (u"Software\\Names\\" + pair).c_str(), pair.c_str());
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data, Bytes({5}));
}

TEST_F(RegistryTest, FirstUseWritesTheSystemValuesOnce) {
  // A null name asks for the key's default value.
  auto [type, data] = Get(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(data, Utf16(kMediaPlayerClassId));
  uint32_t battery = 0;
  EXPECT_TRUE(RegReadDword(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Power\\Timeouts",
                           u"BattSuspendTimeout", &battery));
  EXPECT_EQ(battery, 180u);
  char16_t folder[260];
  EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMemory", u"Folder", folder, 260));
  // Nothing has been flushed by the test, so opening the registry must itself have put the system
  // values on disk.
  EXPECT_NE(Hive("HKEY_LOCAL_MACHINE").find("[HKEY_LOCAL_MACHINE\\System\\State\\Phone]"), std::string::npos);

  // A test overwrites a system value; the next start keeps it.
  Set(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Power\\Timeouts", u"BattSuspendTimeout", REG_DWORD,
      Bytes({30, 0, 0, 0}));
  RegistryClose();
  ASSERT_TRUE(RegistryOpen(config.path));
  EXPECT_TRUE(RegReadDword(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Power\\Timeouts",
                           u"BattSuspendTimeout", &battery));
  EXPECT_EQ(battery, 30u);
}

TEST_F(RegistryTest, AFileThatIsNoHiveIsKeptAsideAndTheHiveStartsAgain) {
  Set(HKEY_CURRENT_USER, u"Software\\T", u"V", REG_DWORD, Bytes({1}));
  RegistryClose();
  // Written while the registry is closed, since the hives are read when it opens.
  WriteHostFile(config / "HKEY_CURRENT_USER.reg", "garbage\x01 not a hive");
  ASSERT_TRUE(RegistryOpen(config.path));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"Software\\T", u"V").first, REG_NONE);
  EXPECT_EQ(ReadHostFile(config / "HKEY_CURRENT_USER.reg.bad"), "garbage\x01 not a hive");
  // The hive starts again as on a first use, with its system values.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode").first, REG_DWORD);
  // This hive's own file was not damaged, and its values must still be there.
  EXPECT_EQ(Get(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr).first, REG_SZ);
}

// A hive file that is gone (say the user removed it) gets its system values back
// at the next start, so the media player's class id is never missing for good;
// the hives that are there stay exactly as they were.
TEST_F(RegistryTest, AMissingHiveFileGetsItsSystemValuesAgain) {
  const char16_t* timeouts = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";
  Set(HKEY_LOCAL_MACHINE, timeouts, u"BattSuspendTimeout", REG_DWORD, Bytes({30, 0, 0, 0}));
  Set(HKEY_CURRENT_USER, u"Software\\T", u"V", REG_DWORD, Bytes({1}));
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", &key), ERROR_SUCCESS);
  // A system value is removed on purpose. If the next start gave system values to each hive, and
  // not just to the missing one, Mode would be back and the check below would fail.
  RegDeleteValue(key, u"Mode");
  RegCloseKey(key);
  RegistryClose();
  // Taken after the close, so it holds all the changes made above and can be compared byte for
  // byte at the end.
  const std::string before = Hive("HKEY_CURRENT_USER");
  ASSERT_EQ(unlink((config / "HKEY_CLASSES_ROOT.reg").c_str()), 0);

  ASSERT_TRUE(RegistryOpen(config.path));
  auto [type, data] = Get(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(data, Utf16(kMediaPlayerClassId));
  // Looks in the file as well as in memory: the restored values must be saved at the start and not
  // wait for a later flush.
  EXPECT_NE(Hive("HKEY_CLASSES_ROOT").find(plat::ToUtf8(kMediaPlayerClassId)), std::string::npos);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, timeouts, u"BattSuspendTimeout").second, Bytes({30, 0, 0, 0}));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode").first, REG_NONE);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, u"Software\\T", u"V").second, Bytes({1}));
  RegistryClose();
  EXPECT_EQ(Hive("HKEY_CURRENT_USER"), before);
}

TEST_F(RegistryTest, FailedFlushLeavesThePreviousHive) {
  Set(HKEY_CURRENT_USER, u"Software\\T", u"V", REG_DWORD, Bytes({1, 0, 0, 0}));
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\T", &key), ERROR_SUCCESS);
  ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  const std::string before = Hive("HKEY_CURRENT_USER");
  ASSERT_NE(before.find("\"V\"=dword:00000001"), std::string::npos);

  // Changes the value in memory alone. Each failed flush below must leave the file at 1 and keep
  // the 2 still to be written.
  ASSERT_EQ(RegSetValueEx(key, u"V", REG_DWORD, Bytes({2, 0, 0, 0}).data(), 4), ERROR_SUCCESS);
  for (long cut : {0L, 5L, 40L}) {
    detail::RegistrySetWriteFault(cut);
    EXPECT_EQ(RegFlushKey(key), ERROR_WRITE_FAULT);
    EXPECT_EQ(Hive("HKEY_CURRENT_USER"), before);
  }
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(config.path))
    EXPECT_EQ(entry.path().extension(), ".reg") << entry.path();
  detail::RegistrySetWriteFault(-1);
  // The value is not set again: the change that the failed flushes could not save is still pending
  // and is written now.
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_NE(Hive("HKEY_CURRENT_USER").find("\"V\"=dword:00000002"), std::string::npos);
  RegCloseKey(key);
}

// Another process reads what this one flushed, and while this one keeps flushing
// it sees the old or the new hive whole, never a mix.
TEST_F(RegistryTest, AnotherProcessSeesWholeHives) {
  // 3000 characters of two bytes and the terminator make 6002 bytes, the length that the reading
  // process checks for.
  Set(HKEY_CURRENT_USER, u"Software\\T", u"Text", REG_SZ, Utf16(std::u16string(3000, u'a')));
  Set(HKEY_CURRENT_USER, u"Software\\T", u"Byte", REG_DWORD, Bytes({9}));
  // Closed before the fork, so the child opens the registry from the files and does not inherit
  // one that is open.
  RegistryClose();

  pid_t child = fork();
  if (child == 0) {
    bool ok = RegistryOpen(config.path);
    auto [type, data] = Get(HKEY_CURRENT_USER, u"Software\\T", u"Byte");
    ok = ok && type == REG_DWORD && data == Bytes({9});
    RegistryClose();
    // _exit ends the child without running the test program's exit handlers. The status carries
    // the result, because a failed check recorded in the child would not reach the parent.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_TRUE(RegistryOpen(config.path));
  // The pipe carries no data. Closing its write end is how the parent tells the reader to stop.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  child = fork();
  if (child == 0) {
    // The child has a copy of the write end from the fork. Kept open, it would hold the pipe open
    // after the parent's close, and the loop would not end.
    close(ready[1]);
    int mixed = 0, reads = 0;
    // Read until the writer closes the pipe; every read must be a whole hive of one letter.
    for (;;) {
      pollfd writer{ready[0], POLLIN, 0};
      // A closed write end makes poll return at once, and the timeout of 0 keeps it from waiting
      // before that. At least one read is made even if the writer finishes first.
      if (poll(&writer, 1, 0) > 0 && reads > 0) break;
      ++reads;
      // Reads and parses the file itself instead of opening the registry, so the child writes
      // nothing to the folder.
      std::string text = ReadHostFile(config / "HKEY_CURRENT_USER.reg");
      detail::RegNode root;
      if (!detail::ParseHive(text, detail::kHiveCurrentUser, &root)) ++mixed;
      detail::RegNode* t = detail::FindChild(&root, u"Software");
      t = t ? detail::FindChild(t, u"T") : nullptr;
      detail::RegValue* v = t ? detail::FindValue(t, u"Text") : nullptr;
      if (!v || v->data.size() != 6002) {
        ++mixed;
        // Without a value of the full length there is nothing to compare, and v may be null.
        continue;
      }
      // Compares the low byte of each character with the first one and stops before the terminator
      // at 6000. A hive put together from two flushes would show two letters.
      for (size_t k = 2; k < 6000; k += 2)
        if (v->data[k] != v->data[0]) ++mixed;
    }
    _exit(mixed == 0 ? 0 : 1);
  }
  close(ready[0]);
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\T", &key), ERROR_SUCCESS);
  for (int i = 0; i < 100; ++i) {
    // The letter changes on each round, so each flush has new text to write and a mix of two
    // rounds can be told.
    std::vector<uint8_t> data = Utf16(std::u16string(3000, i % 2 ? u'b' : u'c'));
    RegSetValueEx(key, u"Text", REG_SZ, data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  }
  RegCloseKey(key);
  // This must come before waitpid: the child reads until the pipe closes, and each side would
  // otherwise wait for the other.
  close(ready[1]);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct Posted {
  HWND window;
  uint32_t message;
  WPARAM wParam;
};
// Filled by RecordPost and kept between tests, so a test that uses it clears it first.
std::vector<Posted> gPosted;
bool RecordPost(HWND window, uint32_t message, WPARAM w, LPARAM) {
  gPosted.push_back({window, message, w});
  return true;
}

TEST_F(RegistryTest, ValueChangesPostTheChosenMessage) {
  gPosted.clear();
  detail::RegistrySetNotifyPoster(RecordPost);
  const char16_t* sensor = u"Software\\HTC\\HTCSensor\\GSensor";
  // 7 and 8 are no real windows. The recorder takes the place of the message queue and stores the
  // handle as it is given.
  uint32_t id = RegNotifyWindow(HKEY_LOCAL_MACHINE, sensor, u"EventChanged", 7, 0x8041);
  ASSERT_NE(id, 0u);
  // A null name watches each value of the key.
  uint32_t any = RegNotifyWindow(HKEY_LOCAL_MACHINE, sensor, nullptr, 8, 0x9000);
  // Names in other letter case still match, and both watches fire: posts 0 and 1. The text value
  // Other fires just the second watch, as post 2, and the remaining two calls add nothing, which
  // makes three.
  Set(HKEY_LOCAL_MACHINE, u"software\\htc\\htcsensor\\gsensor", u"eventchanged", REG_DWORD, Bytes({3, 0, 0, 0}));
  Set(HKEY_LOCAL_MACHINE, sensor, u"EventChanged", REG_DWORD, Bytes({3, 0, 0, 0}));  // unchanged: nothing
  Set(HKEY_LOCAL_MACHINE, sensor, u"Other", REG_SZ, Utf16(u"x"));
  Set(HKEY_LOCAL_MACHINE, u"Software\\HTC", u"EventChanged", REG_DWORD, Bytes({1}));  // another key
  ASSERT_EQ(gPosted.size(), 3u);
  EXPECT_EQ(gPosted[0].window, 7u);
  EXPECT_EQ(gPosted[0].message, 0x8041u);
  // wParam carries the new number of a DWORD. For the text value it is 0.
  EXPECT_EQ(gPosted[0].wParam, 3u);
  EXPECT_EQ(gPosted[1].window, 8u);
  EXPECT_EQ(gPosted[2].window, 8u);  // any value of the key
  EXPECT_EQ(gPosted[2].wParam, 0u);
  EXPECT_TRUE(RegNotifyClose(id));
  // An id can be closed once; after that it is unknown.
  EXPECT_FALSE(RegNotifyClose(id));
  RegNotifyClose(any);
  // The value does change from 3 to 2, but both watches are closed, so the count stays at three.
  Set(HKEY_LOCAL_MACHINE, sensor, u"EventChanged", REG_DWORD, Bytes({2}));
  EXPECT_EQ(gPosted.size(), 3u);
}

plat::LRESULT QuietProc(HWND window, uint32_t message, WPARAM w, LPARAM l) { return DefWindowProc(window, message, w, l); }

TEST_F(RegistryTest, NotificationArrivesInTheWindowsQueue) {
  // Windows, classes and queued messages are process state too, so the test starts and ends with a
  // reset.
  WindowSystemReset();
  ASSERT_TRUE(RegisterWindowClass(u"RegWatch", QuietProc));
  HWND window = CreateWindow(u"RegWatch", u"", 0, 0, 0, 0, 0, 0);
  ASSERT_NE(window, 0u);
  // No poster is set in this test, so the message takes the ordinary way into the window's queue.
  uint32_t id = RegNotifyWindow(HKEY_LOCAL_MACHINE, u"Software\\HTC\\HTCSensor\\GSensor", u"EventChanged", window, 0x8041);
  Set(HKEY_LOCAL_MACHINE, u"Software\\HTC\\HTCSensor\\GSensor", u"EventChanged", REG_DWORD, Bytes({2, 0, 0, 0}));
  Msg msg{};
  ASSERT_TRUE(PeekMessage(&msg, true));
  EXPECT_EQ(msg.window, window);
  EXPECT_EQ(msg.message, 0x8041u);
  EXPECT_EQ(msg.wParam, 2u);
  // The watch is closed while its window still exists, so no change can be posted to a destroyed
  // one.
  RegNotifyClose(id);
  DestroyWindow(window);
  WindowSystemReset();
}

}  // namespace

namespace {

// Hive files are outside input: broken lines are skipped, the rest still loads.
TEST(HiveText, HostileLinesAreSkippedAndTheRestLoads) {
  // A path of 600 levels, to check that a key nested this deep does not stop the keys after it
  // from loading.
  const std::string deep = "[HKEY_CURRENT_USER" + [] {
    std::string s;
    for (int i = 0; i < 600; ++i) s += "\\k";
    return s;
  }() + "]\n\"deep\"=dword:00000001\n";
  // Empty text is an empty hive, but text without the header is none. Nine digits do not fit a
  // dword, a single digit is no byte, and hex(100000000) is a type beyond 32 bits, while
  // hex(ffffffff) is the largest that fits and loads with no bytes. Values under another root, an
  // empty path part or a header without its closing bracket are dropped. "dup" and "DUP" are one
  // name, so they count as one value.
  struct Case {
    std::string text;
    bool parses;
    int goodValues;  // values of [HKEY_CURRENT_USER\A] that load
  } cases[] = {
      {"", true, 0},
      {"not a hive", false, 0},
      {"\xef\xbb\xbfREGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"ok\"=dword:1\r\n", true, 1},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"nine\"=dword:123456789\n\"ok\"=dword:1\n", true, 1},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"odd\"=hex:0\n\"junk\"=hex:zz\n\"ok\"=hex:01,\\\n  02\n", true, 1},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"t\"=hex(100000000):00\n\"ok\"=hex(ffffffff):\n", true, 1},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"open=\"x\n\"esc\"=\"abc\\\n\"=\"no name\"\n\"ok\"=\"\"\n", true, 1},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"trail\"=dword:1 x\n\"ok\"=dword:2\n\"cut\"=hex:01,\\", true, 1},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"other\"=dword:1\n[HKEY_CURRENT_USER\\\\A]\n\"x\"=dword:1\n", true, 0},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A\n\"x\"=dword:1\n[]\n\"y\"=dword:1\n", true, 0},
      {"REGEDIT4\n" + deep + "[HKEY_CURRENT_USER\\A]\n\"ok\"=dword:1\n", true, 1},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"dup\"=dword:1\n\"DUP\"=dword:2\n", true, 1},
  };
  const char* seeds = std::getenv("ORVANE_BUILD_DIR");
  // Left empty when no build folder is known, and each step that writes a seed tests for that. The
  // parsing checks run either way.
  std::string seedDir = seeds ? std::string(seeds) + "/seeds/registry_hive_fuzz" : "";
  if (!seedDir.empty()) std::filesystem::create_directories(seedDir);
  int n = 0;
  for (const Case& c : cases) {
    detail::RegNode root;
    EXPECT_EQ(detail::ParseHive(c.text, detail::kHiveCurrentUser, &root), c.parses) << c.text;
    // Looked up as "a" although the texts say A, so letter case is ignored here too. A key that
    // did not load counts as having no values.
    detail::RegNode* a = detail::FindChild(&root, u"a");
    EXPECT_EQ(a ? static_cast<int>(a->values.size()) : 0, c.goodValues) << c.text;
    // The text is saved even when it is expected not to parse, as rejected input is a useful start
    // for the fuzz target as well.
    if (!seedDir.empty()) WriteHostFile(seedDir + "/hostile-" + std::to_string(n++), c.text);
  }
  if (!seedDir.empty()) {
    detail::RegNode root;
    detail::RegNode* key = detail::AddChild(&root, u"Software");
    // The tree is filled by hand and turned into text by WriteHive, which gives one well-formed
    // seed with each way of writing a value from the table.
    for (const Stored& v : StoredValues()) key->values.push_back({v.name, v.type, v.data});
    WriteHostFile(seedDir + "/values", detail::WriteHive(root, detail::kHiveCurrentUser));
  }
}

}  // namespace
