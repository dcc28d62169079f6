// The orvane executable: reads the platform's own options, chooses the clock,
// the player and the front end, sets the folders, opens the registry, then hands
// the rest of the command line to the program's entry point.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/main/folders.h"
#include "app/main/options.h"
#include "app/main/signals.h"
#include "app/startup.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/script.h"
#include "platform/power_supply.h"
#include "platform/registry.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/sim/power_status.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

std::string ExecutableFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<size_t>(n));
  const size_t slash = p.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : p.substr(0, slash);
}

// The script's input goes to this process's main window, never to another instance's.
plat::HWND MainWindowTarget() {
  const plat::HWND window = plat::FindWindow(kMainWindowClass, nullptr);
  return window && plat::GetWindowProc(window) ? window : 0;
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!ParseRunOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "orvane: %s\n", error.c_str());
    return 2;
  }
  InstallCloseSignals(kMainWindowClass);

  plat::ClockUseVirtual(options.virtualClock);

  plat::SystemFolders folders;
  folders.configDir = orvane_main::AbsoluteDir(options.configGiven ? options.configDir : orvane_main::DefaultConfigDir());
  folders.runtimeDir = orvane_main::RuntimeDirFor(folders.configDir, options.configGiven);
  folders.programDir = options.programDir.empty() ? ExecutableFolder() : orvane_main::AbsoluteDir(options.programDir);
  // Several instances may start at once on a folder that does not exist yet: a
  // folder another one made meanwhile is fine. The fallback in the shared
  // temporary folder must be this user's own, or someone else could plant values.
  std::string problem;
  const bool shared = !options.configGiven && orvane_main::DefaultConfigDirShared();
  if (shared ? !plat::MakePrivateFolder(folders.configDir, &problem) : !plat::MakeFolders(folders.configDir, &problem)) {
    std::fprintf(stderr, "orvane: cannot create the config folder %s: it %s\n", folders.configDir.c_str(),
                 problem.c_str());
    return 2;
  }
  plat::SystemSetFolders(folders);
  // Without a usable runtime folder no other instance is found and none finds this one.
  if (!plat::MakePrivateFolder(folders.runtimeDir, &problem)) {
    std::fprintf(stderr, "orvane: the single-instance rule is off: the runtime folder %s %s\n",
                 folders.runtimeDir.c_str(), problem.c_str());
  }
  plat::FilesSetDeviceRoot(orvane_main::AbsoluteDir(options.deviceRoot));
  if (!plat::RegistryOpen(folders.configDir)) {
    std::fprintf(stderr, "orvane: cannot open the registry in %s\n", folders.configDir.c_str());
    return 2;
  }
  // The power status: the machine's own battery, or the simulated one (orvane-ctl battery).
  plat::SetPowerBackend(plat::PowerSupplyHasBattery() ? plat::PowerSupplyBackend() : plat::SimPowerInstall());

  bool sdl = false;
  if (options.headless) {
    plat::HeadlessOptions screen;
    screen.width = options.width;
    screen.height = options.height;
    screen.orientation = options.orientation;
    plat::HeadlessInstall(screen);
    plat::ScriptSetTarget(MainWindowTarget);
    if (!options.script.empty() && !plat::ScriptLoadFile(options.script)) {
      std::fprintf(stderr, "orvane: cannot read the script %s\n", options.script.c_str());
      plat::RegistryClose();
      return 2;
    }
  } else {
    plat::SdlOptions screen;
    screen.width = options.width;
    screen.height = options.height;
    screen.zoom = options.zoom;
    screen.orientation = options.orientation;
    screen.mainWindowClass = kMainWindowClass;
    if (const char* trace = std::getenv("ORVANE_TRACE_INPUT")) screen.traceInput = *trace == '1';
    if (!plat::SdlInstall(screen)) {
      std::fprintf(stderr, "orvane: no display for the desktop window (use --headless)\n");
      plat::RegistryClose();
      return 2;
    }
    sdl = true;
  }

  StaticStartup(true);
  const plat::WString commandLine = plat::FromUtf8(options.programCommandLine);
  const int exitCode = OrvaneMain(commandLine.c_str());

  if (sdl) plat::SdlUninstall();
  plat::SimPowerUninstall();
  plat::RegistryClose();
  return exitCode;
}
