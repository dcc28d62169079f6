#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <vector>

#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  // The folder set is copied and only programDir is changed, because a plain log name is created
  // in the program folder. The original set is kept for TearDown, since the setting is global and
  // would carry over into other tests.
  void SetUp() override {
    ResetLogState();
    plat::FilesSetDeviceRoot(root.path);
    mkdir((root / "prog").c_str(), 0755);
    saved = plat::SystemGetFolders();
    plat::SystemFolders folders = saved;
    folders.programDir = root / "prog";
    plat::SystemSetFolders(folders);
  }
  // A test stopped by a failed ASSERT can leave the log open, so the handle is closed before the
  // state is reset. Null means the log is off and kInvalidFile that the create failed; neither may
  // be passed to CloseFile.
  void TearDown() override {
    if (DiagnosticLog().Log && DiagnosticLog().Log != plat::kInvalidFile) plat::CloseFile(DiagnosticLog().Log);
    ResetLogState();
    plat::SystemSetFolders(saved);
    plat::FilesSetDeviceRoot("/");
  }

  // The lines of a log file, decoded from UTF-16LE; each must end with CR LF.
  std::vector<std::u16string> Lines(const std::string& host) {
    std::string bytes = ReadHostFile(host);
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::u16string text;
    // The low byte comes first: 41 00 gives 'A'. Going through uint8_t keeps a byte such as 0xE9
    // from being sign-extended into the high half where char is signed.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    std::vector<std::u16string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find(u"\r\n", pos);
      EXPECT_NE(end, std::u16string::npos) << "a line without CR LF";
      // Without this stop, npos + 2 would wrap round to 1 and the loop would start over near the
      // beginning of the text.
      if (end == std::u16string::npos) break;
      lines.push_back(text.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }

  // The message of a line after checking the time and memory fields.
  static std::u16string Message(const std::u16string& line) {
    static const std::regex format("^([0-9]{2}):([0-9]{2}):([0-9]{2}) \t([0-9]+) \t");
    std::string utf8 = plat::ToUtf8(line);
    std::smatch m;
    EXPECT_TRUE(std::regex_search(utf8, m, format)) << utf8;
    // No match has already been reported as a failure; returning here keeps stoi from throwing on
    // empty groups.
    if (m.empty()) return u"";
    EXPECT_LT(std::stoi(m[1]), 24);
    EXPECT_LT(std::stoi(m[2]), 60);
    EXPECT_LT(std::stoi(m[3]), 60);
    // The prefix is measured in UTF-16 units and cut from the original line, so the message never
    // goes through a UTF-8 round trip.
    return line.substr(plat::FromUtf8(m[0].str()).size());
  }

  TempFolder root;
  plat::SystemFolders saved;
};

TEST_F(LogTest, LinesAreUtf16WithTimeAndMemoryAndEndWithQuit) {
  // The earlier file must be replaced, not appended to; the exact line count below would show any
  // remains.
  WriteHostFile(root / "prog/orvane.log", "old content of an earlier run");
  LogOpen(&DiagnosticLog().Log, u"orvane.log");
  ASSERT_NE(DiagnosticLog().Log, plat::kInvalidFile);
  LogPrintf(u"Orvane v0.55 by Vantrel");
  LogPrintf(u"WM%d.%d sysWidth=%d sysHeight=%d A=%d D=%d", 5, 2, 480, 640, 0, 1);
  // Covers one-unit characters as well as a surrogate pair passed through %s.
  LogPrintf(u"%s", u"Caf\u00e9 \u4e2d\U0001F3B5");
  LogClose();
  EXPECT_EQ(DiagnosticLog().Log, nullptr);

  std::string bytes = ReadHostFile(root / "prog/orvane.log");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_FALSE(static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) << "no byte-order mark";
  std::vector<std::u16string> lines = Lines(root / "prog/orvane.log");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Message(lines[0]), u"Orvane v0.55 by Vantrel");
  EXPECT_EQ(Message(lines[1]), u"WM5.2 sysWidth=480 sysHeight=640 A=0 D=1");
  EXPECT_EQ(Message(lines[2]), u"Caf\u00e9 \u4e2d\U0001F3B5");
  EXPECT_EQ(Message(lines[3]), u"quit");
}

