// The simulated phone of a running instance, driven by orvane-ctl: a call pauses
// the music and its end resumes it 3 s later; a shake with ShakeAction 1 skips to
// the next track; a turn reaches the sensor's value.
#include <gtest/gtest.h>

#include <gst/gst.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"
#include "tests/support/gst_tone.h"

namespace {

using e2e::RunFolders;

std::string Hive(const RunFolders& f) { return f.config() + "/HKEY_CURRENT_USER.reg"; }

// Compares with the value exactly as the hive file spells it, such as dword:00000001 or a title
// inside its quotes. A missing file, key or value reads as an empty string, so comparing with ""
// asks whether the value is absent.
bool HiveSays(const RunFolders& f, const std::string& name, const std::string& value) {
  return e2e::HiveValue(Hive(f), name) == value;
}

// A test may change settings with SetDword, then calls Launch, drives the instance through Ctl and
// watches its state in the hive file. TearDown closes the program and reaps it before f is
// destroyed and removes the folder.
class PhoneCtl : public ::testing::Test {
 protected:
  void SetUp() override {
    gst_init(nullptr, nullptr);
    f.PresetSettings(0);
    const std::string music = f.dir.path + "/Music";
    mkdir(music.c_str(), 0700);
    for (const char* name : {"01.mp3", "02.mp3", "03.mp3"})
      ASSERT_TRUE(tone::Encode(tone::kMp3Encoder, music + "/" + name, 100));
    // Has to follow PresetSettings, which sets LastFolder to the root and would overwrite this.
    f.SetTextSetting(u"LastFolder", u"\\Music");
  }
  void Launch(const std::vector<std::string>& extra) {
    // A tap on the first row plays it; the run lasts until it is closed.
    e2e::WriteFile(f.dir.path + "/s.txt", "wait 500\ntap 200 130\nwait 120000\nquit\n");
    std::vector<std::string> args = f.Args(true);
    args.insert(args.end(), {"--clock", "real", "--player", "sim", "--script", f.dir.path + "/s.txt"});
    args.insert(args.end(), extra.begin(), extra.end());
    p = e2e::Spawn(e2e::Binary("orvane"), args);
    // Status 0 is playing and 1 is paused. Two forms of "no title" are ruled out: a stored empty
    // string, which reads as a pair of quotes, and a value not in the file yet, which reads as
    // nothing.
    ASSERT_TRUE(e2e::WaitUntil(
        [&] { return HiveSays(f, "Status", "dword:00000000") && !HiveSays(f, "CurrentTitle", "\"\"") &&
                     !HiveSays(f, "CurrentTitle", ""); },
        30000))
        << "the tapped track plays";
  }
  void SetDword(const char16_t* name, uint32_t value) {
    plat::RegistryOpen(f.config());
    plat::HKEY key;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, nullptr),
              plat::ERROR_SUCCESS);
    plat::RegSetValueEx(key, name, plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
    plat::RegFlushKey(key);
    plat::RegCloseKey(key);
    plat::RegistryClose();
  }
  // The config folder tells orvane-ctl which instance is meant. The result is its exit code, 0 for
  // a verb carried out and 2 for words it refuses.
  int Ctl(std::vector<std::string> words) {
    words.insert(words.begin(), {"--config-dir", f.config()});
    return e2e::Run(e2e::Binary("orvane-ctl"), words);
  }
  void TearDown() override {
    Ctl({"post", "Orvane", "0x10", "0", "0"});  // WM_CLOSE
    EXPECT_EQ(e2e::Wait(p, 20000), 0);
  }
  RunFolders f;
  e2e::Process p;
};

TEST_F(PhoneCtl, ACallPausesAndItsEndResumesThreeSecondsLater) {
  Launch({});
  EXPECT_EQ(Ctl({"call", "offering"}), 0);
  // Status was already 0 before the call, so the last wait for 0 proves a resume only because 1
  // was seen here first.
  EXPECT_TRUE(e2e::WaitUntil([&] { return HiveSays(f, "Status", "dword:00000001"); }, 10000));
  EXPECT_EQ(Ctl({"call", "disconnected", "voice", "1"}), 0);
  // Half of the 3 s delay, so the music must still be paused.
  e2e::SleepMs(1500);
  EXPECT_TRUE(HiveSays(f, "Status", "dword:00000001")) << "not yet";
  EXPECT_TRUE(e2e::WaitUntil([&] { return HiveSays(f, "Status", "dword:00000000"); }, 10000));
}

TEST_F(PhoneCtl, AShakeSkipsToTheNextTrackAndTheVerbsCheckTheirWords) {
  SetDword(u"ShakeAction", 1);
  Launch({"--gsensor"});
  const std::string first = e2e::HiveValue(Hive(f), "CurrentTitle");
  ASSERT_NE(first, "");
  EXPECT_EQ(Ctl({"shake"}), 0);
  EXPECT_TRUE(e2e::WaitUntil(
      [&] {
        const std::string now = e2e::HiveValue(Hive(f), "CurrentTitle");
        // An empty read means the hive had no title to give, not that the track changed.
        return now != "" && now != first;
      },
      10000))
      << first;
  EXPECT_EQ(Ctl({"turn", "0"}), 0);

  // Missing, unknown, out of range and surplus words.
  for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
           {"call"}, {"call", "ringing"}, {"call", "offering", "fax"}, {"call", "offering", "0"},
           {"turn"}, {"turn", "4"}, {"turn", "left"}, {"shake", "hard"}}) {
    EXPECT_EQ(Ctl(words), 2) << words.size();
  }
}

}  // namespace
