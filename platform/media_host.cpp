// The host window of the media player control, the controls it holds, their
// connection points and the delivery of notifications to the advised sinks (the
// play-state machine is platform/media_play.cpp).
#include <map>
#include <vector>

#include "platform/media.h"
#include "platform/media_internal.h"
#include "platform/sysvalues.h"
#include "platform/text.h"
#include "platform/window_internal.h"

namespace plat {

namespace {

// The map owns the controls. An entry goes in at WM_CREATE and comes out at WM_DESTROY or in
// MediaReset, and whoever takes it out also destroys the control.
struct MediaHostState {
  const MediaBackend* backend = nullptr;
  std::map<HWND, MediaControl*> controls;
};

// Made at first use and never deleted, so it can still be used while other static objects are torn
// down at exit.
MediaHostState& Host() {
  static MediaHostState* state = new MediaHostState;
  return *state;
}

// Gives back each connection's sink reference, then the player, then the record. Both callers take
// the control out of the map first, so a sink that looks it up by window from its Release finds
// nothing instead of a record half destroyed.
void DestroyControl(MediaControl* control) {
  for (MediaControl::Connection& c : control->connections) c.sink->methods->Release(c.sink);
  control->connections.clear();
  if (control->player) control->backend->destroy(control->player);
  delete control;
}

// Returns a copy made under the lock, so the caller can use the title after the lock is gone; an
// unknown window gives an empty one.
std::u16string WindowTitle(HWND window) {
  detail::WindowState& s = detail::Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.windows.find(window);
  return it == s.windows.end() ? std::u16string() : it->second.title;
}

MediaControl* ControlOf(HWND host) {
  auto it = Host().controls.find(host);
  return it == Host().controls.end() ? nullptr : it->second;
}

LRESULT HostWindowProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CREATE: {
      const MediaBackend* backend = Host().backend;
      // The window's title carries the class id of the control to make. Another title, or no back
      // end set yet, makes the window's creation fail with -1.
      const std::u16string classId = WindowTitle(window);
      if (!backend || !IsMediaPlayerClassId(classId.c_str())) return -1;
      auto* control = new MediaControl;
      control->backend = backend;
      control->host = window;
      // The back end gets the record before it is in the map, so AxGetControl still answers null
      // for this window while create runs. If create fails, the record can simply be deleted.
      control->player = backend->create(control, window);
      if (!control->player) {
        delete control;
        return -1;
      }
      // MediaVolume answers from the status and not from the player, so the two are made equal
      // from the start.
      backend->setVolume(control->player, control->status.volume);
      Host().controls[window] = control;
      return 0;
    }
    case WM_DESTROY:
      if (MediaControl* control = ControlOf(window)) {
        Host().controls.erase(window);
        DestroyControl(control);
      }
      return 0;
    case detail::kMediaFollowerOpenedMessage:
      // A message that arrives after the control has gone finds no entry and is dropped; the same
      // holds for the two cases below.
      if (MediaControl* control = ControlOf(window)) detail::FollowerOpened(control, w);
      return 0;
    case kMediaNotifyMessage:
      if (MediaControl* control = ControlOf(window)) control->backend->notify(control->player, w, l);
      return 0;
    case WM_TIMER:
      if (MediaControl* control = ControlOf(window)) control->backend->timer(control->player, w);
      return 0;
    default:
      return DefWindowProc(window, message, w, l);
  }
}

// Every advised sink, each held for the length of its call.
template <typename Call>
void ForEachSink(MediaControl* control, Call call) {
  // Works on a copy of the list, because a sink may advise or unadvise during its call and so
  // change the original. The extra references keep a sink alive even if it is unadvised meanwhile;
  // it is still called in this round, while one added now waits for the next.
  if (!control) return;
  std::vector<MediaControl::Connection> connections = control->connections;
  for (const MediaControl::Connection& c : connections) c.sink->methods->AddRef(c.sink);
  for (const MediaControl::Connection& c : connections) call(c);
  for (const MediaControl::Connection& c : connections) c.sink->methods->Release(c.sink);
}

}  // namespace

void SetMediaBackend(const MediaBackend* backend) { Host().backend = backend; }
const MediaBackend* GetMediaBackend() { return Host().backend; }

void MediaReset() {
  // The swap empties the host's map before the first control is destroyed. The back end stays set.
  std::map<HWND, MediaControl*> controls;
  controls.swap(Host().controls);
  for (auto& [host, control] : controls) DestroyControl(control);
}

