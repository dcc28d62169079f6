// The program's skin loading as start-up runs it: the pictures of the program
// folder's gfx subfolder, the log line, the work-file paths, the Surfaces and
// brushes made from the pictures, and the steps it does for the status bar, the
// companion window and the now-playing header.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "core/log.h"
#include "core/work_files.h"
#include "core/settings.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/program_skin.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"
#include "views/now_playing.h"
#include "app/startup.h"

namespace {

namespace fs = std::filesystem;

std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

plat::LRESULT QuietProc(plat::HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

class SkinStep : public testing::Test {
 protected:
  void SetUp() override {
    program_ = folder_ / "prog";
    fs::create_directories(program_ + "/gfx");
    fs::create_directories(folder_ / "cfg");
    for (const auto& entry : fs::directory_iterator(BuildDir() + "/gfx"))
      if (entry.path().extension() == ".png") fs::copy_file(entry.path(), program_ + "/gfx/" + entry.path().filename().string());

    plat::FilesSetDeviceRoot("/");
    plat::SystemFolders folders;
    folders.configDir = folder_ / "cfg";
    folders.runtimeDir = folder_ / "cfg/run";
    folders.programDir = program_;
    plat::SystemSetFolders(folders);
    ASSERT_TRUE(plat::RegistryOpen(folders.configDir));

    ResetSettings();
    ResetAppState();
    ResetStatusBar();
    ResetProgramScreen();
    ResetSkin();
    ResetLogState();

    ProgramScreen& s = Screen();
    ASSERT_TRUE(DisplayOpenMemory(s.display, 480, 640, plat::PixelFormat::Rgb565));
    s.displayOpen = true;
    s.layout.ScreenWidth = 480;
    s.layout.ScreenHeight = 640;
  }
  void TearDown() override {
    if (DiagnosticLog().Log) LogClose();
    ResetLogState();
    ResetSkin();
    ResetProgramScreen();
    ResetStatusBar();
    ResetAppState();
    ResetSettings();
    plat::WindowSystemReset();
    plat::RegistryClose();
    plat::SystemSetFolders(plat::SystemFolders{});
  }

  void SetSignal(uint32_t raw) {
    plat::HKEY key;
    ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", &key, nullptr),
              plat::ERROR_SUCCESS);
    plat::RegSetValueEx(key, u"Signal Strength Raw", plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&raw), 4);
    plat::RegCloseKey(key);
  }

  static void GiveSize(Surface& s, int32_t w, int32_t h) {
    ASSERT_TRUE(SurfaceGrowPixels(s, uint64_t(w) * h * 2));
    s.width = w;
    s.height = h;
  }

  TempFolder folder_;
  std::string program_;
};

