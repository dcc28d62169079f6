#include "playback/player_host.h"

#include "core/log.h"
#include "core/settings.h"
#include "library/media_library_files.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "playback/gapless.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_events.h"
#include "playback/transport.h"
#include "playback/transport_events.h"

namespace {

constexpr int kClassIdChars = 260;
constexpr int kSkinChars = 260;
constexpr const char16_t* kSkinsKey = u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins";

plat::HWND CreateHostWindow(const char16_t* classId, plat::HWND parent) {
  return plat::CreateWindow(plat::kAxHostClass, classId, plat::WS_DISABLED, 0, 0, 0, 0, parent);
}

// The player's skin value for the control: "DefaultPortraitSkin" copied to
// "OCXSkin". Without a default skin value nothing is written (an existing
// "OCXSkin" is not emptied).
void CopyDefaultSkin() {
  char16_t skin[kSkinChars] = {};
  if (!plat::RegReadString(plat::HKEY_LOCAL_MACHINE, kSkinsKey, u"DefaultPortraitSkin", skin, kSkinChars)) return;
  plat::HKEY key = nullptr;
  if (plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, kSkinsKey, &key) != plat::ERROR_SUCCESS) return;
  plat::RegSetValueEx(key, u"OCXSkin", plat::REG_SZ, reinterpret_cast<const uint8_t*>(skin),
                      static_cast<uint32_t>((plat::TextLength(skin) + 1) * 2));
  plat::RegFlushKey(key);
  plat::RegCloseKey(key);
}

// Steps 9 to 11 of the creation: the connection point and the advise.
bool ConnectSink(PlayerHostState& h, plat::MediaEventSink* sink) {
  LogDebug(u"Init WMP 4");
  if (!plat::MediaQueryInterface(h.player, plat::MediaIid::ConnectionPointContainer)) return false;
  LogDebug(u"Init WMP 5");
  plat::MediaIid events = plat::MediaIid::Events;
  if (!plat::MediaFindConnectionPoint(h.player, events)) {
    events = plat::MediaIid::OcxEvents;
    if (!plat::MediaFindConnectionPoint(h.player, events)) return false;
    LogDebug(u"Init WMP 6");
  }
  // The cookie means something only after a successful advise, so DisconnectPlayerEvents tests
  // advised before using it.
  if (plat::MediaAdvise(h.player, events, sink, &h.cookie) != plat::S_OK) return false;
  h.advised = true;
  return true;
}

}  // namespace

PlayerHostState& PlayerHost() {
  static PlayerHostState state;
  return state;
}

