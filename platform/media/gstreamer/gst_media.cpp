#include "platform/media/gstreamer/gst_media.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/media/gstreamer/wave_file_out.h"
#include "platform/text.h"

namespace plat {

namespace {

// The WPARAM of kMediaNotifyMessage tells the two kinds apart; kOpenFailed also carries the
// generation of its open in the LPARAM.
constexpr WPARAM kBusWake = 1;
constexpr WPARAM kOpenFailed = 2;
constexpr uintptr_t kOpenWatchdogTimer = 1;
// An open that neither plays nor fails within this time is reported as a media error.
constexpr uint32_t kOpenWatchdogMs = 20000;
constexpr int kPlaybinAudio = 0x02;
constexpr int kPlaybinSoftVolume = 0x10;

bool g_audioOutput = true;
std::string g_waveFile;  // the "file:" output's host path; empty: none

struct GstPlayer {
  MediaControl* control = nullptr;
  HWND host = 0;
  GstElement* pipeline = nullptr;
  GstBus* bus = nullptr;
  // The bus's messages, taken over by the sync handler on GStreamer's threads and
  // handled on the UI thread; one wake message is posted per batch.
  std::mutex lock;
  std::deque<GstMessage*> pending;
  bool wakePosted = false;

  bool loaded = false;       // a media is set
  bool prerolled = false;    // ... and open
  bool needsRewind = false;  // ended: the next run starts from 0
  double lastPosition = 0;   // the position the last seek asked for
  double duration = 0;
  uint32_t bitrate = 0;  // the stream's nominal bit rate (bits per second), 0 while unknown
  uint32_t generation = 0;
  std::u16string title, album, artist;

  // Gapless playback: the follower's URI, taken by playbin's about-to-finish on a
  // streaming thread; switching until its stream starts.
  std::mutex nextLock;
  std::string nextUri;
  bool switching = false;
  bool followerStreamSeen = false;  // ... and its stream started (seen on the streaming thread)
  std::condition_variable followerStarts;

  int32_t replayGain = ReplayGainOff;         // what the next load applies
  int32_t appliedReplayGain = ReplayGainOff;  // what the pipeline's audio filter does
  WaveFileOut wave;
};

GstPlayer* P(void* player) { return static_cast<GstPlayer*>(player); }

// The static initializer runs GStreamer's start-up once and keeps its result, so a failure is not
// retried. gst_init_check returns false where gst_init would end the process.
bool EnsureGst() {
  static const bool ok = [] {
    GError* error = nullptr;
    const bool started = gst_init_check(nullptr, nullptr, &error);
    if (error) g_error_free(error);
    return started;
  }();
  return ok;
}

// The audio sink, as a reference the caller owns: the system's sound device, or a
// sink that keeps real time without sound (no audio output, or no sound device).
GstElement* AudioSink() {
  GstElement* sink = g_audioOutput ? gst_element_factory_make("autoaudiosink", nullptr) : nullptr;
  if (sink) {
    gst_object_ref_sink(sink);
    // Going to READY makes the sink find and open a device, so a missing one shows here and not at
    // the first open. Back in NULL it lets go of the device, and an element has to be in NULL
    // before its last reference is dropped.
    const bool opens = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(sink, GST_STATE_NULL);
    if (!opens) {
      gst_object_unref(sink);
      sink = nullptr;
    }
  }
  if (!sink) {
    sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink) return nullptr;
    gst_object_ref_sink(sink);
    // Without sync a fakesink swallows data as fast as it is decoded, and the end of the media
    // would come almost at once.
    g_object_set(sink, "sync", TRUE, nullptr);
  }
  return sink;
}

// Runs on whichever thread posts to the bus: keeps the message and wakes the UI
// thread unless a wake is on its way (it is taken after the message is queued
// here, so no message waits for a wake that never comes). A handler that answers
// GST_BUS_DROP owns the message: the bus does not release it, so the queue takes
// this reference over (another one would keep every message, and the elements
// each names as its source, alive for ever).
GstBusSyncReply BusSyncHandler(GstBus*, GstMessage* message, gpointer data) {
  GstPlayer* p = static_cast<GstPlayer*>(data);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_START) {
    std::lock_guard<std::mutex> hold(p->nextLock);
    if (p->switching) {
      p->followerStreamSeen = true;
      p->followerStarts.notify_all();
    }
  }
  std::lock_guard<std::mutex> guard(p->lock);
  p->pending.push_back(message);
  if (!p->wakePosted) {
    p->wakePosted = true;
    PostMessage(p->host, kMediaNotifyMessage, kBusWake, 0);
  }
  return GST_BUS_DROP;
}