TEST_F(SkinStep, LoadsTheProgramFoldersSkinAndDoesTheOtherPartsSteps) {
  AppSettings().DebugOn = 1;
  SetLogDebug(true);
  AppSettings().AlbumLayout = 2;
  Screen().layout.ControlBarHeight = ControlBarHeightFor(2);
  LogOpen(&DiagnosticLog().Log, u"orvane.log");
  ASSERT_NE(DiagnosticLog().Log, nullptr);
  SetSignal(100);
  ASSERT_TRUE(plat::RegisterWindowClass(kCompanionWindow, QuietProc));
  const plat::HWND companion = plat::CreateWindow(kCompanionWindow, kCompanionWindow, 0, 0, 0, 0, 0, 0);
  ASSERT_NE(companion, 0u);
  App().MainWindow = 0x1230;

  ComputeStartupMetrics();
  LoadSkinStep();

  const SkinState& k = Skin();
  std::u16string device;
  ASSERT_TRUE(plat::HostToDevice(program_, &device));
  EXPECT_EQ(k.ProgramFolder, device);
  EXPECT_EQ(ScratchPictures().EmbeddedCoverFile, device + u"\\orvane.bmp");
  EXPECT_EQ(ScratchPictures().FlowCoverFile, device + u"\\orvaneaf.bmp");
  EXPECT_EQ(ScratchPictures().FlowBackgroundCoverFile, device + u"\\orvaneafbg.bmp");
  // The pictures of the program folder, the cover fitted into the cover square.
  EXPECT_GT(k.PlayImage.width, 0);
  EXPECT_EQ(k.DefaultCoverImage.width, Screen().layout.CoverSize);
  EXPECT_EQ(k.DefaultSmallCoverImage.width, 66);
  EXPECT_EQ(k.MenuButtonWidth, k.MenuButtonImage.width / 3);
  // The Surfaces made from them: the control bar follows AlbumLayout 2.
  EXPECT_EQ(k.ControlBarColumn.height, 120);
  EXPECT_EQ(k.MenuBarColumn.height, 160);
  EXPECT_GT(k.CreditsText.width, 0);
  EXPECT_EQ(k.LightGreyBrush.colour, 0xE73C);
  // The status bar's first signal reading.
  EXPECT_EQ(StatusBar().signalBars, 5);
  // The now-playing header: the band is 86 high while no track texts exist.
  ASSERT_EQ(k.HeaderBarColumn.width, 1);
  EXPECT_EQ(k.HeaderBarColumn.height, 86);
  const LayoutMetrics& m = Screen().layout;
  // The default skin's seek bar (8 high), seek knob (20) and repeat icon (48).
  EXPECT_EQ(m.SeekBarY, 86 + 39 + 32);
  EXPECT_EQ(m.SeekKnobY, 157 - 6);
  EXPECT_EQ(m.RepeatIconY, 86 + 19 + 32);
  // The companion window hears that the program started.
  plat::Msg msg;
  bool registered = false;
  while (plat::PeekMessage(&msg, true)) {
    if (msg.window == companion && msg.message == CompanionRegisterMessage) {
      registered = true;
      EXPECT_EQ(msg.wParam, 0x1230u);
      EXPECT_EQ(msg.lParam, 0);
    }
  }
  EXPECT_TRUE(registered);

  // Below the header band when NoSoftKey is set.
  AppSettings().AlbumLayout = 1;
  AppSettings().NoSoftKey = 1;
  Relayout();
  EXPECT_EQ(m.CoverTop, 86 + 32);

  LogClose();
  ResetLogState();
  const std::vector<std::string> lines = e2e::LogMessages(program_ + "/orvane.log");
  const std::vector<std::string> expected = {"ALmaximum 9", "Start loading gfx", "quit"};
  EXPECT_EQ(lines, expected);
}

TEST_F(SkinStep, QuietWithoutDebugOnAndUsableWithoutPictures) {
  fs::remove_all(program_ + "/gfx");
  LogOpen(&DiagnosticLog().Log, u"orvane.log");
  SetSignal(0x1132);  // only the low byte counts: 50 gives 2 bars
  Screen().layout.ControlBarHeight = ControlBarHeightFor(0);
  ComputeStartupMetrics();
  LoadSkinStep();
  EXPECT_EQ(StatusBar().signalBars, 2);
  const SkinState& k = Skin();
  EXPECT_EQ(k.PlayImage.width, 0);
  EXPECT_EQ(k.ControlBarColumn.width, 0);
  EXPECT_EQ(k.HeaderBarColumn.height, 0);
  EXPECT_EQ(Screen().layout.SeekBarY, 32);
  Relayout();
  EXPECT_EQ(Screen().layout.MenuRightButtonX, 460);
  LogClose();
  ResetLogState();
  EXPECT_EQ(e2e::LogMessages(program_ + "/orvane.log"), std::vector<std::string>{"quit"});
}

TEST_F(SkinStep, HeaderGrowsWithTheTrackTextsAndNoSignalValueCountsAsNone) {
  plat::HKEY key;
  ASSERT_EQ(plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", &key), plat::ERROR_SUCCESS);
  plat::RegDeleteValue(key, u"Signal Strength Raw");
  plat::RegCloseKey(key);
  StatusBar().signalBars = 4;
  ComputeStartupMetrics();
  LoadSkinStep();
  EXPECT_EQ(StatusBar().signalBars, 0);

  SkinState& k = Skin();
  GiveSize(k.TitleText, 300, 40);
  GiveSize(k.AlbumText, 200, 30);
  GiveSize(k.ArtistText, 200, 31);
  LayoutHeader();
  EXPECT_EQ(k.HeaderBarColumn.height, 101);
  // A seek knob of odd height: the halving rounds toward zero.
  SurfaceFree(k.SmallBarKnobImage);
  GiveSize(k.SmallBarKnobImage, 21, 21);
  LayoutHeader();
  EXPECT_EQ(Screen().layout.SeekBarY, 101 + 46 + 32);  // (101 - 8) / 2
  EXPECT_EQ(Screen().layout.SeekKnobY, 179 - 6);       // (8 - 21) / 2
  EXPECT_EQ(Screen().layout.RepeatIconY, 101 + 26 + 32);
}

}  // namespace
