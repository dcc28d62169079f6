// Bridge 2 across processes: the system media player (a program of the tests)
// started minimised through the shell, its plug-in window and main window
// hooked from this process, the headset's buttons arriving at the plug-in window
// becoming commands here, the player kept in the background whenever it shows
// itself, and the teardown giving the windows their procedures back and closing it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/window.h"
#include "playback/player_commands.h"
#include "playback/remote_bridge.h"
#include "tests/support/temp_folder.h"

namespace {

using plat::HWND;

std::vector<uint32_t> g_commands;
int g_minimisedAnnounced = 0;

plat::LRESULT MainProc(HWND, uint32_t message, plat::WPARAM w, plat::LPARAM) {
  if (message == plat::WM_COMMAND) g_commands.push_back(static_cast<uint32_t>(w));
  return 0;
}

class PlayerApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SystemFolders folders;
    folders.runtimeDir = root_.path + "/run";
    mkdir(folders.runtimeDir.c_str(), 0700);
    plat::SystemSetFolders(folders);
    plat::FilesSetDeviceRoot(root_.path);
    mkdir((root_.path + "/windows").c_str(), 0700);
    ASSERT_EQ(symlink(ORVANE_FAKE_PLAYER, (root_.path + "/windows/wmplayer.exe").c_str()), 0);
    report_ = root_.path + "/report.txt";
    setenv("ORVANE_FAKE_PLAYER_REPORT", report_.c_str(), 1);
    plat::WindowSystemReset();
    plat::ClockUseVirtual(false);
    ResetRemoteBridge();
    ResetLogState();
    LogCaptureLines().on = true;
    SetLogDebug(true);
    g_commands.clear();
    g_minimisedAnnounced = 0;
    OnRemoteBridge().playerAppMinimised = [] { ++g_minimisedAnnounced; };
    plat::RegisterWindowClass(u"Orvane", MainProc);
    main_ = plat::CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
  }
  void TearDown() override {
    if (HWND player = plat::FindWindow(kPlayerAppClass, kPlayerAppTitle)) plat::PostMessage(player, plat::WM_CLOSE, 0, 0);
    WaitFor([] { return !plat::FindWindow(kPlayerAppClass, nullptr); });
    plat::ShellReapPrograms();
    unsetenv("ORVANE_FAKE_PLAYER_REPORT");
    ResetRemoteBridge();
    OnRemoteBridge() = {};
    plat::WindowSystemReset();
    ResetLogState();
    plat::FilesSetDeviceRoot("/");
    plat::SystemSetFolders(plat::SystemFolders{});
  }
  // Runs this process's message loop until done (at most ms).
  bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      plat::Msg msg;
      while (plat::PeekMessage(&msg, true)) plat::DispatchMessage(&msg);
      usleep(5000);
    }
    return true;
  }
  std::vector<std::string> Report() {
    std::ifstream in(report_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Reported(const std::string& line) {
    for (const std::string& l : Report()) {
      if (l == line) return true;
    }
    return false;
  }
  int Count(const std::string& prefix) {
    int n = 0;
    for (const std::string& l : Report()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  TempFolder root_;
  std::string report_;
  HWND main_ = 0;
};

TEST_F(PlayerApplication, HeadsetButtonsOfTheHookedPluginBecomeCommandsAndThePlayerStaysBehind) {
  LaunchPlayerApp();
  ASSERT_TRUE(WaitFor([] { return plat::FindWindow(kAvrcpPluginClass, kAvrcpPluginTitle) != 0; }));
  ASSERT_TRUE(WaitFor([&] { return Reported("minimized 0x0 0x0"); })) << "started minimised";
  const HWND plugin = plat::FindWindow(kAvrcpPluginClass, kAvrcpPluginTitle);
  const HWND player = plat::FindWindow(kPlayerAppClass, kPlayerAppTitle);
  ASSERT_NE(player, 0u);
  HookPlayerWindows();
  const std::vector<std::u16string> hooked = LogCaptureLines().lines;
  EXPECT_EQ(hooked, (std::vector<std::u16string>{u"SC OK", u"SC WMP OK"}));

  // The stack posts the button operations to its plug-in window: presses are
  // swallowed, releases become commands, and the plug-in never sees them.
  for (plat::WPARAM operation : {0x44u, 0xC4u, 0x46u, 0xC6u, 0x4Bu, 0xCBu, 0x4Cu, 0xCCu, 0xC5u}) {
    plat::PostMessage(plugin, AvrcpButtonMessage, operation, 0);
  }
  ASSERT_TRUE(WaitFor([] { return g_commands.size() >= 4; }));
  WaitFor([] { return false; }, 300);  // nothing more arrives
  EXPECT_EQ(g_commands, (std::vector<uint32_t>{CMD_PLAY_PAUSE, CMD_PLAY_PAUSE, CMD_NEXT, CMD_PREVIOUS}));
  EXPECT_EQ(Count("plugin 0x8001"), 0);
  // Its other messages still reach the plug-in's own procedure, in the other process.
  plat::PostMessage(plugin, plat::WM_USER + 9, 3, 0);
  EXPECT_TRUE(WaitFor([&] { return Reported("plugin 0x409 0x3"); }));

  // The player comes forward: it is minimised again at once.
  plat::PostMessage(player, plat::WM_USER + 1, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return Reported("player 0x401 0x0"); })) << "passed on to its own procedure";
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<std::string> r = Report();
    return r.size() >= 2 && r[r.size() - 2] == "shown 0x0 0x0" && r.back() == "minimized 0x0 0x0";
  }));
  EXPECT_EQ(Count("player 0xC005"), 0) << "the showing message is swallowed";
  EXPECT_EQ(g_minimisedAnnounced, 1);

  // Teardown: the procedures go back and the player is closed.
  UnhookPlayerWindows();
  EXPECT_TRUE(WaitFor([&] { return Reported("ended 0x0 0x0"); }));
  EXPECT_TRUE(Reported("player 0x10 0x0")) << "WM_CLOSE reached the player's own procedure";
}

