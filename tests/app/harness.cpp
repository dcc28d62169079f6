/*
 * Drives the complete program inside a test process and feeds it simulated input, time and
 * devices. Prepare builds a fresh environment, Start or RunEntryPoint launches the program in it,
 * and Stop tears it down. Once Start succeeds, the input helpers post window messages and then
 * call RunFor, which dispatches them while virtual time advances to a deadline that Pump watches.
 * A single Run object carries the folders, the deadline, the quit flag and the call counters
 * between these steps, so only one program can run at a time.
 */
#include "tests/app/harness.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/dispatch_targets.h"
#include "core/log.h"
#include "gfx/program_screen.h"
#include "app/startup.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/script.h"
#include "platform/media.h"
#include "platform/media/sim/sim_media.h"
#include "platform/display_power.h"
#include "platform/power_manager.h"
#include "platform/power_notify.h"
#include "platform/sim/display.h"
#include "platform/sim/power_manager.h"
#include "platform/sim/power_system.h"
#include "platform/sim/power_status.h"
#include "platform/module.h"
#include "platform/sim/gsensor.h"
#include "platform/sim/telephony.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/support/log_lines.h"

namespace harness {

namespace {

constexpr uint32_t kStopMessage = plat::WM_APP + 0x3FF0;  // to no window: ends RunFor

struct Run {
  std::string root, config, program;
  // Set only by a successful Start. RunEntryPoint leaves it false, which is why Prepare also looks
  // at root to see whether an earlier run needs cleaning up.
  bool started = false;
  bool quit = false;
  int exitCode = 0;
  uint32_t stopAt = 0;
  bool stopPosted = false;
  bool running = false;
  Calls calls;
};

// Allocated once and never freed, so no static destructor can remove it while something still uses
// it at exit. References handed out by Counted and Root stay valid across runs, though their
// contents change.
Run& R() {
  static Run* run = new Run;
  return *run;
}

// Tells the message loop when it must wake next: at the deadline while RunFor is active, otherwise
// at no particular time.
uint32_t Pump(uint32_t now) {
  Run& r = R();
  if (!r.running) return plat::kInfinite;
  // The signed difference keeps the comparison right when the 32-bit tick count wraps. With stopAt
  // 0x10 and now 0xFFFFFFF0 the difference is -32, so the deadline is still ahead, although now is
  // the larger unsigned number.
  if (static_cast<int32_t>(now - r.stopAt) >= 0) {
    // Pump can be asked again before the stop message is taken out of the queue; the flag keeps it
    // to one message for each RunFor.
    if (!r.stopPosted) {
      r.stopPosted = true;
      plat::PostMessage(0, kStopMessage, 0, 0);
    }
    return plat::kInfinite;
  }
  return r.stopAt;
}

// The dispatch's calls into the other subsystems: counted, then handed to the
// program's own functions.
void InstallCountingTargets() {
  // Each entry forwards through ProgramDispatchTargets, not through this table, where it would
  // find itself and recurse without end.
  DispatchTargets& t = Dispatch();
  t.TogglePause = [] {
    ++Counted().togglePause;
    ProgramDispatchTargets().TogglePause();
  };
  t.SeekStep = [](bool right, int n) {
    Counted().seekSteps.emplace_back(right, n);
    ProgramDispatchTargets().SeekStep(right, n);
  };
  t.ShuffleAwareNext = [] {
    ++Counted().shuffleAwareNext;
    ProgramDispatchTargets().ShuffleAwareNext();
  };
  t.PreviousTrack = [] {
    ++Counted().previousTrack;
    ProgramDispatchTargets().PreviousTrack();
  };
  t.ApplyPendingSeek = [] {
    ++Counted().applyPendingSeek;
    ProgramDispatchTargets().ApplyPendingSeek();
  };
  t.OnPlayerCommand = [](uint32_t id, plat::LPARAM l) {
    Counted().commands.push_back(id);
    ProgramDispatchTargets().OnPlayerCommand(id, l);
  };
  t.ResumeLastTrack = [] {
    ++Counted().resumeLastTrack;
    ProgramDispatchTargets().ResumeLastTrack();
  };
  // Not counted: failPlayerControls makes it report failure without reaching the program's
  // function.
  t.GetPlayerControls = [] { return Counted().failPlayerControls ? false : ProgramDispatchTargets().GetPlayerControls(); };
}

void ResetEverything() {
  ResetProgramState();
  InstallCountingTargets();
  plat::MediaReset();
  plat::SimMediaReset();
  plat::SetMediaBackend(plat::SimMediaBackend());
  plat::WindowSystemReset();
  plat::RegistryClose();
  ResetLogState();
  plat::ComReset();
  plat::ScriptReset();
  plat::HeadlessUninstall();
  plat::SimPowerReset();
  plat::SimTelephonyReset();
  plat::SimGSensorReset();
  plat::SetModuleFolder("");
  plat::SimPowerManagerReset();
  plat::SimPowerSystemReset();
  plat::SimDisplayReset();
  plat::PowerNotifyReset();
  plat::SetBacklightListener(nullptr);
  plat::BacklightSwitched(true);
}

// Fresh folders, the virtual clock, the registry and the headless screen.
void Prepare(const Options& options) {
  Run& r = R();
  if (r.started || !r.root.empty()) Stop();
  ResetEverything();
  // Clears the counters and failPlayerControls before options.prepare runs, so values set inside
  // that callback survive into the start.
  r.calls = Calls{};
  r.quit = false;
  // A writable array, because mkdtemp replaces the X characters in place. If it fails, root
  // becomes /tmp itself, which Stop takes care not to delete.
  char pattern[] = "/tmp/orvane-app-XXXXXX";
  const char* made = mkdtemp(pattern);
  r.root = made ? made : "/tmp";
  r.config = r.root + "/cfg";
  r.program = r.root + "/prog";
  mkdir(r.config.c_str(), 0700);
  mkdir(r.program.c_str(), 0700);

  plat::ClockUseVirtual(true);
  plat::SystemFolders folders;
  folders.configDir = r.config;
  folders.runtimeDir = r.config + "/run";
  folders.programDir = r.program;
  plat::SystemSetFolders(folders);
  plat::FilesSetDeviceRoot(r.root);
  plat::RegistryOpen(r.config);

  plat::HeadlessOptions screen;
  screen.width = options.width;
  screen.height = options.height;
  screen.orientation = options.orientation;
  plat::HeadlessInstall(screen);
  plat::SetPowerBackend(plat::SimPowerBackend());
  plat::SetTelephonyBackend(plat::SimTelephonyBackend());
  plat::SetPowerRequirementBackend(plat::SimPowerRequirementBackend());
  plat::SetPowerManagerBackend(plat::SimPowerManagerBackend());
  plat::SetDisplayPowerBackend(plat::SimDisplayBackend());
  // Comes last so the callback can already write settings, create device files and adjust the
  // simulated devices.
  if (options.prepare) options.prepare();
}

}  // namespace

Calls& Counted() { return R().calls; }

bool Start(const Options& options) {
  Run& r = R();
  Prepare(options);
  plat::SetInputPump(Pump);
  StaticStartup(false);
  InstallCountingTargets();  // the static start-up installed the program's own
  // Held in a local so the pointer from c_str stays valid throughout AppStart.
  const plat::WString commandLine = plat::FromUtf8(options.commandLine);
  r.started = AppStart(commandLine.c_str(), &r.exitCode);
  if (!r.started) {
    LogClose();
    ResetLogState();
  }
  return r.started;
}

int RunEntryPoint(const Options& options, const std::string& script) {
  Run& r = R();
  Prepare(options);
  plat::ScriptLoadText(script);
  // Passed as a function because the main window does not exist yet; it is looked up when called.
  plat::ScriptSetTarget([] { return App().MainWindow; });
  StaticStartup(false);
  InstallCountingTargets();
  const plat::WString commandLine = plat::FromUtf8(options.commandLine);
  r.exitCode = OrvaneMain(commandLine.c_str());
  // The program has finished, so later RunFor calls return at once.
  r.quit = true;
  LogClose();
  return r.exitCode;
}

int StartExitCode() { return R().exitCode; }

bool Quit() { return R().quit; }

plat::HWND MainWindow() { return App().MainWindow; }

// Dispatches messages until the stop message or quit arrives, then drains what is still queued.
// With ms 0 the deadline is already reached when Pump is first asked. After quit it does nothing.
void RunFor(uint32_t ms) {
  Run& r = R();
  if (r.quit) return;
  r.stopAt = plat::GetTickCount() + ms;
  r.stopPosted = false;
  r.running = true;
  plat::Msg msg;
  for (;;) {
    if (!plat::GetMessage(&msg)) {
      r.quit = true;
      break;
    }
    // The window check keeps a window's own message with the same number from ending the run.
    if (msg.window == 0 && msg.message == kStopMessage) break;
    plat::DispatchMessage(&msg);
  }
  r.running = false;
  // What is due at the stop time itself still runs (the clock stays there).
  while (!r.quit && plat::PeekMessage(&msg, true)) {
    if (msg.message == plat::WM_QUIT) {
      r.quit = true;
      break;
    }
    plat::DispatchMessage(&msg);
  }
}

void Stop() {
  Run& r = R();
  if (r.started && !r.quit) {
    plat::PostMessage(MainWindow(), plat::WM_CLOSE, 0, 0);
    // Closing may take time, so the program gets up to 100 rounds of 1000 ms, 100 seconds of
    // virtual time, to reach its quit message.
    for (int i = 0; i < 100 && !r.quit; ++i) RunFor(1000);
  }
  if (r.started || DiagnosticLog().Log) LogClose();
  r.started = false;
  ResetEverything();
  std::error_code ignored;
  // Runs after the log and registry inside these folders are closed. Deletion errors are ignored.
  if (!r.root.empty() && r.root != "/tmp") std::filesystem::remove_all(r.root, ignored);
  // An empty root tells the next Prepare that nothing is left to stop. The quit flag is kept until
  // then, so Quit still answers after Stop.
  r.root.clear();
}

void Post(uint32_t message, plat::WPARAM w, plat::LPARAM l) { plat::PostMessage(MainWindow(), message, w, l); }

void Tap(int x, int y) {
  Post(plat::WM_LBUTTONDOWN, 1, plat::MakeLParam(x, y));
  RunFor(plat::kScriptTapMs);
  Post(plat::WM_LBUTTONUP, 0, plat::MakeLParam(x, y));
  RunFor(0);
}

// Moves are interpolated linearly from the press point. If the step were 20 and ms 50, a drag from
// x 0 to 100 would post moves at 40 and 80, run the remaining 10 ms, then move to 100 and release
// there.
void Drag(int x1, int y1, int x2, int y2, uint32_t ms) {
  Post(plat::WM_LBUTTONDOWN, 1, plat::MakeLParam(x1, y1));
  // At least 1, since it is a divisor below. Being 64-bit, it and t also keep the products from
  // overflowing int.
  const int64_t span = ms ? ms : 1;
  for (int64_t t = plat::kScriptMoveStepMs; t < span; t += plat::kScriptMoveStepMs) {
    RunFor(plat::kScriptMoveStepMs);
    Post(plat::WM_MOUSEMOVE, 1,
         plat::MakeLParam(static_cast<int>(x1 + (x2 - x1) * t / span), static_cast<int>(y1 + (y2 - y1) * t / span)));
  }
  RunFor(static_cast<uint32_t>(span % plat::kScriptMoveStepMs));
  Post(plat::WM_MOUSEMOVE, 1, plat::MakeLParam(x2, y2));
  Post(plat::WM_LBUTTONUP, 0, plat::MakeLParam(x2, y2));
  RunFor(0);
}

void KeyDown(uint32_t vk) {
  Post(plat::WM_KEYDOWN, vk, 1);
  RunFor(0);
}

void KeyUp(uint32_t vk) {
  // Follows the Win32 key-up layout: repeat count 1, with the two top bits marking a key that was
  // down and is now released.
  Post(plat::WM_KEYUP, vk, static_cast<plat::LPARAM>(0xC0000001u));
  RunFor(0);
}

void Key(uint32_t vk) {
  KeyDown(vk);
  KeyUp(vk);
}

const std::string& Root() { return R().root; }
const std::string& ConfigDir() { return R().config; }
const std::string& ProgramDir() { return R().program; }

void MakeDeviceFolder(const std::u16string& devicePath) {
  // The device path must begin with a backslash, as it is appended directly to the root: \Music\B
  // becomes Music/B below the root folder.
  std::string host = R().root + plat::ToUtf8(devicePath);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  std::error_code ignored;
  std::filesystem::create_directories(host, ignored);
}

void MakeDeviceFile(const std::u16string& devicePath, const std::string& bytes) {
  std::string host = R().root + plat::ToUtf8(devicePath);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // returning. An existing file is replaced.
  std::ofstream(host, std::ios::binary) << bytes;
}

// Needs the registry that Prepare opens, so call it from options.prepare or later. If the key
// cannot be created, nothing is written and no error is reported.
void WriteSettingDword(const char16_t* name, uint32_t value) {
  plat::HKEY key;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, nullptr) != plat::ERROR_SUCCESS) return;
  plat::RegSetValueEx(key, name, plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
  plat::RegFlushKey(key);
  plat::RegCloseKey(key);
}