// Each step needs the one before it, and the first failure ends with -1. Fields filled up to then
// keep their values.
int InitPlayer(plat::HWND mainWindow) {
  PlayerHostState& h = PlayerHost();
  h.MainWindow = mainWindow;
  // 1.
  HideMediaLibrary();
  plat::AxWinInit();
  LogDebug(u"Init WMP");
  // 2. The control's class id.
  char16_t classId[kClassIdChars] = {};
  if (!plat::RegReadString(plat::HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", nullptr, classId, kClassIdChars)) {
    return -1;
  }
  // 3., 4. The host window, once more with the skin value when it fails.
  LogDebug(u"Init WMP 0");
  plat::HWND host = CreateHostWindow(classId, mainWindow);
  if (!host) {
    CopyDefaultSkin();
    host = CreateHostWindow(classId, mainWindow);
    if (!host) return -1;
  }
  h.PlayerHostWindow = host;
  // 5., 6.
  LogDebug(u"Init WMP 1");
  plat::MediaControl* control = plat::AxGetControl(host);
  if (!control || !plat::MediaQueryInterface(control, plat::MediaIid::Player)) return -1;
  h.player = control;
  LogDebug(u"Init WMP 2");
  if (!plat::MediaQueryInterface(control, plat::MediaIid::Settings)) return -1;
  h.settings = true;
  // 7., 8.
  LogDebug(u"Init WMP 3");
  plat::MediaEventSink* sink = CreatePlayerEventSink();
  if (!sink) return -1;
  char16_t version[128] = {};
  plat::MediaVersionInfo(control, version, 128);
  LogPrintf(u"WMP %s", version);
  // 9. - 11. The local reference goes; the connection point keeps the sink.
  const bool connected = ConnectSink(h, sink);
  // Released before the result is tested, so the creator's reference is dropped on both paths. If
  // nothing else took a reference, this deletes the sink.
  sink->methods->Release(sink);
  if (!connected) return -1;
  // 12.
  LogDebug(u"Init WMP 7");
  LogDebug(u"Init WMP Finish");
  return 0;
}

bool GetPlayerControls() {
  PlayerHostState& h = PlayerHost();
  h.controls = h.player && plat::MediaQueryInterface(h.player, plat::MediaIid::Controls);
  return h.controls;
}

void ApplyPlayerSettings() {
  plat::MediaControl* player = PlayerHost().player;
  plat::MediaPutVolume(player, AppSettings().MusicVolume);
  plat::MediaPutAutoStart(player, false);
  plat::MediaPutEnableErrorDialogs(player, false);
  plat::MediaPutReplayGain(player, AppSettings().ReplayGain);
}

int32_t PlayerOpen(const char16_t* path) {
  plat::MediaControl* player = PlayerHost().player;
  return player ? plat::MediaPutUrl(player, path) : plat::E_FAIL;
}

void PlayerPlay() { plat::MediaPlay(PlayerHost().player); }
void PlayerPause() { plat::MediaPause(PlayerHost().player); }
void PlayerStop() { plat::MediaStop(PlayerHost().player); }

uint32_t PlayerPosition() {
  const double seconds = plat::MediaCurrentPosition(PlayerHost().player);
  // The negated test makes NaN give 0 as well as negative values. 59.9 gives 59, and values past
  // the 32-bit range are capped because converting them would be undefined.
  if (!(seconds > 0)) return 0;
  return seconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

void PlayerSeek(uint32_t seconds) {
  plat::MediaControl* player = PlayerHost().player;
  if (LogDebugOn()) LogDebug(u"playState %d %d", plat::MediaPlayState(player), static_cast<int>(seconds));
  plat::MediaPutCurrentPosition(player, static_cast<double>(seconds));
}

// Only the low byte passes in either direction: 256 would become 0 and -1 would become 255, so a
// range limit has to come before the call, as in VolumeStep.
int PlayerVolume() { return plat::MediaVolume(PlayerHost().player) & 0xFF; }
void PlayerSetVolume(int volume) { plat::MediaPutVolume(PlayerHost().player, volume & 0xFF); }

void StartPositionTimer() { plat::SetTimer(PlayerHost().MainWindow, PositionTimer, kPositionTimerMs); }
void StopPositionTimer() { plat::KillTimer(PlayerHost().MainWindow, PositionTimer); }

void RefreshMediaInfo() {
  PlaybackState& playback = Playback();
  plat::MediaControl* player = PlayerHost().player;
  const int32_t count = plat::MediaPlaylistCount(player);
  LogDebug(u"PlayList: %d %d", count, playback.PendingSeek ? 1 : 0);
  double duration = 0;
  if (plat::MediaItemDuration(player, 0, &duration)) {
    playback.TrackDuration = duration > 0 && duration < 2147483647.0 ? static_cast<int32_t>(duration) : 0;
    if (playback.NoTagInfo) {
      char16_t title[256] = {}, album[256] = {}, artist[256] = {};
      PlayerTrackInfo info;
      if (plat::MediaItemInfo(player, 0, u"Title", title, 256)) info.title = title;
      if (plat::MediaItemInfo(player, 0, u"Album", album, 256)) info.album = album;
      if (plat::MediaItemInfo(player, 0, u"Artist", artist, 256)) info.artist = artist;
      OnTransportEvents().trackInfoChanged.Announce(info);
    }
  }
  playback.NoTagInfo = false;
}

void ApplyPendingSeek() {
  PlaybackState& playback = Playback();
  if (!playback.PendingSeek) return;
  const uint32_t target = static_cast<uint32_t>(playback.SeekTarget);
  // While paused the position moves without starting playback, and PendingSeek stays set.
  if (playback.PlaybackPaused) {
    PlayerSeek(target);
    return;
  }
  // Playback is held during the seek. With OsMinorVersion 2 or higher it goes on right here and
  // the seek is done; at 0 or 1 the flag stays set for the later reaction.
  PlayerPause();
  PlayerSeek(target);
  if (playback.OsMinorVersion <= 1) return;  // the Paused reaction plays and clears it
  PlayerPlay();
  playback.PendingSeek = false;
}

void PollPlayerPosition() {
  PlaybackState& playback = Playback();
  PlayerHostState& h = PlayerHost();
  playback.PlaybackPosition = static_cast<int32_t>(PlayerPosition());
  OnTransportEvents().positionChanged.Announce(playback.PlaybackPosition);
  OfferGaplessSuccessor();
  // The last track and its position survive a crash: saved every 30 s of playing.
  const uint32_t now = plat::GetTickCount();
  if (AppSettings().SaveLastMusic && playback.TrackLoaded && now - h.lastResumeSaveTick >= kResumeSaveMs) {
    SaveLastTrack(QueueCursorPath().c_str(), playback.PlaybackPaused != 0, playback.PlaybackPosition);
    h.lastResumeSaveTick = now;
  }
}

bool DisconnectPlayerEvents() {
  PlayerHostState& h = PlayerHost();
  if (!h.advised) return false;
  // Cleared before the call, so a second disconnect returns false without reaching the player.
  h.advised = false;
  return plat::MediaUnadvise(h.player, h.cookie) == plat::S_OK;
}

void ClosePlayer() {
  PlayerHostState& h = PlayerHost();
  if (h.player) plat::MediaClose(h.player);
  h.player = nullptr;
  h.settings = h.controls = false;
}

void ForgetPlayerHostWindow() { PlayerHost().PlayerHostWindow = 0; }
