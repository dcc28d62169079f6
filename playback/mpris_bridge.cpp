// The program's side of the MPRIS remote: snapshots of what plays, built on the
// window thread from the transport's events, and the requests turned into posts.
#include "playback/mpris_bridge.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "core/settings.h"
#include "library/scan.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_commands.h"
#include "playback/transport_events.h"

namespace {

constexpr int64_t kMicroseconds = 1000000;

// Window thread.
struct MprisBridgeState {
  // Edited in place by the event handlers; Publish hands over the whole of it each time.
  plat::MprisSnapshot snapshot;
  // Grows with each track start, so the same file played twice gets two different track ids.
  uint64_t trackSerial = 0;
  // True only after MprisStart succeeded. Until then Publish refreshes the snapshot without
  // sending it.
  bool started = false;
};
MprisBridgeState& Bridge() {
  static MprisBridgeState state;
  return state;
}

// Written once before the remote starts; read by the D-Bus thread.
std::atomic<plat::HWND> g_mainWindow{0};

// The file of the last OpenUri, from the D-Bus thread to the window thread.
struct OpenedFile {
  std::mutex lock;
  std::string path;
};
OpenedFile& Opened() {
  // Never destroyed, so the D-Bus thread still finds a live mutex while the process exits.
  static OpenedFile* opened = new OpenedFile;
  return *opened;
}

void Post(uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  // The handle is loaded once, so the test and the post use the same value. While it is 0, before
  // the start and after the stop, requests are dropped.
  if (const plat::HWND main = g_mainWindow.load()) plat::PostMessage(main, message, w, l);
}

std::string HostPath(const char16_t* devicePath) {
  return devicePath && *devicePath ? plat::DeviceToHost(devicePath) : std::string();
}

// The cover picture the program publishes as "CurrentAlbum".
std::string CurrentAlbumPicture() {
  // Zeroed, so the picture path reads as empty when nothing is written to the buffer.
  char16_t picture[kSettingsPathChars] = {};
  plat::RegReadString(plat::HKEY_CURRENT_USER, kSettingsKey, u"CurrentAlbum", picture, kSettingsPathChars);
  return HostPath(picture);
}

// Refreshes what the events do not announce (volume, cover, queue) and hands the
// snapshot over.
void Refresh(plat::MprisSnapshot& s) {
  // Maps 0 to 100 onto 0.0 to 1.0: 45 gives 0.45, and a stored 130 is clamped to 1.0.
  s.volume = std::clamp(AppSettings().MusicVolume, 0, 100) / 100.0;
  // A library with tracks is enough, even while the queue is still empty.
  s.canPlay = Queue().QueueLength > 0 || Library().LibraryTrackCount > 0;
  if (s.trackId != plat::kMprisNoTrack) s.artUrl = CurrentAlbumPicture();
}

void Publish() {
  MprisBridgeState& b = Bridge();
  Refresh(b.snapshot);
  if (b.started) plat::MprisUpdate(b.snapshot);
}

void TrackStarted(const StartedTrack& t) {
  MprisBridgeState& b = Bridge();
  plat::MprisSnapshot& s = b.snapshot;
  s.trackId = "/org/orvane/track/" + std::to_string(++b.trackSerial);
  s.title = t.tags ? plat::ToUtf8(t.tags->title) : std::string();
  s.artist = t.tags ? plat::ToUtf8(t.tags->artist) : std::string();
  s.album = t.tags ? plat::ToUtf8(t.tags->album) : std::string();
  s.url = HostPath(t.path);
  // Widened before multiplying: 3000 seconds are 3,000,000,000 microseconds, too many for 32 bits.
  // Negative times count as 0.
  s.lengthUs = int64_t(std::max(t.durationSeconds, 0)) * kMicroseconds;
  s.positionUs = int64_t(std::max(t.startSeconds, 0)) * kMicroseconds;
  s.status = t.paused ? plat::MprisStatus::Paused : plat::MprisStatus::Playing;
  Publish();
  Post(MprisRefreshMessage, 0, 0);
}

void PlayStateChanged(PlayState state) {
  plat::MprisSnapshot& s = Bridge().snapshot;
  // Without a track nothing plays, whatever the pause flag says.
  if (s.trackId == plat::kMprisNoTrack) return;
  s.status = state == PlayState::Playing  ? plat::MprisStatus::Playing
             : state == PlayState::Paused ? plat::MprisStatus::Paused
                                          : plat::MprisStatus::Stopped;
  Publish();
}

void PositionChanged(int32_t seconds) {
  plat::MprisSnapshot& s = Bridge().snapshot;
  s.positionUs = int64_t(std::max(seconds, 0)) * kMicroseconds;
  // The player learns the true length once it plays.
  const int32_t duration = Playback().TrackDuration;
  // A duration of 0 means it is not known, so the length from the track start is kept.
  if (duration > 0) s.lengthUs = int64_t(duration) * kMicroseconds;
  Publish();
}

// The queue length feeds canPlay, which Refresh works out again.
void QueueRebuilt() { Publish(); }

// The position a seek goes to, in whole seconds.
plat::LPARAM Seconds(int64_t microseconds) { return static_cast<plat::LPARAM>(std::max<int64_t>(microseconds, 0) / kMicroseconds); }

}  // namespace

