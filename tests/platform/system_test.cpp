// System information, time formatting, the last error and the headless screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

using namespace plat;

// Lets the checks compare UTF-8 strings, which are also readable when a check fails.
std::string Utf8(const char16_t* text) { return ToUtf8(text); }

// Sets an environment variable for one test and puts the old value back.
struct EnvGuard {
  // A null value removes the variable for the guard's lifetime. The old text is copied before the
  // change, because setenv may invalidate the pointer getenv returned.
  EnvGuard(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    // A variable that was unset is removed again, not left empty. Guards on the same name may be
    // nested, since they are undone in reverse order.
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// A directory of its own for one test, deleted with its contents at the end of the scope. A failed
// deletion is added as a failure without returning, since a destructor cannot use the fatal
// assertions.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/orvane-system-XXXXXX";
    path_ = mkdtemp(pattern) ? pattern : "";
  }
  ~TempFolder() {
    const std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The form the platform functions return for a host path when the device root is "/": /srv/music
// becomes \srv\music.
std::string DevicePath(const std::string& host) {
  std::string out = host;
  for (char& c : out) c = c == '/' ? '\\' : c;
  return out;
}

TEST(System, VersionOemTextAndMemory) {
  const OsVersion v = GetOsVersion();
  EXPECT_EQ(5u, v.major);
  EXPECT_EQ(2u, v.minor);

  char16_t oem[129];
  ASSERT_TRUE(GetOemInfo(oem, 129));
  const std::string text = Utf8(oem);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(0u, text.find("Linux")) << text;
  // Zero-filled and read one byte short, so the name is terminated even if it is cut.
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  // A very short host name could occur in the system text by chance.
  if (std::strlen(host) > 3) {
    EXPECT_EQ(std::string::npos, text.find(host)) << "the host name stays private: " << text;
  }
  char16_t small[6];
  ASSERT_TRUE(GetOemInfo(small, 6));
  // Six units hold five characters and the terminator.
  EXPECT_EQ(5u, TextLength(small)) << "cut to fit";

  EXPECT_GT(GetAvailablePhysicalMemory(), 0u);
}

TEST(System, MyMusicFolderFollowsTheXdgSetting) {
  TempFolder temp;
  const std::string home = temp.path() + "/home";
  const std::string config = temp.path() + "/config";
  ASSERT_EQ(0, mkdir(home.c_str(), 0700));
  ASSERT_EQ(0, mkdir(config.c_str(), 0700));
  EnvGuard homeGuard("HOME", home.c_str());
  EnvGuard configGuard("XDG_CONFIG_HOME", config.c_str());
  FilesSetDeviceRoot("/");

  struct Case {
    const char* dirsFile;  // null: no user-dirs.dirs
    std::string expected;
  };
  // A trailing slash is dropped from the result. A setting that is not usable, such as one without
  // its closing quote, gives the Music folder below the home directory.
  const Case cases[] = {
      {nullptr, home + "/Music"},
      {"XDG_MUSIC_DIR=\"$HOME/Tunes\"\n", home + "/Tunes"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_MUSIC_DIR=\"/srv/music/\"\n", "/srv/music"},
      {"XDG_MUSIC_DIR=\"$HOME/\"\n", home + "/Music"},       // the home folder means "not set"
      {"XDG_MUSIC_DIR=\"relative/music\"\n", home + "/Music"},  // not absolute: ignored
      {"XDG_MUSIC_DIR=\"$HOMEWORK/x\"\n", home + "/Music"},     // only $HOME itself is expanded
      {"XDG_MUSIC_DIR=\"$HOME/unterminated\n", home + "/Music"},
  };
  for (const Case& c : cases) {
    const std::string file = config + "/user-dirs.dirs";
    // Removed for each case, so the null case really finds no file.
    unlink(file.c_str());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is read.
    if (c.dirsFile) std::ofstream(file) << c.dirsFile;
    char16_t out[kMaxPath];
    ASSERT_TRUE(GetMyMusicFolder(out, kMaxPath)) << (c.dirsFile ? c.dirsFile : "none");
    EXPECT_EQ(DevicePath(c.expected), Utf8(out)) << (c.dirsFile ? c.dirsFile : "none");
  }
  // A FIFO in the file's place is not read (nor waited on): the default folder.
  const std::string file = config + "/user-dirs.dirs";
  unlink(file.c_str());
  ASSERT_EQ(0, mkfifo(file.c_str(), 0600));
  // On Linux, opening a FIFO for both reading and writing does not block. Held open, it keeps the
  // 21 bytes written next, so reading it would yield a valid setting for /srv, and the check below
  // would notice.
  const int holder = open(file.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(write(holder, "XDG_MUSIC_DIR=\"/srv\"\n", 21), 21);
  char16_t out[kMaxPath];
  ASSERT_TRUE(GetMyMusicFolder(out, kMaxPath));
  EXPECT_EQ(DevicePath(home + "/Music"), Utf8(out));
  close(holder);
  // A music folder chosen at start-up (the demo library) comes before the XDG one.
  SystemFolders chosen;
  chosen.musicDir = temp.path() + "/demo";
  SystemSetFolders(chosen);
  ASSERT_TRUE(GetMyMusicFolder(out, kMaxPath));
  EXPECT_EQ(DevicePath(chosen.musicDir), Utf8(out));
  // The folders are shared by the whole process and must be put back for the tests that follow.
  SystemSetFolders(SystemFolders{});
}

TEST(System, ModulePathAndProgramFolder) {
  char16_t path[kMaxPath];
  char16_t folder[kMaxPath];
  FilesSetDeviceRoot("/");
  SystemSetFolders(SystemFolders{});
  char exe[4096] = {};
  // readlink writes no terminator; the zeroed buffer and the spare byte provide it.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  ASSERT_TRUE(GetModulePath(path, kMaxPath));
  EXPECT_EQ(DevicePath(exe), Utf8(path));
  ASSERT_TRUE(GetProgramFolder(folder, kMaxPath));
  std::string exeFolder = exe;
  exeFolder.resize(exeFolder.rfind('/'));
  EXPECT_EQ(DevicePath(exeFolder), Utf8(folder));

  TempFolder temp;
  SystemFolders chosen;
  chosen.programDir = temp.path() + "/";
  SystemSetFolders(chosen);
  ASSERT_TRUE(GetProgramFolder(folder, kMaxPath));
  EXPECT_EQ(DevicePath(temp.path()), Utf8(folder));
  ASSERT_TRUE(GetModulePath(path, kMaxPath));
  // The name keeps its leading slash, so it can be appended to the folder directly. The module
  // path thus joins the chosen folder with the real program's name.
  const std::string exeName = std::string(exe).substr(std::string(exe).rfind('/'));
  EXPECT_EQ(DevicePath(temp.path() + exeName), Utf8(path)) << "the log goes beside it";
  // The setting itself keeps the slash it was given; only the returned folder drops it.
  EXPECT_EQ(temp.path() + "/", SystemGetFolders().programDir);
  SystemSetFolders(SystemFolders{});
}

TEST(System, DefaultFolders) {
  EnvGuard home("HOME", "/home/u");
  struct Case {
    const char* xdgConfig;
    const char* xdgRuntime;
    const char* option;
    const char* config;
    const char* runtime;
  };
  // A relative XDG_CONFIG_HOME is ignored in favour of the folder below HOME. Without
  // XDG_RUNTIME_DIR the runtime folder is "run" inside the config folder.
  const Case cases[] = {
      {nullptr, "/run/user/7", "", "/home/u/.config/orvane", "/run/user/7/orvane"},
      {"/xdg", "/run/user/7/", "", "/xdg/orvane", "/run/user/7/orvane"},
      {"relative", nullptr, "", "/home/u/.config/orvane", "/home/u/.config/orvane/run"},
      // An explicit config folder keeps its windows to itself.
      {nullptr, "/run/user/7", "/tmp/cfg/", "/tmp/cfg", "/tmp/cfg/run"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each case starts from the original environment.
    EnvGuard config("XDG_CONFIG_HOME", c.xdgConfig);
    EnvGuard runtime("XDG_RUNTIME_DIR", c.xdgRuntime);
    const SystemFolders f = SystemDefaultFolders(c.option);
    EXPECT_EQ(c.config, f.configDir) << c.option;
    EXPECT_EQ(c.runtime, f.runtimeDir) << c.option;
    EXPECT_TRUE(f.programDir.empty());
    EXPECT_FALSE(f.configShared);
  }
  // Neither $XDG_CONFIG_HOME nor $HOME: a folder of this user's own in /tmp, never one
  // every user shares.
  EnvGuard noHome("HOME", nullptr);
  EnvGuard noConfig("XDG_CONFIG_HOME", nullptr);
  EnvGuard noRuntime("XDG_RUNTIME_DIR", nullptr);
  for (const char* temp : {static_cast<const char*>(nullptr), "/var/tmp/"}) {
    EnvGuard tempGuard("TMPDIR", temp);
    const SystemFolders f = SystemDefaultFolders("");
    // The user id in the name keeps users apart, and a trailing slash in TMPDIR is not doubled.
    EXPECT_EQ(std::string(temp ? "/var/tmp" : "/tmp") + "/orvane-" + std::to_string(geteuid()), f.configDir);
    EXPECT_EQ(f.configDir + "/run", f.runtimeDir);
    // Set only for this fallback; the cases above, with a home or config folder, leave it false.
    EXPECT_TRUE(f.configShared);
  }
}

// MakeFolders takes a folder that exists or that another process makes at the same
// moment; MakePrivateFolder takes only a folder of this user's own that nobody
// else can enter.
TEST(System, FoldersMadeAtOnceAndPrivateFolders) {
  TempFolder temp;
  // None of the four levels exists yet, so the processes can collide at each of them.
  const std::string racing = temp.path() + "/a/b/c/d";
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 20; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      // The child's own write end would keep its read from ever seeing the gate close.
      close(gate[1]);
      char byte;
      (void)!read(gate[0], &byte, 1);  // all start together when the gate closes
      std::string problem;
      _exit(MakeFolders(racing, &problem) ? 0 : 1);
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);
  int failed = 0;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(0, failed);

  const std::string base = temp.path();
  mkdir((base + "/open").c_str(), 0755);
  chmod((base + "/open").c_str(), 0755);
  mkdir((base + "/mine").c_str(), 0700);
  symlink((base + "/mine").c_str(), (base + "/link").c_str());
  std::ofstream(base + "/file") << "x";
  // Giving a folder away needs root. The flag is true only if the folder was made and really
  // changed hands; otherwise that check is left out.
  const bool otherUser = geteuid() == 0 && mkdir((base + "/theirs").c_str(), 0700) == 0 &&
                         chown((base + "/theirs").c_str(), 65534, 65534) == 0;
  struct Case {
    std::string dir;
    bool ok;
    const char* problem;
  } cases[] = {
      {base + "/new/run", true, ""},
      {base + "/mine", true, ""},
      {base + "/open", false, "is open to other users"},
      {base + "/link", false, "is not a folder of its own (a link?)"},
      {base + "/file", false, "is not a folder"},
      {base + "/file/below", false, "cannot be created (Not a directory)"},
  };
  for (const Case& c : cases) {
    // Starts with a text that no case expects, so success must clear it and failure must replace
    // it.
    std::string problem = "unset";
    EXPECT_EQ(c.ok, MakePrivateFolder(c.dir, &problem)) << c.dir;
    EXPECT_EQ(c.problem, problem) << c.dir;
  }
  struct stat st {};
  ASSERT_EQ(0, stat((base + "/new/run").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  if (otherUser) {
    std::string problem;
    EXPECT_FALSE(MakePrivateFolder(base + "/theirs", &problem));
    EXPECT_EQ("belongs to another user", problem);
  }
}

TEST(System, TimeFormatting) {
  EnvGuard locale("LC_ALL", "C");
  struct Case {
    int hour, minute, second;
    const char16_t* picture;
    const char16_t* expected;
  };
  // Hour 13 is 1 on the 12-hour clock and hour 0 is 12. Two adjacent quotes close and reopen the
  // literal text without adding an apostrophe, and an unclosed literal runs to the end.
  const Case cases[] = {
      {13, 5, 9, u"hh:mm:ss tt", u"01:05:09 PM"},
      {13, 5, 9, u"H:m:s", u"13:5:9"},
      {0, 0, 0, u"h:mm t", u"12:00 A"},
      {9, 30, 0, u"HH'h'mm", u"09h30"},
      {23, 59, 0, u"HH:mm 'o''clock", u"23:59 oclock"},
      {7, 4, 0, nullptr, u"07:04"},  // the short form of a 24-hour locale
      {7, 4, 0, u"", u"07:04"},
  };
  for (const Case& c : cases) {
    LocalTime t{2009, 6, 15, 1, c.hour, c.minute, c.second, 0};
    char16_t out[20];
    const int n = FormatTime(t, c.picture, out, 20);
    EXPECT_EQ(Utf8(c.expected), Utf8(out)) << (c.picture ? Utf8(c.picture) : "null");
    // The returned count leaves out the terminator.
    EXPECT_EQ(static_cast<int>(TextLength(c.expected)), n);
  }
  LocalTime t{2009, 6, 15, 1, 10, 0, 0, 0};
  char16_t out[4];
  EXPECT_EQ(3, FormatTime(t, u"HH:mm:ss", out, 4));
  EXPECT_EQ("10:", Utf8(out)) << "cut to fit";
}

TEST(System, LastErrorIsPerThreadAndHasAText) {
  SetLastError(87);
  // Starts at 1, so the 0 expected below must come from the new thread and not from this variable.
  uint32_t seenThere = 1;
  std::thread([&] { seenThere = GetLastError(); }).join();
  EXPECT_EQ(0u, seenThere);
  EXPECT_EQ(87u, GetLastError());
  SetLastError(0);

  char16_t text[128];
  const uint32_t known[] = {0, 2, 5, 8, 87, 183, 0x80004005u};
  for (uint32_t code : known) {
    ASSERT_TRUE(FormatSystemMessage(code, text, 128));
    EXPECT_GT(TextLength(text), 5u) << code;
    // "Error " marks the general text for unknown codes, so its absence shows that the code has a
    // text of its own.
    EXPECT_EQ(std::string::npos, Utf8(text).find("Error ")) << code;
  }
  ASSERT_TRUE(FormatSystemMessage(123456, text, 128));
  EXPECT_NE(std::string::npos, Utf8(text).find("123456"));
  char16_t tiny[5];
  ASSERT_TRUE(FormatSystemMessage(2, tiny, 5));
  EXPECT_EQ(4u, TextLength(tiny));
}

int g_boxes = 0;
int FakeBox(HWND, const char16_t* text, const char16_t*, uint32_t) {
  ++g_boxes;
  // 7 differs from the IDOK of the headless box, so the result proves that the backend was called.
  return TextLength(text) == 0 ? 0 : 7;
}
int FakeWidth() { return 800; }

TEST(Screen, HeadlessDefaultsAndTheInstalledBackend) {
  SetScreenBackend(nullptr);
  g_boxes = 0;
  EXPECT_EQ(480, ScreenWidth());
  EXPECT_EQ(640, ScreenHeight());
  EXPECT_EQ(0, ScreenOrientation());
  // The buffer starts with a non-null pointer, so the check below shows that a failed call clears
  // it.
  FrameBuffer fb{reinterpret_cast<uint8_t*>(&g_boxes), 1, 1, 2, 2, PixelFormat::Rgb565};
  EXPECT_FALSE(AcquireFrameBuffer(&fb));
  EXPECT_EQ(nullptr, fb.pixels);
  SetWaitCursor(true);
  SetFullScreen(0x2A);
  PresentFrameBuffer();

  testing::internal::CaptureStderr();
  EXPECT_EQ(IDOK, MessageBox(0, u"Free of charge \u2013 no resale", u"DISCLAIMER", MB_OK | MB_TOPMOST));
  // Without a backend the box becomes one line on stderr, the title before the text, in UTF-8:
  // U+2013 is E2 80 93.
  EXPECT_EQ("DISCLAIMER: Free of charge \xE2\x80\x93 no resale\n", testing::internal::GetCapturedStderr());

  // Zero-initialised, so the hooks not set below stay null and fall back to the defaults.
  ScreenBackend backend{};
  backend.width = FakeWidth;
  backend.messageBox = FakeBox;
  SetScreenBackend(&backend);
  EXPECT_EQ(&backend, GetScreenBackend());
  EXPECT_EQ(800, ScreenWidth());
  EXPECT_EQ(640, ScreenHeight()) << "a hook the backend leaves out keeps the default";
  EXPECT_EQ(7, MessageBox(0, u"x", u"t", MB_OK));
  EXPECT_EQ(1, g_boxes);
  // The screen keeps the pointer, as the check above shows, so the local backend must be
  // uninstalled before it goes out of scope.
  SetScreenBackend(nullptr);
}

}  // namespace

// The available memory from meminfo texts as the kernel writes them and as they
// must not be misread: the line anywhere, kilobytes to bytes, a number that does
// not fit 32 (or 64) bits cut to the largest, no line at all.
TEST(Meminfo, MemAvailableLine) {
  struct Case {
    const char* text;
    bool found;
    uint32_t bytes;
  } cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:  1 kB\nMemAvailable:    1024 kB\n", true, 1024u * 1024u},
      {"MemAvailable:\t7 kB", true, 7168},
      {"MemAvailable: 4194304 kB\n", true, 0xFFFFFFFFu},
      {"MemAvailable: 99999999999999999999999999 kB\n", true, 0xFFFFFFFFu},
      {"MemAvailable: kB\n", true, 0},
      {"MemFree: 5 kB\nmemavailable: 5 kB\n MemAvailable: 5 kB\n", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the function has to write it in each case.
    bool found = !c.found;
    // 7 kB gives 7 * 1024 = 7168. 4194304 kB is exactly 2^32 bytes, one more than 32 bits hold,
    // and is cut to 0xFFFFFFFF. A line without digits counts as found with 0 bytes, while a
    // leading space or lower case does not match.
    EXPECT_EQ(plat::MemAvailableFromMeminfo(c.text, &found), c.bytes) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
  EXPECT_GT(plat::GetAvailablePhysicalMemory(), 0u);
}
