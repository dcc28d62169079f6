// The initialisation that runs while the main window is being created.
#include <string>

#include "app/dispatch_targets.h"
#include "app/app_state.h"
#include "core/log.h"
#include "core/program_title.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "gfx/lang.h"
#include "app/startup.h"
#include "device/battery.h"
#include "device/gsensor.h"
#include "device/power.h"
#include "device/status_bar.h"
#include "device/telephony.h"
#include "gfx/program_screen.h"
#include "gfx/program_skin.h"
#include "library/media_probe.h"
#include "library/scan.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/power.h"
#include "platform/system.h"
#include "platform/text.h"
#include "playback/player_host.h"
#include "playback/playback_state.h"
#include "playback/mpris_bridge.h"
#include "playback/remote_bridge.h"
#include "views/list_screen.h"
#include "library/cache_place.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "app/companion.h"
#include "views/view_state.h"

namespace {

constexpr int kOemInfoChars = 128;

// The parent of the LastFolder path: cut at the last backslash; the root when
// that backslash is the first character or there is none.
std::u16string StartupParent(const std::u16string& folder) {
  const size_t cut = folder.rfind(u'\\');
  if (cut == std::u16string::npos || cut == 0) return u"\\";
  return folder.substr(0, cut);
}

// Turns the screen to the drawing angle: landscape at start-up draws upright in portrait.
void ApplyStartupAngle(ProgramScreen& s) {
  s.layout.ScreenWidth = s.display.width;
  s.layout.ScreenHeight = s.display.height;
  if (s.DrawAngle == Orientation90 || s.DrawAngle == Orientation270) {
    std::swap(s.layout.ScreenWidth, s.layout.ScreenHeight);
    if (s.OutputPath == OutputGdi) {
      s.DrawAngle = s.DrawAngle == Orientation90 ? Orientation270 : Orientation90;
    } else {
      s.DrawAngle = Orientation0;
      // The swapped sides are the portrait screen the program now draws upright:
      // the layout starts from angle 0, or its first relayout would swap them back.
      s.layout.LayoutAngle = Orientation0;
    }
  }
  SetOrientation(s.display, s.DrawAngle);
}

// The remote-control bridge, only when the status bar shows Bluetooth or a headset.
void SelectBridge(AppState& app) {
  const StatusIcons& icons = StatusBar().icons;
  if (!icons.bluetooth && !icons.headset) return;
  plat::HKEY key = nullptr;
  if (plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth", &key) != plat::ERROR_SUCCESS) {
    CreateBtPluginWindow();
    return;
  }
  plat::RegCloseKey(key);
  if (app.GSensorPresent) {
    LaunchPlayerApp();
    plat::SetTimer(app.MainWindow, PlayerPluginTimer, 2000);
  } else {
    LoadUiPlugins(app.MainWindow);
  }
}

}  // namespace

void LoadSkinStep() {
  LoadSkin();
  ReadSignalStrength();
  PostCompanionRegister();
  LayoutHeader();
}

bool InitApplication() {
  AppState& app = App();
  ProgramScreen& screen = Screen();
  Settings& settings = AppSettings();

  // 1. The system's display orientation.
  screen.SystemOrientation = QueryOrientation();
  screen.DrawAngle = screen.SystemOrientation;
  screen.layout.LayoutAngle = screen.SystemOrientation;
  // 2. The saved play position is the resumed track's seek target.
  LoadSettings();
  Playback().SeekTarget = settings.LastDuration;
  if (settings.CacheInCacheFolder) SetCachePlaceAlways(true);
  // 3.
  screen.layout.ControlBarHeight = ControlBarHeightFor(settings.AlbumLayout);
  // 4., 5.
  LogPrintf(u"%s", kProgramTitle);
  char16_t oem[kOemInfoChars + 1] = {};
  plat::GetOemInfo(oem, kOemInfoChars + 1);
  LogWrite(DiagnosticLog().Log, oem);
  // 6., 7.
  app.GSensorPresent = SensorPresent() != 0;
  plat::SetWaitCursor(true);
  // 8. The media player host; 9. its controls (a failure there ends the
  // start-up without the error box).
  if (InitPlayer(app.MainWindow) != 0) {
    ShowStartupErrorBox();
    return false;
  }
  if (!Dispatch().GetPlayerControls()) return false;
  // 10.
  const plat::OsVersion version = plat::GetOsVersion();
  Playback().OsMinorVersion = static_cast<int>(version.minor);
  // 11. The Display.
  screen.OutputPath = OutputRaw;
  if (!DisplayOpen(screen.display, app.MainWindow, screen.OutputPath)) {
    ShowStartupErrorBox();
    return false;
  }
  screen.displayOpen = true;
  // 12., 13.
  ApplyStartupAngle(screen);
  LogPrintf(u"WM%d.%d sysWidth=%d sysHeight=%d A=%d D=%d", static_cast<int>(version.major),
            static_cast<int>(version.minor), screen.layout.ScreenWidth, screen.layout.ScreenHeight,
            screen.DrawAngle, static_cast<int>(screen.OutputPath));
  // 14.
  ComputeStartupMetrics();
  // 15. The library root and the folder above it.
  LogDebug(u"<%s>", settings.LastFolder);
  LibraryState& library = Library();
  library.LibraryRoot = settings.LastFolder;
  library.BrowseFolder = StartupParent(library.LibraryRoot);
  ListScreen().SavedFolder = library.BrowseFolder;
  // 16. The skin, with the steps of the status bar, the companion window and the
  // now-playing header that go with it.
  LoadSkinStep();
  LoadLanguage();
  Relayout();
  // 17., 18. The clock, and the battery once (the percentage limited to 100, any
  // line status but offline counting as external power).
  UpdateClock();
  plat::SystemPowerStatus power{};
  if (!plat::GetSystemPowerStatus(&power)) power = plat::SystemPowerStatus{0, 0, 0};
  UpdateBattery(power.batteryLifePercent > 100 ? 100 : power.batteryLifePercent, power.acLineStatus != 0 ? 1 : 0);
  // 19.
  ReadSystemState();
  UpdateOperator();
  LogDebug(u"<%s>", library.BrowseFolder.c_str());
  // 20.
  LoadTrackListView();
  if (library.LibraryTrackCount > 0) {
    BuildBrowseList();
  } else {
    EmptyTrackList(library.BrowseList);
  }
  // 21. The player's settings and the media file reader (one probe for the program).
  ApplyPlayerSettings();
  Probe();
  // 22. - 24. Power.
  QueryBacklightSupport();
  if (!settings.SafeMode) PowerManagerSetUp(&app.SavedPowerStateFlags);
  ComputeKeepAwakePeriod();
  // 25., 26.
  TelephonyInit(u"Orvane");
  SelectBridge(app);
  MprisBridgeStart(app.MainWindow);
  // 27.
  FirstShow();
  plat::SetWaitCursor(false);
  return true;
}

void ShowStartupErrorBox() {
  char16_t text[256] = {};
  plat::FormatSystemMessage(plat::GetLastError(), text, 256);
  LogWrite(DiagnosticLog().Log, text);
  plat::MessageBox(App().MainWindow, text, u"Orvane", plat::MB_OK);
}
