// The real orvane on a fresh config folder and an empty music folder (its home
// and XDG folders in a temporary folder that is also the device root): the first
// start makes the demo library and starts on it, the next one reuses it, --demo
// makes it anew; a registration run or a user with music of his own gets none.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/registry.h"
#include "platform/text.h"
#include "tests/e2e/process.h"
#include "tests/e2e/run_setup.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutMs = 120000;  // the library is made by a sanitizer build, maybe beside other tests

struct DemoRun {
  e2e::RunFolders folders;
  const std::string home = folders.dir.path + "/home";
  const std::string library = home + "/.local/share/orvane/demo";

  DemoRun() {
    fs::create_directories(home + "/Music");
    e2e::WriteFile(folders.dir.path + "/quit.txt", "quit\n");
  }
  std::vector<std::string> Env() const {
    return {"HOME=" + home, "XDG_DATA_HOME", "XDG_CONFIG_HOME=" + home + "/.config"};
  }
  // A headless start on the virtual clock that quits at once; what it said.
  std::string Start(std::vector<std::string> extra, int* exitCode) const {
    std::vector<std::string> args = folders.Args(true);
    args.insert(args.end(), {"--clock", "virtual", "--script", folders.dir.path + "/quit.txt"});
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string out = folders.dir.path + "/out.txt";
    *exitCode = e2e::Run(e2e::Binary("orvane"), args, kTimeoutMs, Env(), out);
    return e2e::ReadFile(out);
  }
  std::string LastFolder() const {
    plat::RegistryOpen(folders.config());
    char16_t value[260];
    const bool read = plat::RegReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"LastFolder", value, 260);
    plat::RegistryClose();
    return read ? plat::ToUtf8(value) : "(none)";
  }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int TrackFiles(const std::string& folder) {
  int n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    n += entry.path().extension() == ".mp3" || entry.path().extension() == ".wav";
  return n;
}

struct Stamp {
  ino_t inode = 0;
  int64_t changed = 0;
  bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const std::string& library) {
  struct stat st {};
  if (stat((library + "/.orvane-demo").c_str(), &st) != 0) return {};
  return {st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

TEST(DemoLibrary, TheFirstStartMakesItOnceAndStartsOnItAndDemoMakesItAnew) {
  DemoRun run;
  int code = -1;
  const std::string first = run.Start({}, &code);
  ASSERT_EQ(0, code) << first;
  EXPECT_TRUE(Has(first, "orvane: making the demo library in " + run.library)) << first;
  EXPECT_TRUE(Has(first, "orvane: demo library 40/40 ")) << first;
  EXPECT_TRUE(Has(first, "orvane: the demo library is ready: 12 albums, 30 tracks")) << first;
  // The program's own first start still shows its two notices, and stores the folder.
  EXPECT_TRUE(Has(first, "Orvane v0.55 by Vantrel: ")) << first;
  EXPECT_TRUE(Has(first, "DISCLAIMER: ")) << first;
  EXPECT_EQ("\\home\\.local\\share\\orvane\\demo", run.LastFolder());
  EXPECT_EQ(30, TrackFiles(run.library));
  const Stamp made = StampOf(run.library);
  ASSERT_NE(0u, made.inode);

  const std::string second = run.Start({}, &code);
  EXPECT_EQ(0, code) << second;
  EXPECT_FALSE(Has(second, "demo library")) << second;
  EXPECT_FALSE(Has(second, "DISCLAIMER")) << second;
  EXPECT_TRUE(made == StampOf(run.library)) << "not made again";
  EXPECT_EQ("\\home\\.local\\share\\orvane\\demo", run.LastFolder());

  const std::string again = run.Start({"--demo"}, &code);
  EXPECT_EQ(0, code) << again;
  EXPECT_TRUE(Has(again, "orvane: making the demo library in " + run.library)) << again;
  EXPECT_FALSE(made == StampOf(run.library)) << "made anew";
  EXPECT_EQ(30, TrackFiles(run.library));
  EXPECT_EQ("\\home\\.local\\share\\orvane\\demo", run.LastFolder());
}

TEST(DemoLibrary, TheTrackListShowsItAndATapPlaysATrack) {
  DemoRun run;
  int code = -1;
  ASSERT_EQ(0, (run.Start({}, &code), code));
  // The first row of the track list is the first track in library order; a tap on
  // it starts it on the simulated player.
  const std::string shot = run.folders.dir.path + "/list.png";
  e2e::WriteFile(run.folders.dir.path + "/tap.txt",
                 "wait 300\nshot " + shot + "\ntap 200 130\nwait 2000\nquit\n");
  std::vector<std::string> args = run.folders.Args(true);
  args.insert(args.end(), {"--clock", "virtual", "--script", run.folders.dir.path + "/tap.txt"});
  const std::string out = run.folders.dir.path + "/out.txt";
  ASSERT_EQ(0, e2e::Run(e2e::Binary("orvane"), args, kTimeoutMs, run.Env(), out)) << e2e::ReadFile(out);
  EXPECT_TRUE(fs::exists(shot));
  plat::RegistryOpen(run.folders.config());
  char16_t title[260] = {}, last[260] = {};
  EXPECT_TRUE(plat::RegReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"CurrentTitle", title, 260));
  EXPECT_TRUE(plat::RegReadString(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"LastMusic", last, 260));
  uint32_t status = 99;
  EXPECT_TRUE(plat::RegReadDword(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", u"Status", &status));
  plat::RegistryClose();
  // At exit the title is cleared again; the played track is what was saved.
  EXPECT_EQ("", plat::ToUtf8(title));
  EXPECT_EQ("\\home\\.local\\share\\orvane\\demo\\Aurora Lane\\Café Nocturne\\01 Crème de la Nuit.mp3",
            plat::ToUtf8(last));
  EXPECT_EQ(0u, status) << "playing when the program ended";
}

TEST(DemoLibrary, ARegistrationRunOrAUserWithMusicGetsNone) {
  DemoRun run;
  const std::string out = run.folders.dir.path + "/out.txt";
  std::vector<std::string> args = run.folders.Args(false);
  args.push_back("-RegServer");
  EXPECT_EQ(0, e2e::Run(e2e::Binary("orvane"), args, kTimeoutMs, run.Env(), out));
  EXPECT_FALSE(Has(e2e::ReadFile(out), "demo")) << e2e::ReadFile(out);
  EXPECT_FALSE(fs::exists(run.library));

  e2e::WriteFile(run.home + "/Music/01 Mine.mp3", "");
  int code = -1;
  const std::string said = run.Start({}, &code);
  EXPECT_EQ(0, code) << said;
  EXPECT_FALSE(Has(said, "demo")) << said;
  EXPECT_FALSE(fs::exists(run.library));
  EXPECT_EQ("\\home\\Music", run.LastFolder()) << "the program's own first choice";
}

}  // namespace
