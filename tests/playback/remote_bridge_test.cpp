// The headset bridges on the window system: the Bluetooth plug-in window and its
// command message, an older window of another process closed and replaced, and
// the hooks on the player application's plug-in window and main window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/window.h"
#include "playback/player_commands.h"
#include "playback/remote_bridge.h"

namespace {

using plat::HWND;
using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

struct Seen {
  HWND window;
  uint32_t message;
  WPARAM w;
};
std::vector<Seen> g_seen;  // what the windows' own procedures received
int g_minimisedAnnounced = 0;

LRESULT Recording(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  if (message != plat::WM_CREATE) g_seen.push_back({window, message, w});
  return 0;
}

class RemoteBridges : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvane-bridge-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    base_ = pattern;
    plat::SystemFolders folders;
    folders.runtimeDir = base_ + "/run";
    plat::SystemSetFolders(folders);
    plat::WindowSystemReset();
    plat::ClockUseVirtual(true);
    ResetRemoteBridge();
    ResetLogState();
    LogCaptureLines().on = true;
    g_seen.clear();
    g_minimisedAnnounced = 0;
    OnRemoteBridge().playerAppMinimised = [] { ++g_minimisedAnnounced; };
    ASSERT_TRUE(plat::RegisterWindowClass(u"Orvane", Recording));
    main_ = plat::CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
    ASSERT_NE(main_, 0u);
  }
  void TearDown() override {
    ResetRemoteBridge();
    OnRemoteBridge() = {};
    plat::WindowSystemReset();
    ResetLogState();
    plat::SystemSetFolders(plat::SystemFolders{});
    ASSERT_EQ(0, std::system(("rm -rf '" + base_ + "'").c_str()));
  }
  // Dispatches what is queued; returns the command ids the main window got.
  std::vector<uint32_t> Commands() {
    std::vector<uint32_t> ids;
    plat::Msg msg;
    while (plat::PeekMessage(&msg, true)) {
      if (msg.message == plat::WM_QUIT) {
        quit_ = true;
        continue;
      }
      plat::DispatchMessage(&msg);
      if (msg.window == main_ && msg.message == plat::WM_COMMAND) ids.push_back(static_cast<uint32_t>(msg.wParam));
    }
    std::erase_if(g_seen, [&](const Seen& s) { return s.window == main_; });
    return ids;
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (const std::u16string& l : LogCaptureLines().lines) lines.push_back(plat::ToUtf8(l));
    return lines;
  }
  std::string base_;
  HWND main_ = 0;
  bool quit_ = false;
};