// Reads only its arguments, the locked file slot and the atomic window handle. Bridge() belongs to
// the window thread and must not be touched here.
void MprisRequestToCommands(plat::MprisRequest request, int64_t value, const std::string& text,
                            const plat::MprisSnapshot& current) {
  using plat::MprisRequest;
  // CMD_PLAY_PAUSE toggles, so Play and Pause must look at the state first; a Play sent while
  // playing would otherwise pause.
  const bool playing = current.status == plat::MprisStatus::Playing;
  switch (request) {
    case MprisRequest::Raise:
      Post(MprisRaiseMessage, 0, 0);
      break;
    case MprisRequest::Quit:
      Post(plat::WM_CLOSE, 0, 0);
      break;
    case MprisRequest::Next:
      Post(plat::WM_COMMAND, CMD_NEXT, 0);
      break;
    case MprisRequest::Previous:
      Post(plat::WM_COMMAND, CMD_PREVIOUS, 0);
      break;
    case MprisRequest::PlayPause:
      Post(plat::WM_COMMAND, CMD_PLAY_PAUSE, 0);
      break;
    case MprisRequest::Play:
      if (!playing) Post(plat::WM_COMMAND, CMD_PLAY_PAUSE, 0);
      break;
    case MprisRequest::Pause:
    case MprisRequest::Stop:  // the player has no stop of its own: it pauses
      if (playing) Post(plat::WM_COMMAND, CMD_PLAY_PAUSE, 0);
      break;
    case MprisRequest::Seek: {
      // value is an offset. At 50 s of a 60 s track, +20 s gives 70 s and skips to the next track,
      // while -60 s gives -10 s, which Seconds raises to 0. With an unknown length (0) it always
      // seeks.
      const int64_t target = current.positionUs + value;
      if (current.lengthUs > 0 && target > current.lengthUs) {
        Post(plat::WM_COMMAND, CMD_NEXT, 0);  // past the end: the next track
      } else {
        Post(MprisSeekMessage, 0, Seconds(target));
      }
      break;
    }
    case MprisRequest::SetPosition:
      // value is an absolute position here, and fractions are cut off: 12,700,000 becomes 12
      // seconds.
      Post(MprisSeekMessage, 0, Seconds(value));
      break;
    case MprisRequest::SetVolume:
      // value is in millionths of full volume: 550,000 gives 55. Rounding to the nearest step
      // keeps a slightly low value from losing one.
      Post(plat::WM_COMMAND, CMD_EXT_SET_VOLUME, static_cast<plat::LPARAM>(std::llround(value / 10000.0)));
      break;
    case MprisRequest::OpenUri: {
      std::string path;
      if (!plat::MprisFileUriToPath(text, &path)) break;
      {
        // The path is stored before the message is posted, so the window thread finds it when the
        // message arrives. A second OpenUri replaces a path not yet taken.
        std::lock_guard<std::mutex> guard(Opened().lock);
        Opened().path = path;
      }
      Post(MprisOpenMessage, 0, 0);
      break;
    }
  }
}

void MprisBridgeStart(plat::HWND mainWindow) {
  MprisBridgeState& b = Bridge();
  if (b.started || !plat::MprisEnabled()) return;
  // Must precede MprisStart: a request may arrive as soon as the remote runs, and Post would drop
  // it without a window.
  g_mainWindow = mainWindow;
  TransportEvents& events = OnTransportEvents();
  events.trackStarted.Subscribe(TrackStarted);
  events.playStateChanged.Subscribe(PlayStateChanged);
  events.positionChanged.Subscribe(PositionChanged);
  events.queueRebuilt.Subscribe(QueueRebuilt);
  // Gives the remote a valid volume and canPlay from its first moment, before any event has come.
  Refresh(b.snapshot);
  b.started = plat::MprisStart(MprisRequestToCommands, b.snapshot);
}

void MprisBridgeStop() {
  MprisBridgeState& b = Bridge();
  // Cleared first, so that requests arriving during the shutdown no longer reach the window.
  g_mainWindow = 0;
  TransportEvents& events = OnTransportEvents();
  events.trackStarted.Unsubscribe(TrackStarted);
  events.playStateChanged.Unsubscribe(PlayStateChanged);
  events.positionChanged.Unsubscribe(PositionChanged);
  events.queueRebuilt.Unsubscribe(QueueRebuilt);
  if (b.started) plat::MprisStop();
  // Done after MprisStop, because it clears started, the flag that decides whether there is a
  // remote to stop.
  b = MprisBridgeState{};
}

void MprisRefresh() { Publish(); }

std::string MprisTakeOpenedFile() {
  std::lock_guard<std::mutex> guard(Opened().lock);
  std::string path;
  // The swap leaves the slot empty, so each path is delivered once.
  path.swap(Opened().path);
  return path;
}

plat::MprisSnapshot MprisCurrentSnapshot() { return Bridge().snapshot; }

void MprisPositionJumped() {
  plat::MprisSnapshot& s = Bridge().snapshot;
  s.positionUs = int64_t(std::max(Playback().PlaybackPosition, 0)) * kMicroseconds;
  // Only a jump raises seekSerial; PositionChanged leaves it alone, which keeps ordinary progress
  // distinct from a seek.
  ++s.seekSerial;
  Publish();
}
