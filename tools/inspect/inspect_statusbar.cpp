// orvane-inspect statusbar [--config-dir DIR] [--program-dir DIR] [--width W]
//                          [--battery PERCENT [--power ac|battery]]
//                          [--background black|white] --out BAR.png
// Draws the status bar as the program shows it once it has faded in, from the
// stored state: the phone state of the config folder's registry, the clock with
// its TimeFormat, the skin of DIR/gfx (default: this executable's folder), the
// texts of DIR/lang.ini. The battery is the machine's own where it has one, else
// the simulated device's start (external power, full); --battery sets a
// simulated one. The bar is W pixels wide (default 480) and 32 high, over black
// (the now-playing screen and the album flow) or white (the list screens).
// Prints {"out", "width", "height", "operator", "clock", "signalBars",
// "cellularType", "ringMode", "bluetooth", "wifi", "headset", "connections",
// "batteryPercent", "acStatus", "power"}.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_state.h"
#include "core/settings.h"
#include "device/battery.h"
#include "device/status_bar.h"
#include "gfx/display.h"
#include "gfx/lang.h"
#include "gfx/layout.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/skin_load.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/power.h"
#include "platform/power_supply.h"
#include "platform/registry.h"
#include "platform/sim/power_status.h"
#include "platform/system.h"
#include "tools/inspect/inspect.h"

