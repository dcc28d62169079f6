// The orvane executable: reads the platform's own options, chooses the clock,
// the media back end and the front end, sets the folders, opens the registry, then hands
// the rest of the command line to the program's entry point.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/main/device_backends.h"
#include "app/main/cache_folder.h"
#include "app/main/folders.h"
#include "app/main/music_folder.h"
#include "app/main/options.h"
#include "app/main/program_folder.h"
#include "app/main/work_folder.h"
#include "app/main/signals.h"
#include "app/main/start_notes.h"
#include "app/startup.h"
#include "demo/demo_start.h"
#include "library/cache_place.h"
#include "library/media_probe.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/script.h"
#include "platform/media.h"
#include "platform/media/gstreamer/gst_media.h"
#include "platform/media/sim/sim_media.h"
#include "platform/mpris.h"
#include "platform/registry.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/sim/phone_window.h"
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
    std::fprintf(stderr, "orvane: %s\n%s", error.c_str(), RunUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(RunUsage(), stdout);
    return 0;
  }
  const plat::WString commandLine = plat::FromUtf8(options.programCommandLine);
  // A registration run ends before any window: it needs no front end.
  const bool registration = RegistrationRequest(commandLine.c_str()) != 0;
  if (options.headless && options.script.empty() && !registration) {
    std::fprintf(stderr, "orvane: --headless needs --script FILE (its input; the run ends with it)\n%s", RunUsage());
    return 2;
  }
  InstallCloseSignals(kMainWindowClass);

  plat::ClockUseVirtual(options.virtualClock);
  plat::MprisSetEnabled(options.mpris);
  // The media back end, once: the simulated player or GStreamer (without sound for --audio none).
  // --audio file:PATH writes what would be played to a WAVE file.
  const bool toFile = options.audio.rfind("file:", 0) == 0;
  plat::SetMediaBackend(options.player == "sim" ? plat::SimMediaBackend()
                        : toFile                ? plat::GstMediaBackendToWaveFile(options.audio.substr(5))
                                                : plat::GstMediaBackend(options.audio != "none"));
  // The simulated player knows each file's length, as a real one does.
  if (options.player == "sim") plat::SimMediaSetLengthSource(MediaFileDurationMs);

  plat::SystemFolders folders;
  folders.configDir = orvane_main::AbsoluteDir(options.configGiven ? options.configDir : orvane_main::DefaultConfigDir());
  folders.runtimeDir = orvane_main::RuntimeDirFor(folders.configDir, options.configGiven);
  folders.programDir = options.programDir.empty() ? ExecutableFolder() : orvane_main::AbsoluteDir(options.programDir);
  // Several instances may start at once on a folder that does not exist yet: a
  // folder another one made meanwhile is fine. The folder must be this user's and
  // closed to others' writes (the fallback in the shared temporary folder closed
  // to them entirely), or someone else could plant values or swap hives for links.
  std::string problem;
  const bool shared = !options.configGiven && orvane_main::DefaultConfigDirShared();
  if (shared ? !plat::MakePrivateFolder(folders.configDir, &problem)
             : !plat::MakeUserFolder(folders.configDir, &problem)) {
    std::fprintf(stderr,
                 "orvane: cannot create the config folder %s: it %s; choose another config folder with "
                 "--config-dir DIR (or set $XDG_CONFIG_HOME)\n",
                 folders.configDir.c_str(), problem.c_str());
    return 2;
  }
  std::string workProblem;
  folders.workDir = orvane_main::WorkFolderFor(folders.programDir, folders.configDir, &workProblem);
  plat::SystemSetFolders(folders);
  // Without a usable runtime folder no other instance is found and none finds this one.
  if (!plat::MakePrivateFolder(folders.runtimeDir, &problem)) {
    std::fprintf(stderr, "orvane: the single-instance rule is off: the runtime folder %s %s\n",
                 folders.runtimeDir.c_str(), problem.c_str());
  }
  plat::FilesSetDeviceRoot(orvane_main::AbsoluteDir(options.deviceRoot));
  const bool programFolderInRoot = orvane_main::ShowProgramFolder(folders.programDir);
  orvane_main::ShowWorkFolder(folders.workDir);
  SetCachePlace(orvane_main::ShowCacheFolder(orvane_main::DefaultCacheDir()), options.cacheInCacheFolder);
  if (!plat::RegistryOpen(folders.configDir)) {
    std::fprintf(stderr, "orvane: cannot open the registry in %s\n", folders.configDir.c_str());
    return 2;
  }
  if (!options.musicFolder.empty()) {
    std::string why;
    if (!orvane_main::ChooseMusicFolder(orvane_main::AbsoluteDir(options.musicFolder), &why)) {
      std::fprintf(stderr, "orvane: --music-folder: %s\n", why.c_str());
      plat::RegistryClose();
      return 2;
    }
  }
  // The demo library, before the program starts (not for a registration run, nor
  // when another instance will be brought forward instead).
  if (!registration && !plat::FindWindow(kMainWindowClass, nullptr)) DemoPrepareStart(options.demo, stderr);
  // The device services: the machine's own, or the simulated phone (orvane-ctl).
  InstallDeviceBackends(DeviceChoice{options.device, options.sysfsRoot, options.gsensor, ExecutableFolder()});

  bool sdl = false;
  if (registration) {
    // No screen: the entry point records or removes the registration and ends.
  } else if (options.headless) {
    plat::HeadlessOptions screen;
    screen.width = options.width;
    screen.height = options.height;
    screen.orientation = options.orientation;
    // Every frame as a picture, to look at each frame of a transition.
    if (const char* frames = std::getenv("ORVANE_FRAMES_DIR")) screen.framesFolder = frames;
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
    screen.phoneKey = [](plat::SdlPhoneKey key) {
      if (key == plat::SdlPhoneKey::Shake) plat::SimPhoneShake();
      else plat::SimPhoneTurnSide(key == plat::SdlPhoneKey::TurnLeft);
    };
    if (const char* trace = std::getenv("ORVANE_TRACE_INPUT")) screen.traceInput = *trace == '1';
    std::string why;
    if (!plat::SdlInstall(screen, &why)) {
      std::fprintf(stderr,
                   "orvane: no display for the desktop window (%s); run it on a desktop, or headless with "
                   "--headless --script FILE\n",
                   why.c_str());
      plat::RegistryClose();
      return 1;
    }
    sdl = true;
  }

  StaticStartup(true);
  // A second instance only brings the first forward: it has nothing to report.
  if (!registration && !plat::FindWindow(kMainWindowClass, nullptr))
    orvane_main::NoteStartupProblems(plat::FilesDeviceRoot(), folders, programFolderInRoot, workProblem);
  const int exitCode = OrvaneMain(commandLine.c_str());

  if (sdl) plat::SdlUninstall();
  UninstallDeviceBackends();
  plat::RegistryClose();
  return exitCode;
}