TEST_F(LogTest, LongMessagesAreCutToTheLimits) {
  struct Case {
    std::u16string message;
    bool viaPrintf;
  } cases[] = {
      {std::u16string(100, u'a'), true},
      {std::u16string(255, u'b'), true},
      {std::u16string(300, u'c'), true},
      {std::u16string(400, u'd'), false},
      {std::u16string(500, u'\u00e9'), false},
      // A surrogate pair at every position: the cut never splits one.
      {[] {
         std::u16string s;
         for (int i = 0; i < 200; ++i) s += u"\U0001F3B5";
         return s;
       }(),
       false},
      {u"x" + [] {
         // The leading x moves the pairs from even to odd offsets. With prefixes of equal length,
         // a cut at one fixed place then falls inside a pair in one of the two cases, whether the
         // limit is odd or even.
         std::u16string s;
         for (int i = 0; i < 200; ++i) s += u"\U0001F3B5";
         return s;
       }(),
       false},
  };
  LogOpen(&DiagnosticLog().Log, u"orvane.log");
  for (const Case& c : cases) {
    if (c.viaPrintf) LogPrintf(u"%s", c.message.c_str());
    else LogWrite(DiagnosticLog().Log, c.message.c_str());
  }
  LogClose();
  std::vector<std::u16string> lines = Lines(root / "prog/orvane.log");
  ASSERT_EQ(lines.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::u16string& line = lines[i];
    const std::u16string message = Message(line);
    // The prefix is taken from the line itself because the memory figure varies in width.
    const size_t prefix = line.size() - message.size();
    // The message has its own limit, and the whole line, with prefix and CR LF, has another; the
    // smaller one decides.
    size_t expected = std::min(cases[i].message.size(), size_t{kLogMessageMax});
    expected = std::min(expected, size_t{kLogLineMax} - 2 - prefix);
    const std::u16string& m = cases[i].message;
    // A cut right after a high surrogate steps back by one. With x in front, a cut at 200 would
    // end on m[199], the first half of a pair, so 199 units remain.
    if (expected < m.size() && expected > 0 && m[expected - 1] >= 0xD800 && m[expected - 1] <= 0xDBFF) --expected;
    EXPECT_LE(line.size() + 2, size_t{kLogLineMax}) << i;
    EXPECT_EQ(message, m.substr(0, expected)) << i;
  }
}

TEST_F(LogTest, FileNameRulesAndNullHandles) {
  mkdir((root / "prog/sub").c_str(), 0755);
  struct Case {
    const char16_t* name;
    std::string host;  // "" = no file can be created
  } cases[] = {
      {u"orvane.log", "prog/orvane.log"},
      {u"sub\\trace.log", "prog/sub/trace.log"},
      {u"\\ab", "ab"},          // shorter than 4 characters: used as it is
      {u"C:\\z.log", ""},       // a drive-style name is used as it is (no such path here)
      {u"x", ""},
  };
  for (const Case& c : cases) {
    // A handle of the test's own leaves the shared log closed, which the null-handle checks at the
    // end depend on.
    plat::FileHandle handle = nullptr;
    LogOpen(&handle, c.name);
    if (c.host.empty()) {
      EXPECT_EQ(handle, plat::kInvalidFile) << plat::ToUtf8(c.name);
      LogWrite(handle, u"goes nowhere");
      continue;
    }
    ASSERT_NE(handle, plat::kInvalidFile) << plat::ToUtf8(c.name);
    LogWrite(handle, u"here");
    // Closing the file directly, not with LogClose, adds no "quit" line, so one line is expected.
    plat::CloseFile(handle);
    std::vector<std::u16string> lines = Lines(root / c.host);
    ASSERT_EQ(lines.size(), 1u) << c.host;
    EXPECT_EQ(Message(lines[0]), u"here");
  }
  // A null handle means the log is off: nothing is written, closing writes nothing.
  LogWrite(nullptr, u"nothing");
  LogPrintf(u"nothing %d", 1);
  LogClose();
  // The one line is the "here" from the first case: the calls on the closed log added neither a
  // message nor a "quit".
  EXPECT_EQ(Lines(root / "prog/orvane.log").size(), 1u);
}

