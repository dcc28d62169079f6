// The media player control and its host window: the program creates a window of
// the class "AtlAxWin80" whose text is the control's class id, asks it for the
// control and drives the control through the operations below. The control is
// made by the media back end chosen once at start-up (GStreamer's playbin for
// real audio, or the simulated player on the virtual clock); the program never
// asks which one runs.
//
// Notifications. A control reports to the event sinks advised on its two
// connection points: the custom events interface (PlayStateChange, MediaError and
// one entry for every other notification) or the dispatch interface (Invoke with
// the dispatch ids below). Sinks are called on the UI thread only, from the host
// window's procedure or from inside an operation the program called; a back end's
// own threads reach the UI thread only as messages posted to the host window.
//
// The order of the play-state notifications (the newer event variant, which the
// GStreamer back end follows; the simulated player can follow either):
//   open (put URL)   Transitioning (9) at once; when the media is open, Buffering (6),
//                    then Playing (3) if play was asked for meanwhile (or autoStart
//                    is on), Paused (2) if pause was, else Ready (10). A file that is
//                    missing, undecodable or without a codec gives MediaError instead
//                    of Buffering, and the control stays stopped without a further
//                    play-state notification.
//   play             Playing (3) at once when the media is open and not playing.
//   pause            Paused (2) at once when the media is open and not paused.
//   stop             Stopped (1) at once; the position goes back to 0 (a seek asked
//                    for before the media opened is dropped). After a MediaError
//                    the control stays silent until the next open.
//   seek             no notification; before the media is open the position is kept
//                    and applied when it opens.
//   end of the media MediaEnded (8), then Stopped (1); the position goes back to 0.
//   a decoding error MediaError, then nothing (the control stays stopped).
// The older variant (simulated player only) differs in two places: open reports
// Stopped (1) before Transitioning (9), and no Buffering is reported.
// Every open also reports OpenStateChange (other notification) with no reaction.
// The host runs this order once for every back end (platform/media_play.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com.h"
#include "platform/window.h"

namespace plat {

// Play states (the player's numbering).
enum : int32_t {
  PlayStateUndefined = 0,
  PlayStateStopped = 1,
  PlayStatePaused = 2,
  PlayStatePlaying = 3,
  PlayStateBuffering = 6,
  PlayStateMediaEnded = 8,
  PlayStateTransitioning = 9,
  PlayStateReady = 10,
};

// Dispatch ids of the notifications.
enum : int32_t {
  DispIdOpenStateChange = 5001,
  DispIdPlayStateChange = 5101,
  DispIdMediaError = 5821,
};

// Result codes of the control and of event sinks.
enum : HRESULT {
  DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u),
  DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u),
  CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u),
  CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u),
};

// The interfaces a control or a sink is asked for.
enum class MediaIid : uint8_t {
  Unknown,
  Dispatch,
  Player,                    // the player's main interface
  Controls,                  // play, pause, stop, position
  Settings,                  // volume, autoStart, error dialogs
  ConnectionPointContainer,  // finding the connection points
  Events,                    // the custom events interface
  OcxEvents,                 // the dispatch events interface
};

// Arguments of a dispatch call (only what the notifications use).
enum : uint16_t { VT_EMPTY = 0, VT_I4 = 3, VT_DISPATCH = 9 };
struct Variant {
  uint16_t vt;
  int32_t lVal;
  void* pdispVal;
};
struct DispParams {
  const Variant* rgvarg;  // the arguments, the first at index 0
  const int32_t* rgdispidNamedArgs;
  uint32_t cArgs;
  uint32_t cNamedArgs;
};

// An event sink: the program's object, reference counted, reached through its
// method table. QueryInterface answers the interfaces the sink implements.
struct MediaEventSink;
struct MediaEventSinkMethods {
  HRESULT (*QueryInterface)(MediaEventSink* self, MediaIid iid, MediaEventSink** out);
  uint32_t (*AddRef)(MediaEventSink* self);
  uint32_t (*Release)(MediaEventSink* self);
  // The dispatch interface.
  HRESULT (*GetTypeInfoCount)(MediaEventSink* self, uint32_t* count);
  HRESULT (*GetTypeInfo)(MediaEventSink* self, uint32_t index, void** info);
  HRESULT (*GetIDsOfNames)(MediaEventSink* self, const char16_t* const* names, uint32_t count, int32_t* ids);
  HRESULT (*Invoke)(MediaEventSink* self, int32_t dispId, const DispParams* params);
  // The custom events interface.
  HRESULT (*PlayStateChange)(MediaEventSink* self, int32_t newState);
  HRESULT (*MediaError)(MediaEventSink* self, void* mediaObject);
  HRESULT (*OtherEvent)(MediaEventSink* self, int32_t dispId);
};
struct MediaEventSink {
  const MediaEventSinkMethods* methods;
};

