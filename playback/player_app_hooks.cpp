// Bridge 2: the system media player started minimised, so that the Bluetooth
// stack's AVRCP plug-in loads inside it; its plug-in window and its main window
// then get our procedures in place of theirs.
#include "core/log.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "playback/player_commands.h"
#include "playback/remote_bridge.h"

void LaunchPlayerApp() {
  plat::ShellExecuteInfo info;
  info.cbSize = plat::kShellExecuteInfoSize;
  info.fMask = plat::SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = kPlayerAppPath;
  info.nShow = plat::SW_MINIMIZE;
  plat::ShellExecuteEx(&info);
}

plat::LRESULT AvrcpHookProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  LogDebug(u"SCWMP:%d %d %d", static_cast<int>(message), static_cast<int>(w), static_cast<int>(l));
  if (message != AvrcpButtonMessage) return plat::CallWindowProc(RemoteBridge().pluginOldProc, window, message, w, l);
  // Only released buttons count; presses and other operations are swallowed.
  switch (w) {
    case AvrcpPlayReleased:
    case AvrcpPauseReleased:
      PostRemoteCommand(CMD_PLAY_PAUSE);
      break;
    case AvrcpForwardReleased:
      PostRemoteCommand(CMD_NEXT);
      break;
    case AvrcpBackwardReleased:
      PostRemoteCommand(CMD_PREVIOUS);
      break;
    default:
      break;
  }
  return 0;
}

plat::LRESULT PlayerWindowHookProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  LogDebug(u"WMP msg %0X %0X %0X", message, static_cast<uint32_t>(w), static_cast<uint32_t>(l));
  if (message == plat::WM_ERASEBKGND || message == PlayerShowMessageA || message == PlayerShowMessageB) {
    // The player application stays in the background whenever it tries to show itself.
    plat::ShowWindow(window, plat::SW_MINIMIZE);
    if (OnRemoteBridge().playerAppMinimised) OnRemoteBridge().playerAppMinimised();
    return 0;
  }
  return plat::CallWindowProc(RemoteBridge().playerOldProc, window, message, w, l);
}

void HookPlayerWindows() {
  RemoteBridgeState& s = RemoteBridge();
  const plat::HWND plugin = plat::FindWindow(kAvrcpPluginClass, kAvrcpPluginTitle);
  if (plugin) {
    s.pluginOldProc = plat::SetWindowProc(plugin, AvrcpHookProc);
    if (s.pluginOldProc) s.hookedPluginWindow = plugin;
  }
  if (s.pluginOldProc) {
    LogDebug(u"SC OK");
  } else {
    LogDebug(u"SC fail:%d", static_cast<int>(plat::GetLastError()));
  }
  const plat::HWND player = plat::FindWindow(kPlayerAppClass, kPlayerAppTitle);
  if (plugin && player) {
    s.playerOldProc = plat::SetWindowProc(player, PlayerWindowHookProc);
    if (s.playerOldProc) s.hookedPlayerWindow = player;
  }
  if (s.playerOldProc) {
    LogDebug(u"SC WMP OK");
  } else {
    LogDebug(u"SC WMP fail:%d", static_cast<int>(plat::GetLastError()));
  }
}

void UnhookPlayerWindows() {
  RemoteBridgeState& s = RemoteBridge();
  if (s.pluginOldProc) plat::SetWindowProc(s.hookedPluginWindow, s.pluginOldProc);
  if (s.playerOldProc) plat::SetWindowProc(s.hookedPlayerWindow, s.playerOldProc);
  s.pluginOldProc = nullptr;
  s.playerOldProc = nullptr;
  s.hookedPluginWindow = 0;
  s.hookedPlayerWindow = 0;
  if (const plat::HWND player = plat::FindWindow(kPlayerAppClass, kPlayerAppTitle)) {
    plat::PostMessage(player, plat::WM_CLOSE, 0, 0);
  }
}
