// Bridge 1: the window a Bluetooth stack's media-player plug-in posts its
// commands to, published so that the stack (another program) finds it.
#include "core/log.h"
#include "platform/clock.h"
#include "playback/player_commands.h"
#include "playback/remote_bridge.h"

plat::LRESULT BtPluginWindowProc(plat::HWND window, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  switch (message) {
    case plat::WM_DESTROY:
      // Another program destroying the window closes the program.
      plat::PostQuitMessage(0);
      return 1;
    case plat::WM_CLOSE:
      plat::DestroyWindow(window);
      return 1;
    case BtPluginCommandMessage:
      if (w == BtPlay || w == BtPause) {
        PostRemoteCommand(CMD_PLAY_PAUSE);
      } else if (w == BtNext) {
        PostRemoteCommand(CMD_NEXT);
      } else if (w == BtPrevious) {
        PostRemoteCommand(CMD_PREVIOUS);
      }
      return 1;
    default:
      return plat::DefWindowProc(window, message, w, l);
  }
}

int CreateBtPluginWindow() {
  if (const plat::HWND older = plat::FindWindow(kBtPluginClass, kBtPluginTitle)) {
    plat::PostMessage(older, plat::WM_CLOSE, 0, 0);
    plat::DestroyWindow(older);
    plat::Sleep(100);
    // A window of another program goes when that program has read its WM_CLOSE;
    // until then its name cannot be taken over. Give it up to two seconds more.
    for (int i = 0; i < 40 && plat::IsWindow(older); ++i) plat::Sleep(50);
  }
  const bool registered = plat::RegisterWindowClass(kBtPluginClass, BtPluginWindowProc);
  const plat::HWND window =
      plat::CreateWindow(kBtPluginClass, kBtPluginTitle, plat::WS_DISABLED, 0, 0, 0, 0, 0);
  RemoteBridge().BtPluginWindow = window;
  if (window && !plat::PublishWindow(window)) LogDebug(u"BT plugin window not published");
  return registered && window ? 1 : 0;
}