bool IsMediaPlayerClassId(const char16_t* classId) {
  return classId && EqualsNoCase(classId, kMediaPlayerClassId);
}

bool AxWinInit() {
  RegisterWindowClass(kAxHostClass, HostWindowProc);
  detail::WindowState& s = detail::Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  // The class table is searched by the folded name. The result is read back from it, so a class of
  // this name with another window procedure gives false.
  std::u16string key = kAxHostClass;
  for (char16_t& c : key) c = FoldCase(c);
  auto it = s.classes.find(key);
  return it != s.classes.end() && it->second == HostWindowProc;
}

MediaControl* AxGetControl(HWND host) { return ControlOf(host); }

bool MediaQueryInterface(MediaControl* control, MediaIid iid) { return detail::MediaAnswers(control, iid); }

bool MediaFindConnectionPoint(MediaControl* control, MediaIid events) {
  if (events != MediaIid::Events && events != MediaIid::OcxEvents) return false;
  return detail::MediaAnswers(control, MediaIid::ConnectionPointContainer) && detail::MediaAnswers(control, events);
}

HRESULT MediaAdvise(MediaControl* control, MediaIid events, MediaEventSink* sink, uint32_t* cookie) {
  if (!sink || !cookie) return E_POINTER;
  if (!MediaFindConnectionPoint(control, events)) return CONNECT_E_NOCONNECTION;
  if (!control->backend->adviseAllowed(control->player)) return CONNECT_E_CANNOTCONNECT;
  // The reference QueryInterface hands out becomes the connection's own, released by MediaUnadvise
  // or DestroyControl. On the failure paths the caller's cookie is left as it was. Cookies count
  // up from 1.
  MediaEventSink* answered = nullptr;
  if (sink->methods->QueryInterface(sink, events, &answered) != S_OK || !answered) return CONNECT_E_CANNOTCONNECT;
  *cookie = control->nextCookie++;
  control->connections.push_back({*cookie, events, answered});
  return S_OK;
}

HRESULT MediaUnadvise(MediaControl* control, uint32_t cookie) {
  if (!control) return E_POINTER;
  for (auto it = control->connections.begin(); it != control->connections.end(); ++it) {
    if (it->cookie != cookie) continue;
    MediaEventSink* sink = it->sink;
    // Erased before the Release, which may run code of the sink that comes back to this list; the
    // iterator is not used after that.
    control->connections.erase(it);
    sink->methods->Release(sink);
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

namespace detail {

bool MediaAnswers(MediaControl* control, MediaIid iid) {
  // A null control or one without a player answers no interface, so callers that test this first
  // need no null check of their own.
  return control && control->player && (control->backend->interfaces(control->player) & MediaIidBit(iid)) != 0;
}

void RaisePlayStateChange(MediaControl* control, int32_t newState) {
  ForEachSink(control, [&](const MediaControl::Connection& c) {
    if (c.events == MediaIid::Events) {
      c.sink->methods->PlayStateChange(c.sink, newState);
    } else {
      // The argument lives on the stack, so a sink can use it only during the call.
      const Variant arg{VT_I4, newState, nullptr};
      const DispParams params{&arg, nullptr, 1, 0};
      c.sink->methods->Invoke(c.sink, DispIdPlayStateChange, &params);
    }
  });
}

void RaiseMediaError(MediaControl* control) {
  ForEachSink(control, [&](const MediaControl::Connection& c) {
    // The media object handed along is the control itself (the sink does not use it).
    if (c.events == MediaIid::Events) {
      c.sink->methods->MediaError(c.sink, control);
    } else {
      const Variant arg{VT_DISPATCH, 0, control};
      const DispParams params{&arg, nullptr, 1, 0};
      c.sink->methods->Invoke(c.sink, DispIdMediaError, &params);
    }
  });
}

void RaiseEvent(MediaControl* control, int32_t dispId, int32_t value) {
  ForEachSink(control, [&](const MediaControl::Connection& c) {
    if (c.events == MediaIid::Events) {
      // Sinks of the custom interface learn only which event it was; the value reaches just the
      // dispatch sinks.
      c.sink->methods->OtherEvent(c.sink, dispId);
    } else {
      const Variant arg{VT_I4, value, nullptr};
      const DispParams params{&arg, nullptr, 1, 0};
      c.sink->methods->Invoke(c.sink, dispId, &params);
    }
  });
}

}  // namespace detail
}  // namespace plat
