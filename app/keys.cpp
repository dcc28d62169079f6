// The key tables: volume, minimise, quit and the key seek on key-down; the
// transport keys, the volume store and the backlight key on key-up.
#include "app/dispatch_targets.h"
#include "app/view_table.h"
#include "platform/keys.h"
#include "app/app_state.h"
#include "core/settings.h"
#include "app/main_window.h"
#include "app/touch.h"
#include "device/power.h"
#include "playback/player_host.h"
#include "playback/playback_state.h"
#include "app/track_start.h"
#include "playback/transport.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {

using plat::VK_BACKLIGHT;
using plat::VK_DOWN;
using plat::VK_F1;
using plat::VK_F2;
using plat::VK_F3;
using plat::VK_F4;
using plat::VK_F6;
using plat::VK_F7;
using plat::VK_LEFT;
using plat::VK_RETURN;
using plat::VK_RIGHT;
using plat::VK_UP;
constexpr uint32_t VK_LWIN_KEY = plat::VK_LWIN;

// Key-down and key-up both translate through here, so the two handlers switch on the same codes.
// Keys outside VK_LEFT to VK_DOWN come back unchanged; an arrow is copied first because
// MapArrowKey changes its argument in place.
uint32_t Mapped(uint32_t key) {
  if (key < VK_LEFT || key > VK_DOWN) return key;
  unsigned k = key;
  MapArrowKey(k);
  return k;
}

void KeySeek(bool right) {
  AppState& app = App();
  // The counter wraps rather than overflowing; a wrapped count seeks nowhere.
  app.KeyRepeatCount = static_cast<int32_t>(static_cast<uint32_t>(app.KeyRepeatCount) + 1u);
  // A count at or below zero holds the seek off: from -3, three key-downs give -2, -1 and 0
  // without a step, and the fourth gives 1 and calls SeekStep with 0. The next passes 1, so the
  // step number grows while the key is held.
  const int32_t n = app.KeyRepeatCount;
  if (n <= 0) return;
  Dispatch().SeekStep(right, n - 1);
}

}  // namespace

void OnKeyDown(uint32_t key) {
  RestartBacklightTimers();
  key = Mapped(key);
  switch (key) {
    case VK_F6:
    case VK_UP:
      VolumeStep(true);
      break;
    case VK_F7:
    case VK_DOWN:
      VolumeStep(false);
      break;
    case VK_F4:
    case VK_LWIN_KEY:
      MinimiseWindow();
      break;
    case VK_F3:
      ClearDragFlag();
      plat::SetTimer(App().MainWindow, QuitTimer, 0);
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      const ViewEntry* view = CurrentView();
      if (view && view->arrowsSeek && view->arrowsSeek()) KeySeek(key == VK_RIGHT);
      break;
    }
    default:
      break;
  }
}

void OnKeyUp(uint32_t key) {
  AppState& app = App();
  key = Mapped(key);
  switch (key) {
    case VK_F6:
    case VK_F7:
    case VK_UP:
    case VK_DOWN:
      WriteSettingDword(u"MusicVolume", static_cast<uint32_t>(AppSettings().MusicVolume));
      return;
    case VK_BACKLIGHT:
      // A backlight that the timers or the system switched off comes on as one the
      // key switched off does: the key never leaves a dark screen dark.
      if (app.BacklightKeyOff || Power().BacklightOff) {
        app.BacklightKeyOff = 0;
        SetBacklight(false);
      } else {
        SetBacklight(true);
        app.BacklightKeyOff = 1;
      }
      return;
    default:
      break;
  }
  if (!Power().BacklightOff) app.BacklightKeyOff = 0;
  if (app.KeyBlock) return;
  const ViewEntry* view = CurrentView();
  if (!view || !view->playerKeys) return;
  ViewState& views = Views();
  if (app.KeyRepeatCount > 0) {
    // Releasing any key ends a key seek: the player seeks once.
    if (views.SeekDragging) {
      PlaybackState& playback = Playback();
      playback.PlaybackPosition = playback.SeekTarget;
      views.SeekDragging = false;
      playback.PendingSeek = true;
      Dispatch().ApplyPendingSeek();
    }
    app.KeyRepeatCount = 0;
    return;
  }
  switch (key) {
    case VK_RETURN:
      Dispatch().TogglePause();
      break;
    case VK_LEFT:
      Dispatch().PreviousTrack();
      break;
    case VK_RIGHT:
      Dispatch().ShuffleAwareNext();
      break;
    case VK_F1:
      Dispatch().PreviousAlbum();
      break;
    case VK_F2:
      Dispatch().NextAlbum();
      break;
    default:
      break;
  }
}
