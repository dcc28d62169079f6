/*
 * Simulates a media player without decoding or sound: the position is computed from the tick
 * count, and a timer on the host window reports the end. Load picks an item from the shared
 * configuration, Preroll posts a message, and Notify then reports the media as opened or failed.
 * Run, Hold and Seek move the position and keep the end timer in step with it. The SimMedia
 * functions at the end set up lengths, items and failures for all players and read back the state
 * of the newest one.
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

// Shared by all players and read at the time of each call, so a changed failure flag also affects
// players that already exist.
struct SimConfig {
  std::vector<std::pair<std::u16string, SimMediaItem>> items;
  uint32_t defaultDurationMs = 180000;
  SimMediaLengthSource lengthSource = nullptr;
  int variant = 2;
  uint32_t failures = 0;
};

SimConfig& Config() {
  // Never deleted, so it can still be used while static objects are destroyed at exit.
  static SimConfig* config = new SimConfig;
  return *config;
}

struct SimPlayer {
  MediaControl* control = nullptr;
  HWND host = 0;
  std::u16string url;       // the media loaded last
  SimMediaItem item;
  bool running = false;     // the position advances
  uint32_t positionMs = 0;  // while running: the position at startTick
  uint32_t startTick = 0;
  uint32_t generation = 0;  // of the load in progress
  std::vector<std::string> calls;
};

// The player the snapshot functions look at. When it is destroyed this becomes null, even if older
// players still exist.
SimPlayer* g_newest = nullptr;

SimPlayer* P(void* player) { return static_cast<SimPlayer*>(player); }

// A registered item wins and is taken as it is. Otherwise the length source is asked, and its 0
// means unknown, which leads to the default duration.
SimMediaItem ItemFor(const char16_t* path) {
  for (const auto& [name, item] : Config().items) {
    if (EqualsNoCase(name, path)) return item;
  }
  SimMediaItem item;
  const SimMediaLengthSource source = Config().lengthSource;
  item.durationMs = source ? source(path) : 0;
  if (item.durationMs == 0) item.durationMs = Config().defaultDurationMs;
  return item;
}

uint32_t PositionNow(const SimPlayer* p) {
  if (!p->running) return p->positionMs;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
  // is 512 ms.
  const uint64_t now = p->positionMs + static_cast<uint32_t>(GetTickCount() - p->startTick);
  return static_cast<uint32_t>(std::min<uint64_t>(now, p->item.durationMs));
}

// Has to run after every change of position or start tick while running, or the end comes at the
// wrong time. At 60000 of 180000 ms the timer is set to 120000; at the end it is set to 0, so the
// end still arrives through Timer.
void ScheduleEnd(SimPlayer* p) {
  KillTimer(p->host, kEndTimer);
  if (!p->running) return;
  const uint32_t at = PositionNow(p);
  SetTimer(p->host, kEndTimer, p->item.durationMs > at ? p->item.durationMs - at : 0);
}

// Holds at the position it has reached (at it, when it is not running).
void HoldAt(SimPlayer* p, uint32_t positionMs) {
  p->positionMs = positionMs;
  p->running = false;
  KillTimer(p->host, kEndTimer);
}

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

void* Create(MediaControl* control, HWND host) {
  const uint32_t f = Config().failures;
  if (f & SimMediaFailCreate) return nullptr;
  // With this flag a player can be created only while the registry value exists and is not empty.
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

// Each failure flag takes away one interface; Unknown and Dispatch are offered regardless.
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

MediaEventVariant EventVariant(void*) {
  return Config().variant == 1 ? MediaEventVariant::Older : MediaEventVariant::Newer;
}

HRESULT Load(void* player, const char16_t* path) {
  SimPlayer* p = P(player);
  const SimMediaItem item = ItemFor(path);
  // Refused before anything is changed, so the media loaded earlier stays and keeps running.
  if (item.refused) return E_FAIL;
  HoldAt(p, 0);
  p->url = path;
  // A copy: a later SimMediaSetItem affects the next load, not this one.
  p->item = item;
  return S_OK;
}

// The result comes through the message queue, not from inside this call. The generation marks
// which request a message belongs to.
void Preroll(void* player) {
  SimPlayer* p = P(player);
  ++p->generation;
  PostMessage(p->host, kMediaNotifyMessage, kOpenDone, static_cast<LPARAM>(p->generation));
}

void Unload(void* player) {
  SimPlayer* p = P(player);
  HoldAt(p, 0);
  p->url.clear();
}

// The media of the load in progress opens (or fails to).
void Notify(void* player, WPARAM w, LPARAM l) {
  SimPlayer* p = P(player);
  // Drops outdated messages: after two prerolls the generation is 2, so the message carrying 1 is
  // ignored. Unload empties url, which cancels an open still on its way.
  if (w != kOpenDone || static_cast<uint32_t>(l) != p->generation || p->url.empty()) return;
  // The file is looked for only now, so a missing one passes Load and fails here. Its content is
  // not examined.
  if (p->item.undecodable || !FileReadable(p->url.c_str())) {
    MediaFailed(p->control);
  } else {
    MediaOpened(p->control);
  }
}

void Timer(void* player, uintptr_t id) {
  SimPlayer* p = P(player);
  if (id != kEndTimer) return;
  KillTimer(p->host, kEndTimer);
  // A timer message that was already queued when the player was held reports no end.
  if (p->running) MediaEnded(p->control);
}

void VersionInfo(void*, char16_t* out, size_t capacity) { CopyText(out, capacity, u"Simulated player 1.0"); }

// Continues from positionMs, which must be the position at this moment, as HoldAt leaves it.
void Run(void* player) {
  SimPlayer* p = P(player);
  p->running = true;
  p->startTick = GetTickCount();
  ScheduleEnd(p);
}

// The position is computed before HoldAt clears running; afterwards the elapsed time would be
// lost.
void Hold(void* player) { HoldAt(P(player), PositionNow(P(player))); }
void Rewind(void* player) { HoldAt(P(player), 0); }
void Finish(void* player) { HoldAt(P(player), 0); }
void Abandon(void* player) { HoldAt(P(player), 0); }

double Position(void* player) { return PositionNow(P(player)) / 1000.0; }

void Seek(void* player, double seconds) {
  SimPlayer* p = P(player);
  const double ms = seconds * 1000.0;
  // The comparison is made before the conversion, so a huge value ends at the duration and does
  // not overflow.
  p->positionMs = ms >= p->item.durationMs ? p->item.durationMs : static_cast<uint32_t>(ms);
  if (p->running) {
    // Without a new start tick the time already played would be added to the target: 10 s after a
    // start, a seek to 60 s would read 70 s.
    p->startTick = GetTickCount();
    ScheduleEnd(p);
  }
}

void SetVolume(void*, int32_t) {}
double Duration(void* player) { return P(player)->item.durationMs / 1000.0; }

// Before the media has opened, or for another attribute, out is left untouched.
void ItemInfo(void* player, const char16_t* attribute, char16_t* out, size_t capacity) {
  const SimPlayer* p = P(player);
  const std::u16string* text = nullptr;
  if (!MediaStatusOf(p->control).opened) return;
  if (EqualsNoCase(attribute, u"Title")) text = &p->item.title;
  if (EqualsNoCase(attribute, u"Album")) text = &p->item.album;
  if (EqualsNoCase(attribute, u"Artist")) text = &p->item.artist;
  if (text) CopyText(out, capacity, *text);
}

// Collects the calls in order until SimMediaClearCalls; SimMediaCurrent hands out a copy.
void Observe(void* player, const char* call) { P(player)->calls.emplace_back(call); }

const MediaBackend kSimBackend = {
    .name = u"sim",
    .create = Create,
    .destroy = Destroy,
    .interfaces = Interfaces,
    .adviseAllowed = AdviseAllowed,
    .eventVariant = EventVariant,
    .load = Load,
    .preroll = Preroll,
    .unload = Unload,
    .versionInfo = VersionInfo,
    .run = Run,
    .hold = Hold,
    .rewind = Rewind,
    .finish = Finish,
    .abandon = Abandon,
    .position = Position,
    .seek = Seek,
    .setVolume = SetVolume,
    .duration = Duration,
    .itemInfo = ItemInfo,
    .notify = Notify,
    .timer = Timer,
    .observe = Observe,
    // The simulated player has no gapless hand-over and no ReplayGain.
    .queueNext = nullptr,
    .setReplayGain = nullptr,
};

}  // namespace

const MediaBackend* SimMediaBackend() { return &kSimBackend; }

namespace {
// A seek asked for before the media opened, in whole milliseconds.
uint32_t PendingMs(const MediaStatus& status) {
  // Written as a negation so that NaN gives 0 as well. 12.3456 s gives 12345 ms, and values beyond
  // 32 bits give the largest one.
  if (!(status.pendingSeek > 0)) return 0;
  const double ms = status.pendingSeek * 1000.0;
  return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}
}  // namespace

// Replaces an entry whose path differs only in case, so each path has one entry.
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

void SimMediaSetLengthSource(SimMediaLengthSource source) { Config().lengthSource = source; }
void SimMediaSetVariant(int variant) { Config().variant = variant; }
void SimMediaSetFailures(uint32_t failures) { Config().failures = failures; }

// Without a player the snapshot keeps its default values.
SimMediaSnapshot SimMediaCurrent() {
  SimMediaSnapshot s;
  const SimPlayer* p = g_newest;
  if (!p) return s;
  const MediaStatus& status = MediaStatusOf(p->control);
  s.exists = true;
  s.url = status.url;
  s.state = status.state;
  // Until the media opens, the position shown is the seek that is still waiting.
  s.positionMs = status.opened ? PositionNow(p) : PendingMs(status);
  s.volume = status.volume;
  s.autoStart = status.autoStart;
  s.errorDialogs = status.errorDialogs;
  s.closed = status.closed;
  s.calls = p->calls;
  return s;
}

void SimMediaClearCalls() {
  if (g_newest) g_newest->calls.clear();
}

// Restores the configuration only; existing players keep their media, position and recorded calls.
void SimMediaReset() { Config() = SimConfig{}; }

}  // namespace plat
