// The remote-control bridges: the ways a headset's buttons reach the program,
// each ending in a command id posted to the main window. Bridge 1 is a window of
// the class a Bluetooth stack's media-player plug-in talks to; bridge 2 starts the
// system media player minimised and replaces the procedures of its plug-in window
// and its main window; bridge 3 loads the media player's UI plug-ins in-process
// and hands them a substitute player core. Plus the class objects the program
// serves ("dummy.WMPCore").
#pragma once
#include <cstddef>

#include "platform/com.h"
#include "platform/window.h"

struct CDummyWMPCore;

// The class objects the program serves ("dummy.WMPCore").
const plat::ComClassEntry* ProgramClassObjects(size_t* count);
// Declares the single-instance class factory of "dummy.WMPCore" (static start-up).
plat::HRESULT CreateWMPCoreClassFactory();

// The message of the Bluetooth stack's media-player plug-in (WM_USER + 500) and
// its command values.
enum : uint32_t { BtPluginCommandMessage = 1524 };
enum : plat::WPARAM { BtPlay = 1, BtPause = 2, BtNext = 6, BtPrevious = 7 };
// The AVRCP plug-in's button message (WM_APP + 1): wParam is the pass-through
// operation id, bit 0x80 set on release.
enum : uint32_t { AvrcpButtonMessage = 0x8001 };
enum : plat::WPARAM {
  AvrcpReleased = 0x80,
  AvrcpPlayReleased = 0xC4,
  AvrcpPauseReleased = 0xC6,
  AvrcpForwardReleased = 0xCB,
  AvrcpBackwardReleased = 0xCC,
};
// The messages with which the player application shows itself.
enum : uint32_t { PlayerShowMessageA = 0xC005, PlayerShowMessageB = 0xC006 };

constexpr const char16_t* kBtPluginClass = u"BROADCOM_BT_WMP_PLUGIN";
constexpr const char16_t* kBtPluginTitle = u"Media Player";
constexpr const char16_t* kAvrcpPluginClass = u"MPPlugin_AVRCP_CW_ClassName";
constexpr const char16_t* kAvrcpPluginTitle = u"MPPlugin_AVRCP_CW_WindowName";
constexpr const char16_t* kPlayerAppClass = u"WMP for Mobile Devices";
constexpr const char16_t* kPlayerAppTitle = u"Windows Media";
constexpr const char16_t* kPlayerAppPath = u"\\windows\\wmplayer.exe";
constexpr const char16_t* kUiPluginsKey = u"Software\\Microsoft\\MediaPlayer\\UIPlugins";
constexpr int kMaxUiPlugins = 10;

// What the bridges announce to the layers above; app/ fills it at start-up.
struct RemoteBridgeHooks {
  // The player application tried to come forward and was minimised again.
  void (*playerAppMinimised)() = nullptr;
};
RemoteBridgeHooks& OnRemoteBridge();

// The bridges' state (window thread).
struct RemoteBridgeState {
  plat::HWND BtPluginWindow = 0;
  plat::HWND hookedPluginWindow = 0;
  plat::WndProc pluginOldProc = nullptr;
  plat::HWND hookedPlayerWindow = 0;
  plat::WndProc playerOldProc = nullptr;
  WmpPluginUi* plugins[kMaxUiPlugins] = {};
  int pluginCount = 0;
  CDummyWMPCore* core = nullptr;
};
RemoteBridgeState& RemoteBridge();
void ResetRemoteBridge();

// Posts WM_COMMAND id to the main window (class and title "Orvane"); nothing
// when there is none.
void PostRemoteCommand(uint32_t id);

// Bridge 1: closes an older plug-in window, registers the class and creates (and
// publishes) BtPluginWindow. 1 on success, else 0.
int CreateBtPluginWindow();
plat::LRESULT BtPluginWindowProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l);

// Bridge 2: starts the system media player minimised; PlayerPluginTimer then
// replaces the procedures of its plug-in window and its main window.
void LaunchPlayerApp();
void HookPlayerWindows();
plat::LRESULT AvrcpHookProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l);
plat::LRESULT PlayerWindowHookProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l);
// Teardown on a device with the G-sensor: the old procedures go back (each only
// if it was replaced) and the player application window receives WM_CLOSE.
void UnhookPlayerWindows();

// Bridge 3: creates the UI plug-ins listed under HKEY_LOCAL_MACHINE's UIPlugins
// key and hands them CDummyWMPCore.
void LoadUiPlugins(plat::HWND mainWindow);
// Shutdown: releases the plug-ins and deletes the core; true when any were loaded.
bool ReleaseUiPlugins();