// Empties the queue and clears wakePosted under one lock, so a message arriving right afterwards
// posts a new wake. The caller works on the returned batch without holding the lock.
std::deque<GstMessage*> TakePending(GstPlayer* p) {
  std::deque<GstMessage*> taken;
  std::lock_guard<std::mutex> guard(p->lock);
  taken.swap(p->pending);
  p->wakePosted = false;
  return taken;
}

// Throws away what the current media still had queued. Callers set the pipeline to NULL first, so
// its streaming threads add nothing afterwards. A wake already posted does no harm: Notify then
// finds an empty queue.
void DrainBus(GstPlayer* p) {
  for (GstMessage* message : TakePending(p)) gst_message_unref(message);
}

// The media's length; a constant-bit-rate MP3 without a frame-count header has
// none before it has played a while, so its length comes from its size and its
// nominal bit rate until then.
void QueryDuration(GstPlayer* p) {
  gint64 value = 0;
  if (gst_element_query_duration(p->pipeline, GST_FORMAT_TIME, &value) && value > 0) {
    p->duration = value / 1e9;
  } else if (p->bitrate > 0 && gst_element_query_duration(p->pipeline, GST_FORMAT_BYTES, &value) && value > 0) {
    // Bytes times 8 over bits per second: 4,000,000 bytes at 128,000 bit/s give 250 seconds.
    p->duration = value * 8.0 / p->bitrate;
  }
}

void Seek(GstPlayer* p, double seconds) {
  // Written as a negated comparison so that NaN becomes 0 as well as negative values. With a known
  // duration of 180, a request for 200 ends up at 180.
  if (!(seconds > 0)) seconds = 0;
  if (p->duration > 0) seconds = std::min(seconds, p->duration);
  p->lastPosition = seconds;
  gst_element_seek_simple(p->pipeline, GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                          static_cast<gint64>(seconds * GST_SECOND));
}

// Playbin takes its follower when the media has run out of data, which for a
// short media is long before its end; until the follower plays, a stop of the
// pipeline can deadlock inside playbin with the streaming thread that set the
// follower up. So a stop then first lets the media play on into its follower
// (which is at most that run-out time away), for at most kFollowerWait.
constexpr auto kFollowerWait = std::chrono::milliseconds(3000);

void AwaitFollower(GstPlayer* p) {
  std::unique_lock<std::mutex> hold(p->nextLock);
  if (!p->switching || p->followerStreamSeen) return;
  hold.unlock();
  gst_element_set_state(p->pipeline, GST_STATE_PLAYING);
  hold.lock();
  p->followerStarts.wait_for(hold, kFollowerWait, [p] { return p->followerStreamSeen; });
}

// Drops the pipeline's media, whatever it had queued and its follower.
void Reset(GstPlayer* p) {
  KillTimer(p->host, kOpenWatchdogTimer);
  AwaitFollower(p);
  gst_element_set_state(p->pipeline, GST_STATE_NULL);
  DrainBus(p);
  p->prerolled = false;
  std::lock_guard<std::mutex> hold(p->nextLock);
  p->nextUri.clear();
  p->switching = false;
  p->followerStreamSeen = false;
}