// A control held by a host window (the platform's object).
struct MediaControl;

constexpr uint32_t MediaIidBit(MediaIid iid) { return 1u << static_cast<uint32_t>(iid); }

// The event variant a player follows (platform/media.h's order above).
enum class MediaEventVariant : int32_t { Older = 1, Newer = 2 };

// What a media back end offers; one is installed at start-up. The host runs the
// play-state machine (the states, the order of the notifications, the wishes made
// before a media opened, the pending seek, the settings) once for every back end;
// a back end does only the mechanics: it loads, runs, holds and rewinds its media
// and tells the host when the media opened, failed or ended (MediaOpened,
// MediaFailed, MediaEnded below). player is the back end's own object for one
// control. All calls come on the UI thread.
struct MediaBackend {
  const char16_t* name;
  // A new player for a control in its host window; null when it cannot be made.
  void* (*create)(MediaControl* control, HWND host);
  void (*destroy)(void* player);
  // Which of the interfaces the player answers (bits of 1 << MediaIid), and
  // whether advising a sink succeeds.
  uint32_t (*interfaces)(void* player);
  bool (*adviseAllowed)(void* player);
  MediaEventVariant (*eventVariant)(void* player);
  // Takes the media at path (not empty) in place of the one before; a failure
  // code refuses the URL and changes nothing. After the open's first
  // notifications the host calls preroll: the media then opens or fails later,
  // reported from the host window's notify or timer.
  HRESULT (*load)(void* player, const char16_t* path);
  void (*preroll)(void* player);
  void (*unload)(void* player);  // close: the media and its resources go
  void (*versionInfo)(void* player, char16_t* out, size_t capacity);
  // An open media only: play on from the position (from 0 after its end), hold
  // at the position, hold at 0 (stop), and hold at its end after MediaEnded
  // (the position then reads 0 and the next run starts from 0).
  void (*run)(void* player);
  void (*hold)(void* player);
  void (*rewind)(void* player);
  void (*finish)(void* player);
  // The media failed (MediaFailed): release what it held.
  void (*abandon)(void* player);
  double (*position)(void* player);                 // seconds, of an open media
  void (*seek)(void* player, double seconds);       // an open media; seconds >= 0
  void (*setVolume)(void* player, int32_t volume);  // 0 ... 100
  double (*duration)(void* player);                 // seconds of an open media, 0 while unknown
  // "Title", "Album" or "Artist" of the current media (empty while unknown).
  void (*itemInfo)(void* player, const char16_t* attribute, char16_t* out, size_t capacity);
  // A message the back end posted to the host window (kMediaNotifyMessage) and a
  // timer of the host window, delivered on the UI thread.
  void (*notify)(void* player, WPARAM w, LPARAM l);
  void (*timer)(void* player, uintptr_t id);
  // The program's call as it arrives ("open PATH", "play", "pause", "stop",
  // "seek S", "close"), before the host looks at it; may be null.
  void (*observe)(void* player, const char* call);
  // May be null (no gapless playback): the media to play on without a gap when the
  // open one reaches its end (empty: none). The back end that takes it reports
  // MediaAdvanced when its first sample plays, instead of MediaEnded.
  void (*queueNext)(void* player, const char16_t* path);
  // May be null: the ReplayGain mode (MediaReplayGain) for the media loaded from now on.
  void (*setReplayGain)(void* player, int32_t mode);
};
void SetMediaBackend(const MediaBackend* backend);
const MediaBackend* GetMediaBackend();
// Destroys every control and forgets the advised sinks (tests start again).
void MediaReset();