namespace {

constexpr int32_t kBarHeight = 32;
constexpr long kMinWidth = 120;
constexpr long kMaxWidth = 4096;

int Error(const char* text) {
  JsonLine().Add("error", text).Print();
  return 2;
}

bool WriteBar(const Display& d, const std::string& hostPath) {
  std::vector<uint8_t> rgba(size_t(d.physicalWidth) * d.physicalHeight * 4);
  for (size_t i = 0; i < size_t(d.physicalWidth) * d.physicalHeight; ++i) {
    const uint16_t p = d.backBuffer[i];
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    rgba[i * 4 + 0] = uint8_t((r << 3) | (r >> 2));
    rgba[i * 4 + 1] = uint8_t((g << 2) | (g >> 4));
    rgba[i * 4 + 2] = uint8_t((b << 3) | (b >> 2));
    rgba[i * 4 + 3] = 255;
  }
  return plat::WritePngFile(hostPath.c_str(), rgba.data(), d.physicalWidth, d.physicalHeight, false);
}

// The battery: a simulated one from the options, else the one start-up would read.
bool ChoosePower(const InspectArgs& args, std::string* source) {
  if (args.Has("battery")) {
    const long percent = args.GetInt("battery", -1);
    const std::string power = args.Get("power", "battery");
    if (percent < 0 || percent > 100 || (power != "ac" && power != "battery")) return false;
    plat::SimSetPowerStatus(static_cast<uint8_t>(percent), power == "ac" ? plat::AC_LINE_ONLINE : plat::AC_LINE_OFFLINE);
    plat::SetPowerBackend(plat::SimPowerBackend());
    *source = "simulated";
    return true;
  }
  if (args.Has("power")) return false;
  const bool machine = plat::PowerSupplyHasBattery();
  plat::SetPowerBackend(machine ? plat::PowerSupplyBackend() : plat::SimPowerBackend());
  *source = machine ? "machine" : "simulated";
  return true;
}

int RunStatusBar(const InspectArgs& args) {
  if (!args.Has("out")) return Error("--out BAR.png is needed");
  const long width = args.GetInt("width", 480);
  if (width < kMinWidth || width > kMaxWidth) return Error("--width must be 120 to 4096");
  const std::string background = args.Get("background", "black");
  if (background != "black" && background != "white") return Error("--background is black or white");
  std::string powerSource;
  if (!ChoosePower(args, &powerSource)) return Error("--battery takes 0 to 100, --power ac or battery");

  bool ownRegistry = false;
  if (!args.Has("config-dir")) {
    if (!plat::RegistryOpen(plat::SystemDefaultFolders("").configDir)) {
      JsonLine().Add("error", "cannot open the config folder").Print();
      return 1;
    }
    ownRegistry = true;
  }
  if (args.Has("program-dir")) {
    plat::SystemFolders folders = plat::SystemGetFolders();
    std::error_code ignored;
    folders.programDir = std::filesystem::absolute(args.Get("program-dir"), ignored).lexically_normal().string();
    plat::SystemSetFolders(folders);
  }
  char16_t programFolder[plat::kMaxPath] = {};
  if (!plat::GetProgramFolder(programFolder, plat::kMaxPath)) {
    if (ownRegistry) plat::RegistryClose();
    return Error("the program folder is not under the device root");
  }

  ResetProgramState();
  LoadSettings();
  ProgramScreen& screen = Screen();
  int result = 1;
  if (DisplayOpenMemory(screen.display, static_cast<int32_t>(width), kBarHeight, plat::PixelFormat::Rgb565)) {
    screen.displayOpen = true;
    LayoutMetrics& m = screen.layout;
    m.ScreenWidth = static_cast<int32_t>(width);
    m.ScreenHeight = 640;
    m.ControlBarHeight = ControlBarHeightFor(0);
    uint8_t fullScreenAlbum = 1;
    StartupMetricsFor(m, fullScreenAlbum);

    SkinState& skin = Skin();
    LoadSkinPictures(skin, screen.display, programFolder, m);
    MakeSkinSurfaces(skin, screen.display, m);
    LoadLanguage();

    // The start-up's readings, in its order.
    ReadSignalStrength();
    UpdateClock();
    plat::SystemPowerStatus power{};
    if (!plat::GetSystemPowerStatus(&power)) power = plat::SystemPowerStatus{0, 0, 0};
    UpdateBattery(power.batteryLifePercent > 100 ? 100 : power.batteryLifePercent, power.acLineStatus != 0 ? 1 : 0);
    ReadSystemState();
    UpdateOperator();

    StatusBarState& bar = StatusBar();
    bar.StatusBarFade = 32;
    ClearBackBuffer(screen.display, background == "white" ? 0xFF : 0);
    DrawStatusBar();
    const bool written = WriteBar(screen.display, args.Get("out"));
    const PowerStatusRecord& p = PowerStatus();
    JsonLine()
        .Add("out", args.Get("out"))
        .AddBool("ok", written)
        .Add("width", static_cast<int>(width))
        .Add("height", kBarHeight)
        .Add("operator", std::u16string(bar.operatorText))
        .Add("clock", std::u16string(bar.clockText))
        .Add("signalBars", static_cast<int>(bar.signalBars))
        .Add("cellularType", static_cast<int>(bar.cellularType))
        .Add("ringMode", static_cast<int>(bar.icons.ringMode))
        .Add("bluetooth", static_cast<int>(bar.icons.bluetooth))
        .Add("wifi", static_cast<int>(bar.icons.wifi))
        .Add("headset", static_cast<int>(bar.icons.headset))
        .Add("connections", static_cast<int>(bar.icons.connections))
        .Add("batteryPercent", static_cast<int>(p.batteryPercent.load()))
        .Add("acStatus", static_cast<int>(p.acStatus.load()))
        .Add("power", powerSource)
        .Print();
    result = written ? 0 : 1;
  } else {
    JsonLine().Add("error", "no display").Print();
  }
  ResetProgramState();
  plat::SetPowerBackend(nullptr);
  if (ownRegistry) plat::RegistryClose();
  return result;
}

}  // namespace

ORVANE_INSPECT_COMMAND("statusbar", "out:1 width:1 program-dir:1 battery:1 power:1 background:1",
                       "[--config-dir DIR] [--program-dir DIR] [--width W] [--battery PERCENT [--power ac|battery]] "
                       "[--background black|white] --out BAR.png",
                       RunStatusBar);
