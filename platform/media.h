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
//   stop             Stopped (1) at once; the position goes back to 0.
//   seek             no notification; before the media is open the position is kept
//                    and applied when it opens.
//   end of the media MediaEnded (8), then Stopped (1); the position goes back to 0.
//   a decoding error MediaError, then nothing (the control stays stopped).
// The older variant (simulated player only) differs in two places: open reports
// Stopped (1) before Transitioning (9), and no Buffering is reported.
// Every open also reports OpenStateChange (other notification) with no reaction.
#pragma once
#include <cstddef>
#include <cstdint>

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
  E_NOINTERFACE = static_cast<HRESULT>(0x80004002u),
  E_POINTER = static_cast<HRESULT>(0x80004003u),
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

// What a media back end offers; one is installed at start-up. player is the back
// end's own object for one control. All calls come on the UI thread.
struct MediaBackend {
  const char16_t* name;
  // A new player for a control in its host window; null when it cannot be made.
  void* (*create)(MediaControl* control, HWND host);
  void (*destroy)(void* player);
  // Which of the interfaces the player answers (bits of 1 << MediaIid), and
  // whether advising a sink succeeds.
  uint32_t (*interfaces)(void* player);
  bool (*adviseAllowed)(void* player);
  HRESULT (*open)(void* player, const char16_t* path);
  void (*close)(void* player);
  int32_t (*playState)(void* player);
  void (*versionInfo)(void* player, char16_t* out, size_t capacity);
  void (*play)(void* player);
  void (*pause)(void* player);
  void (*stop)(void* player);
  double (*position)(void* player);                 // seconds
  void (*setPosition)(void* player, double seconds);
  void (*setAutoStart)(void* player, bool on);
  int32_t (*volume)(void* player);                  // 0 ... 100
  void (*setVolume)(void* player, int32_t volume);  // kept within 0 ... 100
  void (*setErrorDialogs)(void* player, bool on);
  int32_t (*itemCount)(void* player);               // 1 while a media is set, else 0
  double (*duration)(void* player);                 // seconds, 0 while unknown
  // "Title", "Album" or "Artist" of the current media (empty while unknown).
  void (*itemInfo)(void* player, const char16_t* attribute, char16_t* out, size_t capacity);
  // A message the back end posted to the host window (kMediaNotifyMessage) and a
  // timer of the host window, delivered on the UI thread.
  void (*notify)(void* player, WPARAM w, LPARAM l);
  void (*timer)(void* player, uintptr_t id);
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
// The current playlist (the one media that was put) and its items.
int32_t MediaPlaylistCount(MediaControl* control);
// false for an index without an item.
bool MediaItemDuration(MediaControl* control, int32_t index, double* seconds);
bool MediaItemInfo(MediaControl* control, int32_t index, const char16_t* attribute, char16_t* out,
                   size_t capacity);

// For back ends (UI thread): the notifications to every advised sink.
void MediaRaisePlayStateChange(MediaControl* control, int32_t newState);
void MediaRaiseMediaError(MediaControl* control);
// Any other notification (the custom interface's OtherEvent, or Invoke with the
// dispatch id and one VT_I4 argument).
void MediaRaiseEvent(MediaControl* control, int32_t dispId, int32_t value);

}  // namespace plat