// The host window.
constexpr const char16_t* kAxHostClass = u"AtlAxWin80";
// The class id that names the media player control (platform/sysvalues.h writes it
// under HKEY_CLASSES_ROOT\WMPlayer.OCX\CLSID).
bool IsMediaPlayerClassId(const char16_t* classId);
// Registers the host window class (once); true when it is registered. A host
// window created with the player's class id as its text makes a control through
// the installed back end; without a back end, or when it fails, the creation fails.
bool AxWinInit();
// The control a host window holds, or null.
MediaControl* AxGetControl(HWND host);
// Back ends post this message to their host window from any thread; the host
// hands it to the back end's notify on the UI thread.
constexpr uint32_t kMediaNotifyMessage = WM_USER + 0x3A0;

// Interfaces and connection points.
bool MediaQueryInterface(MediaControl* control, MediaIid iid);
// events is MediaIid::Events or MediaIid::OcxEvents.
bool MediaFindConnectionPoint(MediaControl* control, MediaIid events);
// Keeps a reference to the sink (asked for the point's interface); the cookie
// names the connection for MediaUnadvise.
HRESULT MediaAdvise(MediaControl* control, MediaIid events, MediaEventSink* sink, uint32_t* cookie);
HRESULT MediaUnadvise(MediaControl* control, uint32_t cookie);

// The player's main interface.
HRESULT MediaClose(MediaControl* control);
HRESULT MediaPutUrl(MediaControl* control, const char16_t* url);
int32_t MediaPlayState(MediaControl* control);
void MediaVersionInfo(MediaControl* control, char16_t* out, size_t capacity);
// The controls.
void MediaPlay(MediaControl* control);
void MediaPause(MediaControl* control);
void MediaStop(MediaControl* control);
double MediaCurrentPosition(MediaControl* control);
void MediaPutCurrentPosition(MediaControl* control, double seconds);
// The settings.
void MediaPutAutoStart(MediaControl* control, bool on);
int32_t MediaVolume(MediaControl* control);
void MediaPutVolume(MediaControl* control, int32_t volume);
void MediaPutEnableErrorDialogs(MediaControl* control, bool on);
// The media to follow the current one without a gap (null or empty: none, the
// default). A back end that plays it on reports the current media's end as ever
// (MediaEnded, then Stopped) when the follower's first sample plays, and a put_URL
// of the follower then opens it at once (Transitioning, Buffering, then the wished
// state) without stopping what plays; any other put_URL opens as ever. Without
// gapless playback in the back end the end of the media is its end.
void MediaPutNextUrl(MediaControl* control, const char16_t* url);
// ReplayGain from the tags of the media: off, each track's gain, its album's.
enum MediaReplayGain : int32_t { ReplayGainOff = 0, ReplayGainTrack = 1, ReplayGainAlbum = 2 };
void MediaPutReplayGain(MediaControl* control, int32_t mode);
// The current playlist (the one media that was put) and its items.
int32_t MediaPlaylistCount(MediaControl* control);
// false for an index without an item.
bool MediaItemDuration(MediaControl* control, int32_t index, double* seconds);
bool MediaItemInfo(MediaControl* control, int32_t index, const char16_t* attribute, char16_t* out,
                   size_t capacity);

// For back ends (UI thread): what happened to the media of the open in progress.
// The host ignores a report that does not fit the state (an end while not
// playing, an open after a failure or a close).
void MediaOpened(MediaControl* control);  // it opened (Buffering, then the wished state)
void MediaFailed(MediaControl* control);  // missing, undecodable, no codec, a decoding error
void MediaEnded(MediaControl* control);   // played to its end (MediaEnded, then Stopped)
// The follower (MediaPutNextUrl) plays on without a gap: its first sample plays.
void MediaAdvanced(MediaControl* control);

// The state the host keeps for a control, as it is now.
struct MediaStatus {
  std::u16string url;  // the media put last; empty before and after a close
  int32_t state = PlayStateUndefined;
  bool opened = false;       // the media of url is open
  bool failed = false;       // ... or failed to open or to decode
  bool closed = false;
  bool wantPlay = false;     // play (or autoStart) asked for before it opened
  bool wantPause = false;
  double pendingSeek = -1;   // seconds, applied when it opens
  bool autoStart = true;
  bool errorDialogs = true;
  int32_t volume = 50;
  std::u16string nextUrl;        // the follower handed to the back end
  bool followerPlaying = false;  // url is the follower, playing since the end of the one before
  uint32_t openGeneration = 0;   // counts the opens, so that a late report of one is dropped
};
const MediaStatus& MediaStatusOf(const MediaControl* control);

}  // namespace plat