TEST_F(PlayerApplication, ThePluginSeesTheButtonsAgainOnceTheHookIsGone) {
  LaunchPlayerApp();
  ASSERT_TRUE(WaitFor([] { return plat::FindWindow(kPlayerAppClass, kPlayerAppTitle) != 0; }));
  const HWND plugin = plat::FindWindow(kAvrcpPluginClass, kAvrcpPluginTitle);
  HookPlayerWindows();
  RemoteBridgeState& s = RemoteBridge();
  ASSERT_NE(s.pluginOldProc, nullptr);
  plat::SetWindowProc(s.hookedPluginWindow, s.pluginOldProc);  // the plug-in's hook alone goes
  s.pluginOldProc = nullptr;
  plat::PostMessage(plugin, AvrcpButtonMessage, 0xC4, 0);
  EXPECT_TRUE(WaitFor([&] { return Reported("plugin 0x8001 0xC4"); }));
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(PlayerApplication, WithoutThePlayerProgramTheShellReportsItAndNothingIsHooked) {
  unlink((root_.path + "/windows/wmplayer.exe").c_str());
  plat::ShellExecuteInfo info;
  info.cbSize = plat::kShellExecuteInfoSize;
  info.lpFile = kPlayerAppPath;
  EXPECT_FALSE(plat::ShellExecuteEx(&info));
  EXPECT_EQ(plat::GetLastError(), 2u);
  info.cbSize = 59;
  EXPECT_FALSE(plat::ShellExecuteEx(&info));
  EXPECT_EQ(plat::GetLastError(), 87u);
  LaunchPlayerApp();
  HookPlayerWindows();
  EXPECT_EQ(RemoteBridge().pluginOldProc, nullptr);
  EXPECT_EQ(RemoteBridge().playerOldProc, nullptr);
}

}  // namespace
