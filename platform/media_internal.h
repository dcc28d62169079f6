// The control record the host window keeps (shared by the host window's file and
// the play-state machine).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/media.h"

namespace plat {

struct MediaControl {
  const MediaBackend* backend = nullptr;
  void* player = nullptr;
  HWND host = 0;
  struct Connection {
    uint32_t cookie;
    MediaIid events;
    MediaEventSink* sink;  // the connection's reference
  };
  std::vector<Connection> connections;
  uint32_t nextCookie = 1;
  MediaStatus status;
};

namespace detail {

// Whether the control's player answers the interface.
bool MediaAnswers(MediaControl* control, MediaIid iid);

// The notifications to every advised sink.
void RaisePlayStateChange(MediaControl* control, int32_t newState);
void RaiseMediaError(MediaControl* control);
// Any other notification (the custom interface's OtherEvent, or Invoke with the
// dispatch id and one VT_I4 argument).
void RaiseEvent(MediaControl* control, int32_t dispId, int32_t value);

// The host window's own message: the follower put again has opened (wParam: the
// open's generation; a later open drops it).
constexpr uint32_t kMediaFollowerOpenedMessage = WM_USER + 0x3A1;
void FollowerOpened(MediaControl* control, WPARAM generation);

}  // namespace detail
}  // namespace plat
