/*
 * Turns the player's event callbacks into WM_COMMAND messages for the main window. The player
 * reaches the handlers directly through kMethods or by dispatch id through Invoke, which forwards
 * to the same functions. The window is looked up anew for each report, and a report that finds no
 * window is dropped. The only outside state changed is PlayingEventCounter, which decides which
 * Playing reports also post an edge command.
 */
#include "playback/player_events.h"

#include <atomic>
#include <new>

#include "playback/playback_state.h"
#include "playback/player_commands.h"

namespace {

// sink has to stay the first member: Object() casts a MediaEventSink pointer straight back to this
// struct, which works only while both share one address.
struct PlayerEventSinkObject {
  plat::MediaEventSink sink;
  std::atomic<uint32_t> refs;
};

PlayerEventSinkObject* Object(plat::MediaEventSink* self) { return reinterpret_cast<PlayerEventSinkObject*>(self); }

void PostCommand(plat::HWND window, uint32_t id) {
  if (window) plat::PostMessage(window, plat::WM_COMMAND, id, 0);
}

uint32_t AddRef(plat::MediaEventSink* self) { return ++Object(self)->refs; }

uint32_t Release(plat::MediaEventSink* self) {
  // The count is kept in a local because refs is gone once the object is deleted.
  const uint32_t left = --Object(self)->refs;
  if (left == 0) delete Object(self);
  return left;
}

plat::HRESULT QueryInterface(plat::MediaEventSink* self, plat::MediaIid iid, plat::MediaEventSink** out) {
  if (!out) return plat::E_POINTER;
  switch (iid) {
    case plat::MediaIid::OcxEvents:
    case plat::MediaIid::Events:
    case plat::MediaIid::Dispatch:
    case plat::MediaIid::Unknown:
      AddRef(self);
      *out = self;
      return plat::S_OK;
    default:
      *out = nullptr;
      return plat::E_NOINTERFACE;
  }
}

plat::HRESULT GetTypeInfoCount(plat::MediaEventSink*, uint32_t*) { return plat::E_NOTIMPL; }
plat::HRESULT GetTypeInfo(plat::MediaEventSink*, uint32_t, void**) { return plat::E_NOTIMPL; }
plat::HRESULT GetIDsOfNames(plat::MediaEventSink*, const char16_t* const*, uint32_t, int32_t*) {
  return plat::E_NOTIMPL;
}

// The state number itself is the command id; Stopped and Playing can add a second command after
// it.
plat::HRESULT PlayStateChange(plat::MediaEventSink*, int32_t newState) {
  const plat::HWND window = plat::FindWindow(kPlayerEventWindowClass, nullptr);
  PostCommand(window, static_cast<uint32_t>(newState));
  if (newState == plat::PlayStateStopped) PostCommand(window, CMD_STOPPED);
  if (newState == plat::PlayStatePlaying) {
    PlaybackState& playback = Playback();
    // Every other Playing report posts the edge: at 0 it is posted and the counter becomes 1, the
    // next report only takes it back to 0, and the third posts again. A higher value silences that
    // many reports.
    if (playback.PlayingEventCounter == 0) {
      PostCommand(window, CMD_PLAYING_EDGE);
      playback.PlayingEventCounter = 1;
    } else {
      --playback.PlayingEventCounter;
    }
  }
  return plat::S_OK;
}

// A broken file is treated like a finished one.
plat::HRESULT MediaError(plat::MediaEventSink*, void*) {
  PostCommand(plat::FindWindow(kPlayerEventWindowClass, nullptr), plat::PlayStateMediaEnded);
  return plat::S_OK;
}

plat::HRESULT OtherEvent(plat::MediaEventSink*, int32_t) { return plat::S_OK; }

plat::HRESULT Invoke(plat::MediaEventSink* self, int32_t dispId, const plat::DispParams* params) {
  if (!params) return plat::E_POINTER;
  if (params->cNamedArgs != 0) return plat::DISP_E_NONAMEDARGS;
  // A notification without its argument is not read past its end.
  const bool hasArgument = params->cArgs > 0 && params->rgvarg;
  if (dispId == plat::DispIdPlayStateChange && hasArgument) PlayStateChange(self, params->rgvarg[0].lVal);
  if (dispId == plat::DispIdMediaError && hasArgument) MediaError(self, params->rgvarg[0].pdispVal);
  return plat::DISP_E_MEMBERNOTFOUND;
}

const plat::MediaEventSinkMethods kMethods = {
    .QueryInterface = QueryInterface,
    .AddRef = AddRef,
    .Release = Release,
    .GetTypeInfoCount = GetTypeInfoCount,
    .GetTypeInfo = GetTypeInfo,
    .GetIDsOfNames = GetIDsOfNames,
    .Invoke = Invoke,
    .PlayStateChange = PlayStateChange,
    .MediaError = MediaError,
    .OtherEvent = OtherEvent,
};

}  // namespace

plat::MediaEventSink* CreatePlayerEventSink() {
  auto* object = new (std::nothrow) PlayerEventSinkObject{{&kMethods}, {1}};
  return object ? &object->sink : nullptr;
}
