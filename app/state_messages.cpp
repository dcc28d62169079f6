// The state notifications other programs post (wParam: the new value).
#include "app/dispatch_targets.h"
#include "app/main_window.h"
#include "app/orientation.h"
#include "device/gsensor.h"
#include "device/power.h"
#include "device/status_bar.h"
#include "playback/playback_state.h"

namespace {

// The headset was pulled: pause when playing.
void HeadsetGone() {
  StatusBar().icons.headset = 0;
  // The check matters because the call is a toggle: without it, pulling the headset during a pause
  // would start the music again.
  if (!Playback().PlaybackPaused) Dispatch().TogglePause();
}

}  // namespace

void OnStateNotification(uint32_t message, plat::WPARAM wParam) {
  StatusBarState& bar = StatusBar();
  switch (message) {
    case AppMsgSignalStrength:
      // Scales the low byte to 0 to 15: 255 / 17 is 15, 100 / 17 is 5, and values below 17 give 0.
      bar.signalBars = static_cast<uint8_t>((wParam & 0xFF) / 17);
      break;
    case AppMsgOperator:
      UpdateOperator();
      break;
    case AppMsgRingMode:
      ReadRingMode();
      break;
    case AppMsgBluetooth:
      // Only bit 0 counts here: 3 gives 4, 2 gives 0. Wi-Fi below looks at bit 1 instead.
      bar.icons.bluetooth = (wParam & 1) ? 4 : 0;
      break;
    case AppMsgWifi:
      bar.icons.wifi = (wParam & 2) ? 5 : 0;
      break;
    case AppMsgHeadset:
      if (wParam != 0) {
        bar.icons.headset = 6;
      } else {
        HeadsetGone();
      }
      break;
    case AppMsgConnections:
      bar.icons.connections = wParam != 0 ? 7 : 0;
      UpdateOperator();
      break;
    case AppMsgStereoHeadset:
      // Unlike AppMsgHeadset, where any nonzero value means plugged in, only bit 2 counts: 4 sets
      // the icon, while 3 is handled as a pulled headset.
      if (wParam & 4) {
        bar.icons.headset = 6;
      } else {
        HeadsetGone();
      }
      break;
    case AppMsgGSensor:
      OnSensorOrientation(wParam);
      break;
    case AppMsgCellular:
      // Stored first, so that UpdateOperator runs with the new type in place.
      bar.cellularType = static_cast<uint8_t>(wParam & 0xFF);
      UpdateOperator();
      break;
    default:
      break;
  }
}
