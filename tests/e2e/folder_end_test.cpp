// The real orvane binary, headless on the real clock with GStreamer on a null
// sink, plays a folder to its end: the tapped first track, the others in order,
// and then what the repeat setting makes of the end: the next folder and, after
// the last track of all, the first one again; the same folder again; or the same
// track again. The test waits for the log's "Play:" lines and the player's end
// reports, never for a fixed time alone, and looks at the hive and the log once
// the window is closed.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"
#include "tests/support/gst_tone.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStateMs = 60000;  // a sanitizer build beside the other tests plays on slowly

// The library: two folders, the first with three tracks; lengths in tenths of a second.
const std::map<std::string, int> kTracks = {
    {"\\Music\\A\\a1.mp3", 20}, {"\\Music\\A\\a2.mp3", 10}, {"\\Music\\A\\a3.mp3", 10}, {"\\Music\\B\\b1.mp3", 10}};

std::vector<std::string> Played(const std::vector<std::string>& log) {
  std::vector<std::string> paths;
  for (const std::string& line : log)
    if (line.rfind("Play:", 0) == 0) paths.push_back(line.substr(5, line.rfind(' ') - 5));
  return paths;
}

int Ends(const std::vector<std::string>& log) {
  return static_cast<int>(std::count(log.begin(), log.end(), std::string("WM_COMMAND 8")));  // MediaEnded
}

// Each of want appears in lines, in this order.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
  auto at = lines.begin();
  for (const std::string& line : want) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    ++at;
  }
  return true;
}

struct FolderEnd {
  const char* what;
  uint32_t repeatAlbum;
  std::vector<std::string> plays;  // the "Play:" paths, in order
  int ends;                        // the player's end reports by then
  size_t cycle;                    // the plays repeat from the first after this many
};

bool StartsWith(const std::vector<std::string>& all, const std::vector<std::string>& first) {
  return all.size() >= first.size() && std::equal(first.begin(), first.end(), all.begin());
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + " ";
  return text;
}

TEST(FolderEnd, PlaysTheFolderInOrderAndTheRepeatSettingDecidesWhatFollowsItsEnd) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  const FolderEnd cases[] = {
      {"no repeat: into the next folder, then round to the first track",
       0, {"\\Music\\A\\a1.mp3", "\\Music\\A\\a2.mp3", "\\Music\\A\\a3.mp3", "\\Music\\B\\b1.mp3", "\\Music\\A\\a1.mp3"}, 4, 4},
      {"the folder repeats", 1, {"\\Music\\A\\a1.mp3", "\\Music\\A\\a2.mp3", "\\Music\\A\\a3.mp3", "\\Music\\A\\a1.mp3"}, 3, 3},
      {"the track repeats", 2, {"\\Music\\A\\a1.mp3"}, 2, 1},
  };
  for (const FolderEnd& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::RunFolders f;
    for (const char* folder : {"/Music", "/Music/A", "/Music/B"}) mkdir((f.dir.path + folder).c_str(), 0700);
    for (const auto& [path, tenths] : kTracks) {
      std::string host = f.dir.path + path;
      std::replace(host.begin(), host.end(), '\\', '/');
      ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, host, tenths)) << host;
    }
    f.PresetSettings(1);
    f.SetTextSetting(u"LastFolder", u"\\Music");
    f.SetNumberSetting(u"RepeatAlbum", c.repeatAlbum);
    const std::string hive = f.config() + "/HKEY_CURRENT_USER.reg";
    // The first row of the track list (every track under \Music, folder by folder) is tapped.
    e2e::WriteFile(f.dir.path + "/s.txt", "wait 500\ntap 200 130\nwait 600000\nquit\n");
    std::vector<std::string> args = f.Args(true);
    args.insert(args.end(), {"--clock", "real", "--player", "gstreamer", "--audio", "none", "--script",
                             f.dir.path + "/s.txt"});
    const std::string out = f.dir.path + "/out.txt";
    const auto start = Clock::now();
    e2e::Process p = e2e::Spawn(e2e::Binary("orvane"), args, {}, out);

    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::HiveValue(hive, "CurrentTitle") == "\"a1\""; }, kStateMs))
        << e2e::ReadFile(out);
    EXPECT_EQ(e2e::HiveValue(hive, "Status"), "dword:00000000");
    std::vector<std::string> log;
    const bool reached = e2e::WaitUntil([&] {
      log = e2e::LogMessages(f.log());
      return Played(log).size() >= c.plays.size() && Ends(log) >= c.ends;
    }, kStateMs);
    const auto reachedAt = Clock::now();
    ASSERT_TRUE(reached) << "played " << Played(log).size() << ", ended " << Ends(log) << "\n" << e2e::ReadFile(out);
    // (A slow machine may have started one more by the time the log is read.)
    EXPECT_TRUE(StartsWith(Played(log), c.plays)) << Joined(Played(log));
    // Played in real time: every end reported had its whole track played before it.
    int tenths = 0;
    for (int i = 0; i < c.ends; ++i) tenths += kTracks.at(c.plays[std::min<size_t>(i, c.plays.size() - 1)]);
    EXPECT_GE(reachedAt - start, std::chrono::milliseconds(tenths * 100 - 300));

    // The window is closed while the last one plays.
    EXPECT_EQ(e2e::Run(e2e::Binary("orvane-ctl"), {"--config-dir", f.config(), "post", "Orvane", "0x10", "0", "0"}), 0);
    ASSERT_EQ(e2e::Wait(p, kStateMs), 0) << e2e::ReadFile(out);
    log = e2e::LogMessages(f.log());
    const std::vector<std::string> played = Played(log);
    ASSERT_TRUE(StartsWith(played, c.plays)) << Joined(played);
    // What followed the state waited for follows the same rule.
    for (size_t i = c.plays.size(); i < played.size(); ++i) EXPECT_EQ(played[i], c.plays[i % c.cycle]) << i;
    std::vector<std::string> always = e2e::AlwaysWrittenStartLines();
    always.push_back("quit");
    EXPECT_TRUE(InOrder(log, always));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "quit");

    std::string last = "\"" + played.back() + "\"";
    for (size_t at = 0; (at = last.find('\\', at)) != std::string::npos; at += 2) last.insert(at, "\\");
    EXPECT_EQ(e2e::HiveValue(hive, "LastMusic"), last);
    EXPECT_EQ(e2e::HiveValue(hive, "LastPaused"), "hex(4):00");
    EXPECT_EQ(e2e::HiveValue(hive, "Status"), "dword:00000000") << "still playing when closed";
    EXPECT_EQ(e2e::HiveValue(hive, "CurrentTitle"), "\"\"") << "emptied at exit";
    const std::string position = e2e::HiveValue(hive, "LastDuration");
    ASSERT_EQ(position.rfind("dword:", 0), 0u) << position;
    EXPECT_LE(std::stoul(position.substr(6), nullptr, 16) * 10, static_cast<unsigned long>(kTracks.at(played.back())))
        << "within the last track";
    EXPECT_EQ(e2e::HiveValue(hive, "RepeatAlbum"), "dword:0000000" + std::to_string(c.repeatAlbum));
  }
}

}  // namespace
