/*
 * Simulates a media player without decoding anything: the position is worked out from the tick
 * count, and the end of the media is a timer on the host window. Opening takes two steps, since
 * Open records the request and posts a message, and the host window hands that message to Notify,
 * which completes it. Play, Pause and Stop change the state first and then raise the event for the
 * advised sinks. The configuration is shared by every player and outlives them, while the snapshot
 * functions look only at the newest one.
 */
#include "platform/media/sim/sim_media.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace plat {

namespace {

constexpr uintptr_t kEndTimer = 1;
constexpr WPARAM kOpenDone = 1;
constexpr uint32_t kDefaultVolume = 50;

struct SimConfig {
  std::vector<std::pair<std::u16string, SimMediaItem>> items;
  uint32_t defaultDurationMs = 180000;
  int variant = 2;
  uint32_t failures = 0;
};

// The object is never deleted, so it stays usable while other statics are torn down at exit.
SimConfig& Config() {
  static SimConfig* config = new SimConfig;
  return *config;
}

// A url with opened false means the media is still opening, was stopped while opening, or failed
// to open; state tells Transitioning from the other two.
struct SimPlayer {
  MediaControl* control = nullptr;
  HWND host = 0;
  std::u16string url;
  SimMediaItem item;
  int32_t state = PlayStateUndefined;
  bool opened = false;      // the media of url is open
  bool wantPlay = false;    // play (or autoStart) before the media opened
  bool wantPause = false;   // pause before the media opened
  bool closed = false;
  uint32_t positionMs = 0;  // while playing: the position at startTick
  uint32_t startTick = 0;
  uint32_t generation = 0;  // of the open in progress
  int32_t volume = kDefaultVolume;
  bool autoStart = true;
  bool errorDialogs = true;
  std::vector<std::string> calls;
};

// Not an owner. When the newest player is destroyed this becomes null, even if an older one still
// lives.
SimPlayer* g_newest = nullptr;

SimPlayer* P(void* player) { return static_cast<SimPlayer*>(player); }

void Call(SimPlayer* p, std::string text) { p->calls.push_back(std::move(text)); }

// Returns a copy, so changing an item later does not affect media already handed to Open.
SimMediaItem ItemFor(const char16_t* path) {
  for (const auto& [name, item] : Config().items) {
    if (EqualsNoCase(name, path)) return item;
  }
  SimMediaItem item;
  item.durationMs = Config().defaultDurationMs;
  return item;
}

uint32_t PositionNow(const SimPlayer* p) {
  if (p->state != PlayStatePlaying) return p->positionMs;
  // The 32-bit difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const uint64_t now = p->positionMs + static_cast<uint32_t>(GetTickCount() - p->startTick);
  return static_cast<uint32_t>(std::min<uint64_t>(now, p->item.durationMs));
}

// Needs positionMs and startTick to be current. At 1000 ms of a 5000 ms media the timer is set to
// 4000 ms; at or past the end it is set to 0.
void ScheduleEnd(SimPlayer* p) {
  KillTimer(p->host, kEndTimer);
  if (p->state != PlayStatePlaying) return;
  const uint32_t at = PositionNow(p);
  SetTimer(p->host, kEndTimer, p->item.durationMs > at ? p->item.durationMs - at : 0);
}

// Keeps positionMs, so play resumes where a pause or seek left it. The event comes last, so a sink
// that calls back finds the state and timer already set.
void StartPlaying(SimPlayer* p) {
  p->state = PlayStatePlaying;
  p->startTick = GetTickCount();
  ScheduleEnd(p);
  MediaRaisePlayStateChange(p->control, PlayStatePlaying);
}

// Only tests that the file can be opened; its contents play no part in the simulation.
bool FileReadable(const char16_t* path) {
  FileHandle file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (file == kInvalidFile) return false;
  CloseFile(file);
  return true;
}

bool SkinValueSet() {
  char16_t value[kMaxPath] = {};
  return RegReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins", u"OCXSkin", value, kMaxPath) &&
         value[0] != 0;
}

// A null result makes the host window's WM_CREATE fail, so no control exists at all.
void* Create(MediaControl* control, HWND host) {
  const uint32_t f = Config().failures;
  if (f & SimMediaFailCreate) return nullptr;
  if ((f & SimMediaNeedsSkin) && !SkinValueSet()) return nullptr;
  auto* p = new SimPlayer;
  p->control = control;
  p->host = host;
  g_newest = p;
  return p;
}

void Destroy(void* player) {
  SimPlayer* p = P(player);
  KillTimer(p->host, kEndTimer);
  if (g_newest == p) g_newest = nullptr;
  delete p;
}

// The failure bits are read on each call, so setting one also takes the interface away from a
// control that already exists.
uint32_t Interfaces(void*) {
  const uint32_t f = Config().failures;
  uint32_t bits = MediaIidBit(MediaIid::Unknown) | MediaIidBit(MediaIid::Dispatch);
  if (!(f & SimMediaNoPlayer)) bits |= MediaIidBit(MediaIid::Player);
  if (!(f & SimMediaNoControls)) bits |= MediaIidBit(MediaIid::Controls);
  if (!(f & SimMediaNoSettings)) bits |= MediaIidBit(MediaIid::Settings);
  if (!(f & SimMediaNoContainer)) bits |= MediaIidBit(MediaIid::ConnectionPointContainer);
  if (!(f & SimMediaNoEvents)) bits |= MediaIidBit(MediaIid::Events);
  if (!(f & SimMediaNoOcxEvents)) bits |= MediaIidBit(MediaIid::OcxEvents);
  return bits;
}

bool AdviseAllowed(void*) { return !(Config().failures & SimMediaAdviseFails); }

HRESULT Open(void* player, const char16_t* path) {
  SimPlayer* p = P(player);
  Call(p, "open " + ToUtf8(path));
  if (p->closed || !*path) return E_FAIL;
  const SimMediaItem item = ItemFor(path);
  // A refused item returns before anything is changed, so the previous media keeps playing.
  if (item.refused) return E_FAIL;
  KillTimer(p->host, kEndTimer);
  p->url = path;
  p->item = item;
  p->opened = false;
  p->wantPlay = p->autoStart;
  p->wantPause = false;
  p->positionMs = 0;
  // Tells this open from earlier ones. After two quick opens the first message carries 1 while the
  // player is at 2, and Notify drops it.
  ++p->generation;
  if (Config().variant == 1) {
    p->state = PlayStateStopped;
    MediaRaisePlayStateChange(p->control, PlayStateStopped);
  }
  p->state = PlayStateTransitioning;
  MediaRaiseEvent(p->control, DispIdOpenStateChange, 0);
  MediaRaisePlayStateChange(p->control, PlayStateTransitioning);
  // Posted rather than called, so the caller gets control back in the Transitioning state and can
  // still play, pause, stop or seek before the media opens.
  PostMessage(p->host, kMediaNotifyMessage, kOpenDone, static_cast<LPARAM>(p->generation));
  return S_OK;
}

// The media of the open in progress has opened (or failed to).
void OpenDone(SimPlayer* p) {
  // After a failure url stays set but opened stays false, so Play and Pause do nothing until the
  // next Open.
  if (p->item.undecodable || !FileReadable(p->url.c_str())) {
    p->state = PlayStateStopped;
    p->wantPlay = p->wantPause = false;
    MediaRaiseMediaError(p->control);
    return;
  }
  p->opened = true;
  // A seek before opening could not know the duration: 10000 ms asked of a 4000 ms media becomes
  // 4000 here.
  p->positionMs = std::min(p->positionMs, p->item.durationMs);
  if (Config().variant != 1) MediaRaisePlayStateChange(p->control, PlayStateBuffering);
  // The state is still Transitioning during the Buffering event, so this also catches a sink that
  // calls Stop from within it.
  if (p->state != PlayStateTransitioning) return;  // stopped while opening
  // At most one of the two wishes is set, because Play and Pause each clear the other's; with
  // neither the media waits in Ready.
  if (p->wantPlay) {
    StartPlaying(p);
  } else if (p->wantPause) {
    p->state = PlayStatePaused;
    MediaRaisePlayStateChange(p->control, PlayStatePaused);
  } else {
    p->state = PlayStateReady;
    MediaRaisePlayStateChange(p->control, PlayStateReady);
  }
}

void Notify(void* player, WPARAM w, LPARAM l) {
  SimPlayer* p = P(player);
  if (w == kOpenDone && static_cast<uint32_t>(l) == p->generation && !p->closed && !p->opened) OpenDone(p);
}

void Timer(void* player, uintptr_t id) {
  SimPlayer* p = P(player);
  if (id != kEndTimer) return;
  // Window timers repeat, so it has to be killed for the end to come once.
  KillTimer(p->host, kEndTimer);
  if (p->state != PlayStatePlaying) return;
  p->state = PlayStateStopped;
  // The next Play starts from the beginning.
  p->positionMs = 0;
  MediaRaisePlayStateChange(p->control, PlayStateMediaEnded);
  MediaRaisePlayStateChange(p->control, PlayStateStopped);
}

// Final for this player: closed is not reset anywhere, so a later Open fails. No event is raised.
void Close(void* player) {
  SimPlayer* p = P(player);
  Call(p, "close");
  KillTimer(p->host, kEndTimer);
  p->closed = true;
  p->opened = false;
  p->url.clear();
  p->state = PlayStateUndefined;
}

int32_t PlayState(void* player) { return P(player)->state; }

void VersionInfo(void*, char16_t* out, size_t capacity) { CopyText(out, capacity, u"Simulated player 1.0"); }

void Play(void* player) {
  SimPlayer* p = P(player);
  Call(p, "play");
  if (p->url.empty() || p->closed) return;
  if (!p->opened) {
    // Only an open in progress can remember the wish; after a failed or stopped open the call is
    // just recorded.
    if (p->state == PlayStateTransitioning) {
      p->wantPlay = true;
      p->wantPause = false;
    }
    return;
  }
  if (p->state != PlayStatePlaying) StartPlaying(p);
}

void Pause(void* player) {
  SimPlayer* p = P(player);
  Call(p, "pause");
  if (p->url.empty() || p->closed) return;
  if (!p->opened) {
    if (p->state == PlayStateTransitioning) {
      p->wantPause = true;
      p->wantPlay = false;
    }
    return;
  }
  if (p->state == PlayStatePaused) return;
  // Must come before the state changes, since PositionNow adds the elapsed time only while
  // playing.
  p->positionMs = PositionNow(p);
  p->state = PlayStatePaused;
  KillTimer(p->host, kEndTimer);
  MediaRaisePlayStateChange(p->control, PlayStatePaused);
}

// During an open the posted message still arrives and marks the media open, but OpenDone then
// leaves it stopped.
void Stop(void* player) {
  SimPlayer* p = P(player);
  Call(p, "stop");
  if (p->url.empty() || p->closed) return;
  KillTimer(p->host, kEndTimer);
  p->wantPlay = p->wantPause = false;
  p->positionMs = 0;
  p->state = PlayStateStopped;
  MediaRaisePlayStateChange(p->control, PlayStateStopped);
}

double Position(void* player) { return PositionNow(P(player)) / 1000.0; }

void SetPosition(void* player, double seconds) {
  SimPlayer* p = P(player);
  char text[48];
  std::snprintf(text, sizeof text, "seek %g", seconds);
  Call(p, text);
  if (p->url.empty() || p->closed) return;
  double ms = seconds * 1000.0;
  // Written as a negation so that NaN becomes 0 along with negative values.
  if (!(ms > 0)) ms = 0;
  const uint32_t limit = p->opened ? p->item.durationMs : 0xFFFFFFFFu;
  // Compared before the cast, because converting a double too large for uint32_t is undefined.
  p->positionMs = ms >= limit ? limit : static_cast<uint32_t>(ms);
  if (p->state == PlayStatePlaying) {
    // A seek while playing moves the base of the position and the end timer: 1.5 s into a 5000 ms
    // media leaves 3500 ms.
    p->startTick = GetTickCount();
    ScheduleEnd(p);
  }
}

void SetAutoStart(void* player, bool on) { P(player)->autoStart = on; }
int32_t Volume(void* player) { return P(player)->volume; }
void SetVolume(void* player, int32_t volume) { P(player)->volume = std::clamp(volume, 0, 100); }
void SetErrorDialogs(void* player, bool on) { P(player)->errorDialogs = on; }
// Counts from the request on, so media that is still opening or failed to open is an item too,
// with duration 0.
int32_t ItemCount(void* player) { return P(player)->url.empty() ? 0 : 1; }
double Duration(void* player) { return P(player)->opened ? P(player)->item.durationMs / 1000.0 : 0.0; }

void ItemInfo(void* player, const char16_t* attribute, char16_t* out, size_t capacity) {
  const SimPlayer* p = P(player);
  const std::u16string* text = nullptr;
  // Leaves out untouched, as for an unknown attribute; MediaItemInfo has already made it an empty
  // string.
  if (!p->opened) return;
  if (EqualsNoCase(attribute, u"Title")) text = &p->item.title;
  if (EqualsNoCase(attribute, u"Album")) text = &p->item.album;
  if (EqualsNoCase(attribute, u"Artist")) text = &p->item.artist;
  if (text) CopyText(out, capacity, *text);
}

const MediaBackend kSimBackend = {
    .name = u"sim",
    .create = Create,
    .destroy = Destroy,
    .interfaces = Interfaces,
    .adviseAllowed = AdviseAllowed,
    .open = Open,
    .close = Close,
    .playState = PlayState,
    .versionInfo = VersionInfo,
    .play = Play,
    .pause = Pause,
    .stop = Stop,
    .position = Position,
    .setPosition = SetPosition,
    .setAutoStart = SetAutoStart,
    .volume = Volume,
    .setVolume = SetVolume,
    .setErrorDialogs = SetErrorDialogs,
    .itemCount = ItemCount,
    .duration = Duration,
    .itemInfo = ItemInfo,
    .notify = Notify,
    .timer = Timer,
};

}  // namespace

