// System information the program asks its phone OS for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace plat {

struct OsVersion {
  uint32_t major, minor;  // 5.2: Windows Mobile 6
};
OsVersion GetOsVersion();

// OEM information text (at most capacity-1 characters, terminated).
bool GetOemInfo(char16_t* out, size_t capacity);

// Available physical memory in bytes (/proc/meminfo MemAvailable, cut to 32 bits).
uint32_t GetAvailablePhysicalMemory();
// The MemAvailable line of a meminfo text in bytes, cut to 32 bits; *found (may
// be null) says whether the text has such a line.
uint32_t MemAvailableFromMeminfo(std::string_view text, bool* found);

// The My Music special folder (folder identifier 13) as a device path: the music
// folder chosen at start-up (SystemFolders::musicDir), else the XDG music folder.
bool GetMyMusicFolder(char16_t* out, size_t capacity);

// The executable's full path and folder as device paths ("\...\orvane"). With a
// program folder chosen at start-up, the path is that folder plus the executable's name.
bool GetModulePath(char16_t* out, size_t capacity);
bool GetProgramFolder(char16_t* out, size_t capacity);
// The device path of the folder the log and the scratch pictures are written to:
// the program folder, or the work folder chosen at start-up when that cannot be
// written.
bool GetWorkFolder(char16_t* out, size_t capacity);

// Local time formatting with a picture of h, hh, H, HH, m, mm, s, ss, t, tt and
// 'quoted text'; format null or empty = the system's short time format without
// seconds and AM/PM marker ("HH:mm", or "h:mm" for a 12-hour locale). The result
// is cut to fit and terminated; returns the code units written.
int FormatTime(const LocalTime& time, const char16_t* format, char16_t* out, size_t capacity);

// Last error of the calling thread and its system message text.
uint32_t GetLastError();
void SetLastError(uint32_t code);
bool FormatSystemMessage(uint32_t code, char16_t* out, size_t capacity);

// Folders chosen at start-up (config, runtime, program); see the command line.
struct SystemFolders {
  std::string configDir;   // host path
  std::string runtimeDir;  // host path
  std::string programDir;  // host path of the folder holding the executable
  // The config folder is the per-user fallback in the shared temporary folder (no
  // $XDG_CONFIG_HOME and no $HOME): it must be a private folder of this user.
  bool configShared = false;
  std::string musicDir;  // host path of My Music; empty: the XDG music folder
  // Host path of the folder of the log and the scratch pictures; empty: the
  // program folder (set when the program folder cannot be written).
  std::string workDir;
};
void SystemSetFolders(const SystemFolders& folders);

// The system beep (the phone's MessageBeep; kBeepDefault is its sound type 1). There
// is no beep of its own to play on the desktop: each is counted, for the tests.
inline constexpr uint32_t kBeepDefault = 1;
bool MessageBeep(uint32_t type);
int SystemBeeps();
const SystemFolders& SystemGetFolders();
// The folders of the command line's defaults, for a --config-dir value (empty: not
// given). config: the option, else $XDG_CONFIG_HOME/orvane (~/.config/orvane),
// else "orvane-<user id>" in $TMPDIR or /tmp (configShared: to be made with
// MakePrivateFolder).
// runtime: with an explicit config folder "<config>/run", so programs started on
// different config folders never see each other's windows; otherwise
// "$XDG_RUNTIME_DIR/orvane", or "<config>/run" without XDG_RUNTIME_DIR.
// program: empty (the executable's folder). Nothing is created here.
SystemFolders SystemDefaultFolders(const std::string& configDirOption);

// Creates a folder and its missing parents (mode 0700 for the ones made here). A
// folder that exists already, or that another process makes at the same moment,
// is fine. False with the reason in *problem when it cannot be had.
bool MakeFolders(const std::string& dir, std::string* problem);
// The same for a folder only this user may use (the runtime folder, the config
// folder in the shared temporary folder): made with mode 0700, and accepted only
// when it is a folder itself (not a link), owned by this user, closed to everyone
// else and writable.
bool MakePrivateFolder(const std::string& dir, std::string* problem);
// The same for a folder of this user's settings (the config folder): it may be a
// link and others may read it, but it must be this user's and nobody else may
// write in it (or they could swap its files for links or plant values).
bool MakeUserFolder(const std::string& dir, std::string* problem);

}  // namespace plat
