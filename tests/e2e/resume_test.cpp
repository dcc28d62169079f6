// The real orvane binary playing real files in real time without sound: the
// last track resumes at start-up, plays to its end and the next ones follow,
// "Status" and "CurrentTitle" follow it in the hive, and after a kill -9 the
// next start resumes the track that was playing.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/registry.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"
#include "tests/support/gst_tone.h"

namespace {

using Clock = std::chrono::steady_clock;


TEST(RealPlayback, ResumesFollowsTheQueueAndSurvivesAKill) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  e2e::RunFolders f;
  mkdir((f.dir.path + "/Music").c_str(), 0700);
  ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/01.mp3", 30));
  ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/02.mp3", 40));
  ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, f.dir.path + "/Music/03.mp3", 20));
  f.PresetSettings(1);
  f.PresetResume(u"\\Music\\01.mp3", 1);
  const std::string hive = f.config() + "/HKEY_CURRENT_USER.reg";
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 60000\nquit\n");
  std::vector<std::string> args = f.Args(true);
  args.insert(args.end(), {"--clock", "real", "--player", "gstreamer", "--audio", "none", "--script",
                           f.dir.path + "/s.txt"});

  // The first run resumes 01 at 1 s, plays its last 2 s, then 02.
  const auto start = Clock::now();
  e2e::Process first = e2e::Spawn(e2e::Binary("orvane"), args, {}, f.dir.path + "/out1.txt");
  ASSERT_TRUE(e2e::WaitFor([&] { return e2e::HiveValue(hive, "CurrentTitle") == "\"01\""; }, 10000)) << e2e::ReadFile(f.dir.path + "/out1.txt");
  EXPECT_EQ(e2e::HiveValue(hive, "Status"), "dword:00000000");
  ASSERT_TRUE(e2e::WaitFor([&] { return e2e::HiveValue(hive, "CurrentTitle") == "\"02\""; }, 10000));
  const auto second = Clock::now();
  EXPECT_GE(second - start, std::chrono::milliseconds(1500));  // the rest of 01 was played, not skipped
  // Saved with the track change, right after the title.
  EXPECT_TRUE(e2e::WaitFor([&] { return e2e::HiveValue(hive, "LastMusic") == "\"\\\\Music\\\\02.mp3\""; }, 2000));
  EXPECT_EQ(e2e::HiveValue(hive, "Status"), "dword:00000000");

  // Killed in the middle of 02: nothing runs at exit, the track change saved it.
  e2e::SleepMs(1500);
  ASSERT_TRUE(e2e::Running(first));
  const std::vector<std::string> firstLog = e2e::LogMessages(f.log());
  kill(first.pid, SIGKILL);
  EXPECT_EQ(e2e::Wait(first, 5000), -2);
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(firstLog, "Play:\\Music\\01.mp3 1"));
  EXPECT_TRUE(has(firstLog, "Play:\\Music\\02.mp3 0"));
  EXPECT_EQ(e2e::HiveValue(hive, "LastMusic"), "\"\\\\Music\\\\02.mp3\"");
  const std::string saved = e2e::HiveValue(hive, "LastDuration");
  ASSERT_EQ(saved.rfind("dword:", 0), 0u);
  EXPECT_LE(std::stoul(saved.substr(6), nullptr, 16), 2u);  // within 30 s of where it was

  // The next start resumes 02 and plays it on to 03.
  e2e::WriteFile(f.dir.path + "/s.txt", "wait 6500\nquit\n");
  e2e::Process again = e2e::Spawn(e2e::Binary("orvane"), args, {}, f.dir.path + "/out2.txt");
  ASSERT_TRUE(e2e::WaitFor([&] { return has(e2e::LogMessages(f.log()), "Play:\\Music\\02.mp3 " + std::to_string(std::stoul(saved.substr(6), nullptr, 16))); }, 10000));
  ASSERT_TRUE(e2e::WaitFor([&] { return e2e::HiveValue(hive, "CurrentTitle") == "\"03\""; }, 12000));
  EXPECT_EQ(e2e::Wait(again, 15000), 0) << e2e::ReadFile(f.dir.path + "/out2.txt");
  EXPECT_EQ(e2e::HiveValue(hive, "CurrentTitle"), "\"\"");  // emptied at exit
}

}  // namespace
