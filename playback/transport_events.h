// What the transport announces: a track started (and the player's texts of an
// untagged one arrived), the queue was rebuilt, the play state changed, the play
// position changed. Any number of listeners (up to
// kMaxListeners per event) take each event, in the order they subscribed, on the
// window thread, after the state they describe is set. The playback state reset
// forgets every listener; app/ subscribes the program's own at start-up.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "library/tags.h"

// What the player is doing, as other programs are told it.
enum class PlayState : uint8_t {
  Stopped = 0,
  Playing = 1,
  Paused = 2,
};

// The track the player was just given.
struct StartedTrack {
  const char16_t* path = u"";
  const TagInfo* tags = nullptr;  // title from the file name when the tag has none
  bool tagged = false;            // the tag gave a title, an album or an artist
  int32_t startSeconds = 0;       // where playing starts (a pending seek's target)
  int32_t durationSeconds = 0;    // 0 when the probe could not tell
  bool paused = false;            // started paused
};

// The texts the player gave for a track whose file carries no tag (null or empty:
// not given).
struct PlayerTrackInfo {
  const char16_t* title = nullptr;
  const char16_t* album = nullptr;
  const char16_t* artist = nullptr;
};

// A fixed list of plain function listeners.
template <typename... Args>
class Listeners {
 public:
  using Listener = void (*)(Args...);
  static constexpr size_t kMaxListeners = 8;

  // False when the list is full or the listener is null; a listener already in the
  // list is not added twice.
  bool Subscribe(Listener listener) {
    if (!listener || count_ == kMaxListeners) return false;
    for (size_t i = 0; i < count_; ++i) {
      if (listeners_[i] == listener) return true;
    }
    listeners_[count_++] = listener;
    return true;
  }
  void Unsubscribe(Listener listener) {
    for (size_t i = 0; i < count_; ++i) {
      if (listeners_[i] != listener) continue;
      for (size_t j = i + 1; j < count_; ++j) listeners_[j - 1] = listeners_[j];
      listeners_[--count_] = nullptr;
      return;
    }
  }
  // Every listener of the moment the announcement begins hears it once: one that
  // subscribes meanwhile hears the next, one that leaves meanwhile still hears this.
  void Announce(Args... args) const {
    const std::array<Listener, kMaxListeners> now = listeners_;
    const size_t n = count_;
    for (size_t i = 0; i < n; ++i) now[i](args...);
  }
  size_t size() const { return count_; }

 private:
  std::array<Listener, kMaxListeners> listeners_{};
  size_t count_ = 0;
};

struct TransportEvents {
  Listeners<const StartedTrack&> trackStarted;
  // The player's media information of an untagged track arrived.
  Listeners<const PlayerTrackInfo&> trackInfoChanged;
  // The play queue was filled anew from the library.
  Listeners<> queueRebuilt;
  // Playing or Paused with every start and pause toggle; Stopped when the program
  // closes.
  Listeners<PlayState> playStateChanged;
  // The position the player reported, in seconds (polled once a second while playing).
  Listeners<int32_t> positionChanged;
};
TransportEvents& OnTransportEvents();
void ResetTransportEvents();
