// The built orvane-inspect against a config folder, as a user runs it.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

// A finished run: status is the exit code, or -1 when the command did not exit normally, for
// instance when a signal ended it. The two strings are the complete captured output streams.
struct InspectRun {
  int status;
  std::string out, err;
};

// Runs the program through the shell and waits for it. The arguments are pasted in unquoted, so
// callers put single quotes around paths and around registry keys with backslashes. Every run
// overwrites the same "out" and "err" files in the temporary folder, which is why their contents
// are copied into the result.
InspectRun Inspect(const TempFolder& tmp, const std::string& arguments) {
  const char* build = std::getenv("ORVANE_BUILD_DIR");
  std::string binary = std::string(build ? build : ".") + "/orvane-inspect";
  // HOME and XDG_CONFIG_HOME both point into the temporary folder, so the result does not depend
  // on the settings of the user running the test.
  std::string command = "env HOME='" + (tmp / "home") + "' XDG_CONFIG_HOME='" + (tmp / "xdg") + "' '" + binary +
                        "' " + arguments + " >'" + (tmp / "out") + "' 2>'" + (tmp / "err") + "'";
  int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code; the code is valid only after WIFEXITED
  // says the process ended by itself.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadHostFile(tmp / "out"), ReadHostFile(tmp / "err")};
}

// The lines of one section of a hive file.
std::string Section(const std::string& hive, const std::string& key) {
  // The closing bracket and line break are part of the search, so a key does not match the header
  // of one of its subkeys.
  size_t start = hive.find("[" + key + "]\n");
  if (start == std::string::npos) return "";
  size_t end = hive.find("\n\n", start);
  // Adding 1 keeps the line break of the section's last line and drops the blank line after it.
  // The last section may have no blank line and then runs to the end of the text.
  return hive.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

TEST(InspectSettings, EmptyConfigFolderGetsEveryDefaultWithItsStoredLength) {
  TempFolder tmp;
  // Only the home folder is made; its Music folder and the config folder do not exist when the
  // program starts.
  mkdir((tmp / "home").c_str(), 0755);
  const std::string config = tmp / "config";
  InspectRun run = Inspect(tmp, "settings --config-dir '" + config + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  // The music root is My Music, the home's Music folder, as a device path; the file doubles each backslash.
  std::string expectedFolder;
  for (char c : tmp.path + "/home/Music") expectedFolder += c == '/' ? std::string("\\\\") : std::string(1, c);
  std::string section = Section(ReadHostFile(config + "/HKEY_CURRENT_USER.reg"), "HKEY_CURRENT_USER\\Software\\Vantrel\\Orvane");
  // The comparison covers names, order and stored length. A dword has four bytes (00000050 is 80),
  // while hex(4) lists the bytes themselves, so 19 is a single byte of value 25.
  const std::string expected =
      "[HKEY_CURRENT_USER\\Software\\Vantrel\\Orvane]\n"
      "\"LastFolder\"=\"" + expectedFolder + "\"\n"
      "\"LastMusic\"=\"\"\n"
      "\"MusicVolume\"=dword:00000050\n"
      "\"OffLCD\"=hex(4):19\n"
      "\"ACOffLCD\"=hex(4):00\n"
      "\"RepeatAlbum\"=hex(4):00\n"
      "\"PlayShuffle\"=hex(4):00\n"
      "\"AlwaysLoadEmbedAlbumPic\"=hex(4):00\n"
      "\"SaveLastMusic\"=hex(4):01\n"
      "\"LastPaused\"=hex(4):00\n"
      "\"LastDuration\"=dword:00000000\n"
      "\"SafeMode\"=hex(4):00\n"
      "\"ResumeAfterCall\"=hex(4):01\n"
      "\"FullScreenAlbum\"=hex(4):01\n"
      "\"FastAlbumPic\"=hex(4):01\n"
      "\"NoSoftKey\"=hex(4):00\n"
      "\"AlbumLayout\"=hex(4):00\n"
      "\"ShakeAction\"=hex(4):00\n"
      "\"MoreMusicFormats\"=hex(4):01\n"
      "\"ReplayGain\"=hex(4):00\n";
  EXPECT_EQ(section, expected);
  EXPECT_NE(run.out.find("\"MusicVolume\": 80"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"OffLCD\": 25"), std::string::npos) << run.out;
  size_t licence = run.err.find("Orvane v0.55 by Vantrel");
  size_t disclaimer = run.err.find("DISCLAIMER");
  EXPECT_NE(licence, std::string::npos) << run.err;
  EXPECT_NE(disclaimer, std::string::npos) << run.err;
  EXPECT_LT(licence, disclaimer);

  // A value changed with the reg command reaches the next start; options go anywhere.
  run = Inspect(tmp, "--config-dir '" + config + "' reg set HKEY_CURRENT_USER 'Software\\Vantrel\\Orvane' RepeatAlbum REG_DWORD 2");
  ASSERT_EQ(run.status, 0) << run.err;
  // The default was one byte; the command stores four, hence size 4. The next start must accept
  // this longer form.
  EXPECT_EQ(run.out, "{\"name\": \"RepeatAlbum\", \"type\": \"REG_DWORD\", \"size\": 4, \"value\": 2}\n");
  run = Inspect(tmp, "--config-dir '" + config + "' settings");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"RepeatAlbum\": 2"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("DISCLAIMER"), std::string::npos) << "notices only on the first run";
  run = Inspect(tmp, "reg get HKEY_CURRENT_USER 'Software\\Vantrel\\Orvane' RepeatAlbum --config-dir '" + config + "'");
  EXPECT_EQ(run.out, "{\"name\": \"RepeatAlbum\", \"type\": \"REG_DWORD\", \"size\": 4, \"value\": 2}\n");
  run = Inspect(tmp, "reg get HKEY_CLASSES_ROOT 'WMPlayer.OCX\\CLSID' @ --config-dir '" + config + "'");
  EXPECT_NE(run.out.find("\"type\": \"REG_SZ\""), std::string::npos) << run.out;
  // DebugOn is not among the defaults above, so asking for it fails with exit code 1.
  run = Inspect(tmp, "reg get HKEY_CURRENT_USER 'Software\\Vantrel\\Orvane' DebugOn --config-dir '" + config + "'");
  EXPECT_EQ(run.status, 1);
}

// A config folder that cannot be used is an error, not a run on defaults that are
// stored nowhere.
TEST(InspectSettings, AConfigFolderThatCannotBeUsedFails) {
  TempFolder tmp;
  mkdir((tmp / "home").c_str(), 0755);
  // A regular file occupies the config path, so no folder can be opened or created there.
  WriteHostFile(tmp / "file", "not a folder");
  for (const std::string& command : {std::string("settings"), std::string("reg list HKEY_CURRENT_USER Software")}) {
    InspectRun run = Inspect(tmp, command + " --config-dir '" + (tmp / "file") + "'");
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.out.find("\"error\""), std::string::npos) << command << ": " << run.out;
    // Nothing was ever stored, yet this must not be taken for a first run that shows the notices.
    EXPECT_EQ(run.err.find("DISCLAIMER"), std::string::npos) << command;
  }
}

}  // namespace