// A second instance runs the same start-up: its create fails, its lines go
// nowhere, and the running instance's log goes on undisturbed.
TEST_F(LogTest, SecondProcessCannotTakeOverTheLog) {
  LogOpen(&DiagnosticLog().Log, u"orvane.log");
  LogPrintf(u"first instance");
  pid_t child = fork();
  if (child == 0) {
    // The child inherits the parent's log state through fork; the reset makes it begin like a
    // newly started instance.
    ResetLogState();
    LogOpen(&DiagnosticLog().Log, u"orvane.log");
    bool failed = DiagnosticLog().Log == plat::kInvalidFile;
    LogPrintf(u"second instance");
    LogClose();
    // _exit leaves without running the test framework's teardown or exit handlers a second time.
    // The exit code carries the result, as an expectation failing in the child would not be
    // counted by the parent.
    _exit(failed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  LogPrintf(u"still running");
  LogClose();
  std::vector<std::u16string> lines = Lines(root / "prog/orvane.log");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Message(lines[0]), u"first instance");
  EXPECT_EQ(Message(lines[1]), u"still running");
  EXPECT_EQ(Message(lines[2]), u"quit");
}

// A file name may hold any character: control characters never reach the log raw
// (a line break would forge a line, an escape would reach the terminal of whoever
// reads it), and an escape is never cut in two at the end of a long line.
TEST_F(LogTest, ControlCharactersAreEscaped) {
  struct Case {
    std::u16string message, logged;
  } cases[] = {
      {u"Playing \\Music\\a\r\n12:00:00 \tforged", u"Playing \\Music\\a\\x0D\\x0A12:00:00 \\x09forged"},
      {u"\x1b]0;title\x07\x7f\u009b\u00e9", u"\\x1B]0;title\\x07\\x7F\\x9B\u00e9"},
  };
  LogOpen(&DiagnosticLog().Log, u"orvane.log");
  for (const Case& c : cases) LogPrintf(u"%s", c.message.c_str());
  LogPrintf(u"%s", std::u16string(120, u'\x1b').c_str());  // more escapes than the line holds
  LogClose();
  std::vector<std::u16string> lines = Lines(root / "prog/orvane.log");
  ASSERT_EQ(lines.size(), std::size(cases) + 2);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Message(lines[i]), cases[i].logged) << i;
  const std::u16string cut = Message(lines[std::size(cases)]);
  EXPECT_LE(lines[std::size(cases)].size() + 2, size_t{kLogLineMax});
  ASSERT_GT(cut.size(), 200u);
  EXPECT_EQ(cut.size() % 4, 0u) << "an escape cut in two";
  for (size_t i = 0; i + 4 <= cut.size(); i += 4) EXPECT_EQ(cut.substr(i, 4), u"\\x1B") << i;
}

// A link named like the log (planted, or left by a tool; soft or hard) is not written through:
// the log is off for that run, and the file the link points to stays as it was.
TEST_F(LogTest, ALinkInTheLogsPlaceIsNotFollowed) {
  WriteHostFile(root / "victim", "precious");
  for (const std::string& target : {root / "victim", root / "planted"}) {
    unlink((root / "prog/orvane.log").c_str());
    ASSERT_EQ(symlink(target.c_str(), (root / "prog/orvane.log").c_str()), 0);
    plat::FileHandle handle = nullptr;
    LogOpen(&handle, u"orvane.log");
    EXPECT_EQ(handle, plat::kInvalidFile) << target;
    LogWrite(handle, u"goes nowhere");
  }
  // A hard link is no better: the start would empty the file of the other name.
  unlink((root / "prog/orvane.log").c_str());
  ASSERT_EQ(link((root / "victim").c_str(), (root / "prog/orvane.log").c_str()), 0);
  plat::FileHandle handle = nullptr;
  LogOpen(&handle, u"orvane.log");
  EXPECT_EQ(handle, plat::kInvalidFile);
  EXPECT_EQ(ReadHostFile(root / "victim"), "precious");
  struct stat st;
  EXPECT_NE(lstat((root / "planted").c_str(), &st), 0);
}

}  // namespace