// A streaming thread: the media is about to run out; its follower, when there is
// one, is handed to playbin now, so that it plays on without a gap.
void AboutToFinish(GstElement* pipeline, gpointer data) {
  GstPlayer* p = static_cast<GstPlayer*>(data);
  std::lock_guard<std::mutex> hold(p->nextLock);
  if (p->nextUri.empty()) return;
  g_object_set(pipeline, "uri", p->nextUri.c_str(), nullptr);
  p->nextUri.clear();
  p->switching = true;
  p->followerStreamSeen = false;
}

// The follower's stream started: what is known of the media is the follower's.
void FollowerStarted(GstPlayer* p) {
  {
    std::lock_guard<std::mutex> hold(p->nextLock);
    if (!p->switching) return;
    p->switching = false;
  }
  p->needsRewind = false;
  p->lastPosition = 0;
  p->duration = 0;
  p->bitrate = 0;
  QueryDuration(p);
  MediaAdvanced(p->control);
}

// The ReplayGain filter (rgvolume, then rglimiter) while the pipeline is stopped.
void ApplyReplayGain(GstPlayer* p) {
  if (p->replayGain == p->appliedReplayGain) return;
  GstElement* filter = nullptr;
  if (p->replayGain != ReplayGainOff) {
    GError* error = nullptr;
    filter = gst_parse_bin_from_description("rgvolume name=gain ! rglimiter", TRUE, &error);
    if (error) g_error_free(error);
    if (!filter) return;  // without the plugins the media plays as it is
    GstElement* gain = gst_bin_get_by_name(GST_BIN(filter), "gain");
    g_object_set(gain, "album-mode", p->replayGain == ReplayGainAlbum, nullptr);
    gst_object_unref(gain);
  }
  g_object_set(p->pipeline, "audio-filter", filter, nullptr);
  p->appliedReplayGain = p->replayGain;
}

void OpenDone(GstPlayer* p) {
  KillTimer(p->host, kOpenWatchdogTimer);
  p->prerolled = true;
  QueryDuration(p);
  MediaOpened(p->control);
}

// A tag missing from the list leaves the earlier text alone, so details spread over several tag
// messages add up.
void KeepTag(const GstTagList* tags, const char* name, std::u16string* out) {
  gchar* text = nullptr;
  if (gst_tag_list_get_string(tags, name, &text) && text) *out = FromUtf8(text);
  g_free(text);
}

void HandleMessage(GstPlayer* p, GstMessage* message) {
  const MediaStatus& status = MediaStatusOf(p->control);
  if (!p->loaded || status.failed) return;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (!p->prerolled && GST_MESSAGE_SRC(message) == GST_OBJECT(p->pipeline)) OpenDone(p);
      break;
    case GST_MESSAGE_EOS:
      MediaEnded(p->control);
      break;
    case GST_MESSAGE_STREAM_START:
      FollowerStarted(p);
      break;
    case GST_MESSAGE_ERROR:
      MediaFailed(p->control);
      break;
    case GST_MESSAGE_DURATION_CHANGED:
      if (p->prerolled) QueryDuration(p);
      break;
    case GST_MESSAGE_TAG: {
      GstTagList* tags = nullptr;
      gst_message_parse_tag(message, &tags);
      if (tags) {
        KeepTag(tags, GST_TAG_TITLE, &p->title);
        KeepTag(tags, GST_TAG_ALBUM, &p->album);
        KeepTag(tags, GST_TAG_ARTIST, &p->artist);
        guint bitrate = 0;
        if (gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &bitrate) ||
            gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &bitrate)) {
          p->bitrate = bitrate;
        }
        gst_tag_list_unref(tags);
      }
      break;
    }
    default:
      break;
  }
}

// The sink of a player: the "file:" output's WAVE file, or AudioSink().
GstElement* PlayerSink(GstPlayer* p) {
  if (g_waveFile.empty()) return AudioSink();
  if (!WaveFileOpen(&p->wave, g_waveFile)) return nullptr;
  return WaveFileSink(&p->wave);
}