const MediaBackend* SimMediaBackend() { return &kSimBackend; }

void SimMediaSetItem(const char16_t* path, const SimMediaItem& item) {
  for (auto& [name, known] : Config().items) {
    if (EqualsNoCase(name, path)) {
      known = item;
      return;
    }
  }
  Config().items.emplace_back(path, item);
}

void SimMediaSetDefaultDuration(uint32_t ms) { Config().defaultDurationMs = ms; }
// Only 1 is tested for; any other value behaves like 2.
void SimMediaSetVariant(int variant) { Config().variant = variant; }
void SimMediaSetFailures(uint32_t failures) { Config().failures = failures; }

SimMediaSnapshot SimMediaCurrent() {
  SimMediaSnapshot s;
  const SimPlayer* p = g_newest;
  if (!p) return s;
  s.exists = true;
  s.url = p->url;
  s.state = p->state;
  s.positionMs = PositionNow(p);
  s.volume = p->volume;
  s.autoStart = p->autoStart;
  s.errorDialogs = p->errorDialogs;
  s.closed = p->closed;
  s.calls = p->calls;
  return s;
}

void SimMediaClearCalls() {
  if (g_newest) g_newest->calls.clear();
}

// Players that exist are kept, with their state and their recorded calls.
void SimMediaReset() { Config() = SimConfig{}; }

}  // namespace plat