TEST_F(RemoteBridges, PluginWindowTranslatesTheStackCommandsAndIgnoresTheRest) {
  ASSERT_EQ(CreateBtPluginWindow(), 1);
  const HWND bt = plat::FindWindow(kBtPluginClass, kBtPluginTitle);
  ASSERT_EQ(bt, RemoteBridge().BtPluginWindow);
  EXPECT_FALSE(plat::IsWindowEnabled(bt));
  struct Case {
    WPARAM value;
    std::vector<uint32_t> posted;
  };
  const Case cases[] = {
      {1, {CMD_PLAY_PAUSE}}, {2, {CMD_PLAY_PAUSE}}, {6, {CMD_NEXT}}, {7, {CMD_PREVIOUS}},
      {3, {}}, {0, {}}, {5, {}}, {8, {}}, {0x106, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::SendMessage(bt, BtPluginCommandMessage, c.value, 0), 1) << c.value;
    EXPECT_EQ(Commands(), c.posted) << c.value;
  }
  // Without the main window the commands go nowhere.
  plat::DestroyWindow(main_);
  plat::SendMessage(bt, BtPluginCommandMessage, 1, 0);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(RemoteBridges, AnotherProgramClosingThePluginWindowEndsTheProgram) {
  ASSERT_EQ(CreateBtPluginWindow(), 1);
  const pid_t child = fork();
  if (child == 0) {
    plat::WindowSystemReset();
    const HWND bt = plat::FindWindow(kBtPluginClass, kBtPluginTitle);
    _exit(bt && plat::PostMessage(bt, BtPluginCommandMessage, 6, 0) && plat::PostMessage(bt, plat::WM_CLOSE, 0, 0)
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  plat::Msg msg;
  std::vector<uint32_t> commands;
  while (plat::GetMessage(&msg)) {
    plat::DispatchMessage(&msg);
    if (msg.window == main_ && msg.message == plat::WM_COMMAND) commands.push_back(static_cast<uint32_t>(msg.wParam));
  }
  EXPECT_EQ(commands, std::vector<uint32_t>{CMD_NEXT});
  EXPECT_FALSE(plat::IsWindow(RemoteBridge().BtPluginWindow));
}

TEST_F(RemoteBridges, AnOlderPluginWindowOfAnotherProgramIsClosedAndReplaced) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    plat::WindowSystemReset();
    plat::ClockUseVirtual(false);
    plat::RegisterWindowClass(kBtPluginClass, plat::DefWindowProc);
    const HWND older = plat::CreateWindow(kBtPluginClass, kBtPluginTitle, 0, 0, 0, 0, 0, 0);
    if (!plat::PublishWindow(older)) _exit(2);
    (void)!write(ready[1], "r", 1);
    plat::Msg msg;
    while (plat::GetMessage(&msg)) {
      plat::DispatchMessage(&msg);
      if (!plat::IsWindow(older)) _exit(msg.message == plat::WM_CLOSE ? 0 : 3);
    }
    _exit(4);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  plat::ClockUseVirtual(false);
  ASSERT_EQ(CreateBtPluginWindow(), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the older window got WM_CLOSE and went";
  // Ours took its place: published, found by other programs.
  const pid_t finder = fork();
  if (finder == 0) {
    plat::WindowSystemReset();
    _exit(plat::FindWindow(kBtPluginClass, kBtPluginTitle) ? 0 : 1);
  }
  ASSERT_EQ(waitpid(finder, &status, 0), finder);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(ready[0]);
  close(ready[1]);
}

// The player application's two windows, here in this process.
class PlayerHooks : public RemoteBridges {
 protected:
  void SetUp() override {
    RemoteBridges::SetUp();
    SetLogDebug(true);
    ASSERT_TRUE(plat::RegisterWindowClass(kAvrcpPluginClass, Recording));
    ASSERT_TRUE(plat::RegisterWindowClass(kPlayerAppClass, Recording));
  }
  void MakeWindows(bool plugin, bool player) {
    if (plugin) plugin_ = plat::CreateWindow(kAvrcpPluginClass, kAvrcpPluginTitle, 0, 0, 0, 0, 0, 0);
    if (player) player_ = plat::CreateWindow(kPlayerAppClass, kPlayerAppTitle, 0, 0, 0, 480, 640, 0);
  }
  HWND plugin_ = 0;
  HWND player_ = 0;
};

TEST_F(PlayerHooks, OnlyReleasedButtonsCountAndThePluginNeverSeesThem) {
  MakeWindows(true, true);
  HookPlayerWindows();
  EXPECT_EQ(Log(), (std::vector<std::string>{"SC OK", "SC WMP OK"}));
  struct Case {
    WPARAM operation;
    std::vector<uint32_t> posted;
  };
  const Case cases[] = {
      {0x44, {}}, {0xC4, {CMD_PLAY_PAUSE}},  // play held, then released
      {0x46, {}}, {0xC6, {CMD_PLAY_PAUSE}},  // pause released toggles too
      {0x4B, {}}, {0xCB, {CMD_NEXT}},        {0x4C, {}}, {0xCC, {CMD_PREVIOUS}},
      {0xC5, {}}, {0xC8, {}},                {0x00, {}}, {0x1C4, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::PostMessage(plugin_, AvrcpButtonMessage, c.operation, 0));
    EXPECT_EQ(Commands(), c.posted) << std::hex << c.operation;
  }
  EXPECT_TRUE(g_seen.empty()) << "the plug-in's own procedure never sees the button message";
  // Everything else still reaches the plug-in's procedure.
  plat::PostMessage(plugin_, plat::WM_USER + 7, 5, 0);
  Commands();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, plat::WM_USER + 7u);
  EXPECT_EQ(g_seen[0].w, 5u);
}

TEST_F(PlayerHooks, ThePlayerApplicationIsMinimisedAgainWheneverItShowsItself) {
  MakeWindows(true, true);
  HookPlayerWindows();
  for (uint32_t message : {static_cast<uint32_t>(plat::WM_ERASEBKGND), 0xC005u, 0xC006u}) {
    plat::ShowWindow(player_, plat::SW_SHOWNORMAL);
    plat::SetForegroundWindow(player_);
    plat::PostMessage(player_, message, 0, 0);
    Commands();
    EXPECT_TRUE(plat::IsWindowMinimized(player_)) << message;
    EXPECT_NE(plat::GetForegroundWindow(), player_) << message;
  }
  EXPECT_EQ(g_minimisedAnnounced, 3) << "each time the backlight check runs";
  std::erase_if(g_seen, [](const Seen& s) { return s.message == plat::WM_SETFOCUS || s.message == plat::WM_KILLFOCUS; });
  EXPECT_TRUE(g_seen.empty()) << "the showing messages are swallowed";
  plat::PostMessage(player_, plat::WM_PAINT, 0, 0);
  Commands();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, plat::WM_PAINT);
}

TEST_F(PlayerHooks, TeardownPutsTheProceduresBackAndClosesThePlayer) {
  MakeWindows(true, true);
  HookPlayerWindows();
  UnhookPlayerWindows();
  EXPECT_EQ(plat::GetWindowProc(plugin_), &Recording);
  EXPECT_EQ(plat::GetWindowProc(player_), &Recording);
  Commands();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].window, player_);
  EXPECT_EQ(g_seen[0].message, plat::WM_CLOSE);
}

TEST_F(PlayerHooks, WithoutThePluginWindowNeitherWindowIsHooked) {
  MakeWindows(false, true);
  HookPlayerWindows();
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].rfind("SC fail:", 0), 0u);
  EXPECT_EQ(Log()[1].rfind("SC WMP fail:", 0), 0u);
  EXPECT_EQ(plat::GetWindowProc(player_), &Recording);
  UnhookPlayerWindows();
  EXPECT_EQ(plat::GetWindowProc(player_), &Recording);
}

}  // namespace