void* Create(MediaControl* control, HWND host) {
  if (!EnsureGst()) return nullptr;
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  if (!pipeline) return nullptr;
  gst_object_ref_sink(pipeline);
  auto* p = new GstPlayer;
  GstElement* sink = PlayerSink(p);
  if (!sink) {
    WaveFileClose(&p->wave);
    delete p;
    gst_object_unref(pipeline);
    return nullptr;
  }
  g_object_set(pipeline, "flags", kPlaybinAudio | kPlaybinSoftVolume, "audio-sink", sink, nullptr);
  gst_object_unref(sink);  // playbin holds its own reference
  g_signal_connect(pipeline, "about-to-finish", G_CALLBACK(AboutToFinish), p);
  p->control = control;
  p->host = host;
  p->pipeline = pipeline;
  p->bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(p->bus, BusSyncHandler, p, nullptr);
  return p;
}

void Destroy(void* player) {
  GstPlayer* p = P(player);
  KillTimer(p->host, kOpenWatchdogTimer);
  // To NULL first: the streaming threads are gone before the handler is removed.
  gst_element_set_state(p->pipeline, GST_STATE_NULL);
  gst_bus_set_sync_handler(p->bus, nullptr, nullptr, nullptr);
  DrainBus(p);
  gst_object_unref(p->bus);
  gst_object_unref(p->pipeline);
  WaveFileClose(&p->wave);
  delete p;
}

// Answers for every MediaIid, bits 0 to 7, so the result is 0xFF.
uint32_t Interfaces(void*) {
  uint32_t bits = 0;
  for (MediaIid iid : {MediaIid::Unknown, MediaIid::Dispatch, MediaIid::Player, MediaIid::Controls, MediaIid::Settings,
                       MediaIid::ConnectionPointContainer, MediaIid::Events, MediaIid::OcxEvents})
    bits |= MediaIidBit(iid);
  return bits;
}

bool AdviseAllowed(void*) { return true; }
MediaEventVariant EventVariant(void*) { return MediaEventVariant::Newer; }

HRESULT Load(void* player, const char16_t* path) {
  GstPlayer* p = P(player);
  const std::string hostPath = DeviceToHost(path);
  if (hostPath.empty()) return E_INVALIDARG;
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(hostPath.c_str(), &error);
  if (error) g_error_free(error);
  if (!uri) return E_INVALIDARG;
  Reset(p);
  ApplyReplayGain(p);
  g_object_set(p->pipeline, "uri", uri, nullptr);
  g_free(uri);
  p->loaded = true;
  p->needsRewind = false;
  p->lastPosition = 0;
  p->duration = 0;
  p->bitrate = 0;
  p->title.clear();
  p->album.clear();
  p->artist.clear();
  return S_OK;
}

