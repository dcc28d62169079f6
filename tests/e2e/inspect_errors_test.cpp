// orvane-inspect says what went wrong with its input the same way for every
// command: one line {"ok": false, "error": …} and exit code 1.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/e2e/process.h"

namespace {

// One run of orvane-inspect and what it must answer. A null error marks a row whose output is not
// compared as a whole; the loop then checks only its start and one member.
struct InputCase {
  std::vector<std::string> args;  // "@" stands for the test's folder
  const char* error;              // the same with "@"
};

// Puts folder in place of each '@': "@/root/a.mp3" with "/tmp/x" gives "/tmp/x/root/a.mp3". The
// search goes on behind the inserted text; otherwise an '@' inside folder itself would be replaced
// again without end.
std::string Fill(std::string text, const std::string& folder) {
  for (size_t pos = text.find('@'); pos != std::string::npos; pos = text.find('@', pos + folder.size()))
    text.replace(pos, 1, folder);
  return text;
}

TEST(InspectErrors, MissingUnreadableAndOutsideInputsForEveryCommand) {
  e2e::TempDir dir;
  mkdir((dir.path + "/root").c_str(), 0700);
  mkdir((dir.path + "/root/folder").c_str(), 0700);
  e2e::WriteFile(dir.path + "/root/a.mp3", "not really music");
  e2e::WriteFile(dir.path + "/elsewhere.mp3", "outside the root");
  // A pipe exists but is neither a regular file nor a folder. Opening one for reading normally
  // blocks while it has no writer, so a command that tried would run into the time limit instead
  // of answering.
  ASSERT_EQ(mkfifo((dir.path + "/root/pipe.mp3").c_str(), 0600), 0);
  const InputCase cases[] = {
      {{"tags", "@/root/none.mp3"}, "@/root/none.mp3: No such file or directory"},
      {{"probe", "@/root/none.mp3"}, "@/root/none.mp3: No such file or directory"},
      {{"image", "@/root/none.png", "--fit", "0"}, "@/root/none.png: No such file or directory"},
      {{"scan", "@/root/none"}, "@/root/none: No such file or directory"},
      {{"subfolders", "@/no/such/folder"}, "@/no/such/folder: No such file or directory"},
      {{"tags", "@/root/folder"}, "@/root/folder: not a file"},
      {{"probe", "@/root/pipe.mp3"}, "@/root/pipe.mp3: not a file"},
      {{"scan", "@/root/a.mp3"}, "@/root/a.mp3: not a folder"},
      {{"tags", "@/root/a.mp3", "--picture", "@/root/none/cover.jpg"}, "@/root/none: No such file or directory"},
      {{"tags", "@/elsewhere.mp3", "--device-root", "@/root"}, "@/elsewhere.mp3: not under the device root @/root"},
      {{"probe", "@/elsewhere.mp3", "--device-root", "@/root"}, "@/elsewhere.mp3: not under the device root @/root"},
      {{"image", "@/elsewhere.mp3", "--fit", "0", "--device-root", "@/root"},
       "@/elsewhere.mp3: not under the device root @/root"},
      {{"scan", "@", "--device-root", "@/root"}, "@: not under the device root @/root"},
      {{"subfolders", "@", "--device-root", "@/root"}, "@: not under the device root @/root"},
      {{"image", "@/root/a.mp3", "--fit", "0"}, nullptr},  // a file that is no picture: below
  };
  for (const InputCase& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Fill(a, dir.path));
    const std::string output = dir.path + "/out.txt";
    // Run gives -1 for a timeout and 127 when the binary could not be started, so 1 shows that the
    // command itself refused. Spawn truncates the output file, which leaves only this run's words
    // to read.
    EXPECT_EQ(e2e::Run(e2e::Binary("orvane-inspect"), args, 5000, {}, output), 1) << args[0] << " " << args[1];
    const std::string said = e2e::ReadFile(output);
    if (c.error) {
      EXPECT_EQ(said, "{\"ok\": false, \"error\": \"" + Fill(c.error, dir.path) + "\"}\n") << args[0];
    } else {
      // rfind from position 0 can match only at the start, so this is a starts-with test.
      EXPECT_EQ(said.rfind("{\"ok\": false, ", 0), 0u) << said;
      EXPECT_NE(said.find("\"error\": \"" + dir.path + "/root/a.mp3: not a picture that can be decoded\""),
                std::string::npos)
          << said;
    }
  }
}

}  // namespace
