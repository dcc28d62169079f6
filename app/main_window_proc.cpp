// The one window procedure of the program.
#include "app/dispatch_targets.h"
#include "app/app_state.h"
#include "core/log.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/touch.h"
#include "playback/mpris_bridge.h"

plat::LRESULT MainWindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // After the shutdown sequence nothing it released may be used again; only a
  // further close request is answered (with the quit message).
  if (App().ShutdownDone && message != plat::WM_CLOSE && message != plat::WM_DESTROY) {
    return message == plat::WM_ERASEBKGND ? 1 : plat::DefWindowProc(window, message, wParam, lParam);
  }
  switch (message) {
    case plat::WM_CREATE:
      // Creation runs once: a WM_CREATE posted to the made window does nothing.
      if (App().MainWindow) return 0;
      return OnMainWindowCreate(window);
    case plat::WM_CLOSE:
    case plat::WM_DESTROY:
      ShutdownApplication();
      plat::PostQuitMessage(0);
      return 0;
    case plat::WM_SETFOCUS:
      OnFocusGained(wParam);
      return 0;
    case plat::WM_KILLFOCUS:
      OnFocusLost();
      return 0;
    case plat::WM_PAINT:
      return 0;  // painting only validates the window: frames come from the animation timer
    case plat::WM_ERASEBKGND:
      return 1;
    case plat::WM_WININICHANGE:
      OnDisplaySettingsChanged();
      return 0;
    case plat::WM_KEYDOWN:
      OnKeyDown(static_cast<uint32_t>(wParam));
      return 0;
    case plat::WM_KEYUP:
      OnKeyUp(static_cast<uint32_t>(wParam));
      return 0;
    case plat::WM_COMMAND:
      LogDebug(u"WM_COMMAND %d", static_cast<int>(static_cast<uint32_t>(wParam)));
      Dispatch().OnPlayerCommand(static_cast<uint32_t>(wParam), lParam);
      return 0;
    case plat::WM_TIMER:
      OnTimer(wParam);
      return 0;
    case plat::WM_LBUTTONDOWN:
      TouchDown(plat::LowWordSigned(lParam), plat::HighWordSigned(lParam));
      return 0;
    case plat::WM_MOUSEMOVE:
      TouchMove(plat::LowWordSigned(lParam), plat::HighWordSigned(lParam));
      return 0;
    case plat::WM_LBUTTONUP:
      TouchUp(plat::LowWordSigned(lParam), plat::HighWordSigned(lParam));
      return 0;
    default:
      break;
  }
  if (message >= MprisFirstMessage && message <= MprisLastMessage) {
    OnMprisMessage(message, lParam);
    return 0;
  }
  if (message >= kFirstStateMessage && message <= kLastStateMessage) {
    OnStateNotification(message, wParam);
    return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}