void WriteSettingString(const char16_t* name, const char16_t* value) {
  plat::HKEY key;
  if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key, nullptr) != plat::ERROR_SUCCESS) return;
  plat::RegSetValueEx(key, name, plat::REG_SZ, reinterpret_cast<const uint8_t*>(value),
                      static_cast<uint32_t>((plat::TextLength(value) + 1) * 2));
  plat::RegFlushKey(key);
  plat::RegCloseKey(key);
}

// If the key is missing, value and size are left untouched. Once it opens, value starts at 0 and
// size is filled in even when the result is false, for example because of a different type.
bool ReadDword(plat::HKEY root, const char16_t* keyPath, const char16_t* name, uint32_t* value, uint32_t* size) {
  plat::HKEY key;
  if (plat::RegOpenKeyEx(root, keyPath, &key) != plat::ERROR_SUCCESS) return false;
  uint32_t type = 0, length = 4;
  *value = 0;
  const long rc = plat::RegQueryValueEx(key, name, &type, reinterpret_cast<uint8_t*>(value), &length);
  plat::RegCloseKey(key);
  if (size) *size = length;
  return rc == plat::ERROR_SUCCESS && type == plat::REG_DWORD;
}

bool ReadString(plat::HKEY root, const char16_t* keyPath, const char16_t* name, std::u16string* value) {
  plat::HKEY key;
  if (plat::RegOpenKeyEx(root, keyPath, &key) != plat::ERROR_SUCCESS) return false;
  char16_t buffer[1024] = {};
  // Offers 2046 of the 2048 bytes, so the last character stays zero and the text is terminated
  // even if it was stored without a terminator.
  uint32_t type = 0, length = sizeof buffer - 2;
  const long rc = plat::RegQueryValueEx(key, name, &type, reinterpret_cast<uint8_t*>(buffer), &length);
  plat::RegCloseKey(key);
  if (rc != plat::ERROR_SUCCESS || type != plat::REG_SZ) return false;
  *value = buffer;
  return true;
}

std::vector<std::string> LogMessages() { return ReadLogMessages(R().program + "/orvane.log"); }

uint16_t Pixel(int x, int y) { return plat::HeadlessPresentedPixel(x, y); }
int PresentCount() { return plat::HeadlessPresentCount(); }
int FrameCount() { return static_cast<int>(Screen().display.framesCompleted); }

}  // namespace harness