// The media opens (ASYNC_DONE) or fails (ERROR) on GStreamer's threads.
void Preroll(void* player) {
  GstPlayer* p = P(player);
  ++p->generation;
  if (gst_element_set_state(p->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
    PostMessage(p->host, kMediaNotifyMessage, kOpenFailed, static_cast<LPARAM>(p->generation));
  } else {
    SetTimer(p->host, kOpenWatchdogTimer, kOpenWatchdogMs);
  }
}

void Unload(void* player) {
  GstPlayer* p = P(player);
  Reset(p);
  p->loaded = false;
}

void VersionInfo(void*, char16_t* out, size_t capacity) {
  gchar* version = gst_version_string();
  CopyText(out, capacity, FromUtf8(version ? version : "GStreamer"));
  g_free(version);
}

void Run(void* player) {
  GstPlayer* p = P(player);
  if (p->needsRewind) {
    Seek(p, 0);
    p->needsRewind = false;
  }
  gst_element_set_state(p->pipeline, GST_STATE_PLAYING);
}

void Hold(void* player) { gst_element_set_state(P(player)->pipeline, GST_STATE_PAUSED); }

void Rewind(void* player) {
  GstPlayer* p = P(player);
  gst_element_set_state(p->pipeline, GST_STATE_PAUSED);
  Seek(p, 0);
  p->needsRewind = false;
}

void Finish(void* player) {
  GstPlayer* p = P(player);
  gst_element_set_state(p->pipeline, GST_STATE_PAUSED);
  p->needsRewind = true;
}

void Abandon(void* player) { Reset(P(player)); }

double Position(void* player) {
  GstPlayer* p = P(player);
  if (p->needsRewind) return 0;
  gint64 ns = 0;
  if (gst_element_query_position(p->pipeline, GST_FORMAT_TIME, &ns) && ns >= 0) return ns / 1e9;
  return p->lastPosition;
}

void SetPosition(void* player, double seconds) {
  GstPlayer* p = P(player);
  Seek(p, seconds);
  p->needsRewind = false;
}

void SetVolume(void* player, int32_t volume) {
  g_object_set(P(player)->pipeline, "volume", volume / 100.0, nullptr);
}

double Duration(void* player) {
  GstPlayer* p = P(player);
  if (p->duration <= 0) QueryDuration(p);
  return p->duration;
}

// The texts come from tag messages and are empty until those arrive. An attribute other than these
// three leaves out untouched.
void ItemInfo(void* player, const char16_t* attribute, char16_t* out, size_t capacity) {
  const GstPlayer* p = P(player);
  if (EqualsNoCase(attribute, u"Title")) CopyText(out, capacity, p->title);
  if (EqualsNoCase(attribute, u"Album")) CopyText(out, capacity, p->album);
  if (EqualsNoCase(attribute, u"Artist")) CopyText(out, capacity, p->artist);
}

void QueueNext(void* player, const char16_t* path) {
  GstPlayer* p = P(player);
  std::string uri;
  const std::string hostPath = *path ? DeviceToHost(path) : std::string();
  if (!hostPath.empty()) {
    gchar* made = gst_filename_to_uri(hostPath.c_str(), nullptr);
    if (made) uri = made;
    g_free(made);
  }
  std::lock_guard<std::mutex> hold(p->nextLock);
  p->nextUri = uri;
}

void SetReplayGain(void* player, int32_t mode) { P(player)->replayGain = mode; }

void Notify(void* player, WPARAM w, LPARAM l) {
  GstPlayer* p = P(player);
  if (w == kOpenFailed) {
    if (static_cast<uint32_t>(l) == p->generation && p->loaded) MediaFailed(p->control);
    return;
  }
  if (w != kBusWake) return;
  for (GstMessage* message : TakePending(p)) {
    HandleMessage(p, message);
    gst_message_unref(message);
  }
}

void Timer(void* player, uintptr_t id) {
  GstPlayer* p = P(player);
  if (id != kOpenWatchdogTimer) return;
  KillTimer(p->host, kOpenWatchdogTimer);
  if (!p->prerolled && p->loaded) MediaFailed(p->control);
}

const MediaBackend kGstBackend = {
    .name = u"gstreamer",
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
    .seek = SetPosition,
    .setVolume = SetVolume,
    .duration = Duration,
    .itemInfo = ItemInfo,
    .notify = Notify,
    .timer = Timer,
    .observe = nullptr,
    .queueNext = QueueNext,
    .setReplayGain = SetReplayGain,
};

}  // namespace

const MediaBackend* GstMediaBackend(bool audioOutput) {
  g_audioOutput = audioOutput;
  g_waveFile.clear();
  return &kGstBackend;
}

const MediaBackend* GstMediaBackendToWaveFile(const std::string& hostPath) {
  g_audioOutput = false;
  g_waveFile = hostPath;
  return &kGstBackend;
}

// Checks that GStreamer starts and that playbin is installed; it does not look for decoders or a
// sound device. The factory found is a reference that has to be given back.
bool GstMediaAvailable() {
  if (!EnsureGst()) return false;
  GstElementFactory* factory = gst_element_factory_find("playbin");
  if (!factory) return false;
  gst_object_unref(factory);
  return true;
}

}  // namespace plat

// LeakSanitizer (the test builds): GLib's own start-up allocations, made by its
// library constructors and kept for the life of the process, and libav's decoders'
// own (AAC, WMA) are not leaks of the program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\nleak:libavutil.so\n"; }
