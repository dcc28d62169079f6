// The play-state machine of every media control: the program's calls and the back
// end's reports become states and notifications in the order platform/media.h
// gives, the same for every back end; the back end only moves its media.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/media.h"
#include "platform/media_internal.h"
#include "platform/text.h"

namespace plat {

namespace {

// The hook is optional. It is told of a call before the media's state is looked at, so calls that
// then do nothing are reported too.
void Observe(MediaControl* control, const char* call) {
  if (control->backend->observe) control->backend->observe(control->player, call);
}

bool Older(MediaControl* control) {
  return control->backend->eventVariant(control->player) == MediaEventVariant::Older;
}

// A media is set and the control is not closed.
bool HasMedia(const MediaStatus& s) { return !s.url.empty() && !s.closed; }

// The state is stored before the sinks are called, so one that asks MediaPlayState during the
// notification already gets the new state.
void Enter(MediaControl* control, int32_t state) {
  control->status.state = state;
  detail::RaisePlayStateChange(control, state);
}

// Before the media opened, play or pause is kept for when it opens (only while it
// opens: after a failure or a stop it is dropped); true when the call ends there.
bool KeptForTheOpen(MediaStatus& s, bool play) {
  // The last call wins: play and then pause during the open leaves wantPlay false and wantPause
  // true, and the media opens paused.
  if (s.opened) return false;
  if (s.state == PlayStateTransitioning) {
    s.wantPlay = play;
    s.wantPause = !play;
  }
  return true;
}

void Run(MediaControl* control) {
  control->backend->run(control->player);
  Enter(control, PlayStatePlaying);
}

// The open of a media: its first notifications; the back end opens it, or (the
// follower already playing) the host reports it open from its message queue.
void BeginOpen(MediaControl* control, const char16_t* url, bool follower) {
  MediaStatus& s = control->status;
  s.url = url;
  s.opened = false;
  s.failed = false;
  // Auto start counts as a play call made at once; a pause or stop during the open still overrides
  // it.
  s.wantPlay = s.autoStart;
  s.wantPause = false;
  s.pendingSeek = -1;
  s.nextUrl.clear();
  s.followerPlaying = false;
  // Each open gets a new number, so a follower message posted for an earlier open no longer
  // matches in FollowerOpened.
  ++s.openGeneration;
  if (Older(control)) Enter(control, PlayStateStopped);
  // Set directly and not through Enter, because the open-state notification has to come between
  // the new state and its play-state notification.
  s.state = PlayStateTransitioning;
  detail::RaiseEvent(control, DispIdOpenStateChange, 0);
  detail::RaisePlayStateChange(control, PlayStateTransitioning);
  if (follower) {
    // Posted and not called, so the notifications of the finished open come after MediaPutUrl has
    // returned, as a sink would expect from a real open.
    PostMessage(control->host, detail::kMediaFollowerOpenedMessage, s.openGeneration, 0);
  } else {
    control->backend->preroll(control->player);
  }
}

}  // namespace

const MediaStatus& MediaStatusOf(const MediaControl* control) { return control->status; }

// Raises no notification. The new generation cancels a follower message still in the queue, and
// since nothing here clears closed again, a later MediaPutUrl gives E_FAIL.
HRESULT MediaClose(MediaControl* control) {
  if (!detail::MediaAnswers(control, MediaIid::Player)) return E_POINTER;
  Observe(control, "close");
  control->backend->unload(control->player);
  MediaStatus& s = control->status;
  s.nextUrl.clear();
  s.followerPlaying = false;
  ++s.openGeneration;
  s.closed = true;
  s.opened = false;
  s.url.clear();
  s.state = PlayStateUndefined;
  return S_OK;
}

HRESULT MediaPutUrl(MediaControl* control, const char16_t* url) {
  if (!detail::MediaAnswers(control, MediaIid::Player)) return E_POINTER;
  if (!url) return E_INVALIDARG;
  Observe(control, ("open " + ToUtf8(url)).c_str());
  MediaStatus& s = control->status;
  if (s.closed || !*url) return E_FAIL;
  // The follower that plays on since the end of the media before is not loaded again.
  if (s.followerPlaying && EqualsNoCase(url, s.url)) {
    // MediaAdvanced has already made the follower the current URL, so putting that same URL only
    // repeats the notifications of an open. BeginOpen clears followerPlaying, so putting it once
    // more does load it.
    BeginOpen(control, url, true);
    return S_OK;
  }
  const HRESULT loaded = control->backend->load(control->player, url);
  // The status is touched only after the load was accepted, so a refused URL leaves the former
  // media's URL and state in place.
  if (loaded < 0) return loaded;
  BeginOpen(control, url, false);
  return S_OK;
}

int32_t MediaPlayState(MediaControl* control) {
  return detail::MediaAnswers(control, MediaIid::Player) ? control->status.state : PlayStateUndefined;
}

void MediaVersionInfo(MediaControl* control, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  if (detail::MediaAnswers(control, MediaIid::Player)) control->backend->versionInfo(control->player, out, capacity);
  // The text is emptied first and its last unit zeroed afterwards, so it ends within the buffer
  // whatever the back end wrote.
  out[capacity - 1] = 0;
}

void MediaPlay(MediaControl* control) {
  if (!detail::MediaAnswers(control, MediaIid::Controls)) return;
  Observe(control, "play");
  MediaStatus& s = control->status;
  if (!HasMedia(s)) return;
  if (KeptForTheOpen(s, true)) return;
  if (s.state != PlayStatePlaying) Run(control);
}

void MediaPause(MediaControl* control) {
  if (!detail::MediaAnswers(control, MediaIid::Controls)) return;
  Observe(control, "pause");
  MediaStatus& s = control->status;
  if (!HasMedia(s)) return;
  if (KeptForTheOpen(s, false)) return;
  // Only a paused media is skipped. An open one that is stopped or ready is held too and reports
  // Paused.
  if (s.state == PlayStatePaused) return;
  control->backend->hold(control->player);
  Enter(control, PlayStatePaused);
}

void MediaStop(MediaControl* control) {
  if (!detail::MediaAnswers(control, MediaIid::Controls)) return;
  Observe(control, "stop");
  MediaStatus& s = control->status;
  if (!HasMedia(s)) return;
  // A stop during the open does not cancel it. It drops the kept play, pause and seek, and the
  // state it enters makes MediaOpened end without starting the media.
  s.wantPlay = s.wantPause = false;
  s.pendingSeek = -1;
  if (s.opened) control->backend->rewind(control->player);
  if (s.failed) return;  // a failed media stays silent
  Enter(control, PlayStateStopped);
}

double MediaCurrentPosition(MediaControl* control) {
  if (!detail::MediaAnswers(control, MediaIid::Controls)) return 0.0;
  const MediaStatus& s = control->status;
  if (s.opened) return control->backend->position(control->player);
  // While the media is not open, the position is the seek waiting for it: after a seek to 12.5
  // this gives 12.5, and without one 0.
  return s.pendingSeek >= 0 ? s.pendingSeek : 0.0;
}

void MediaPutCurrentPosition(MediaControl* control, double seconds) {
  if (!detail::MediaAnswers(control, MediaIid::Controls)) return;
  char call[48];
  std::snprintf(call, sizeof call, "seek %g", seconds);
  Observe(control, call);
  MediaStatus& s = control->status;
  if (!HasMedia(s)) return;
  // Negative values become 0 as well, which leaves -1 in pendingSeek free to mean that no seek is
  // waiting.
  if (!(seconds > 0)) seconds = 0;  // NaN too
  if (s.opened) {
    control->backend->seek(control->player, seconds);
  } else {
    s.pendingSeek = seconds;
  }
}

void MediaPutAutoStart(MediaControl* control, bool on) {
  // Read only when an open begins, so a change does not affect the media already set.
  if (detail::MediaAnswers(control, MediaIid::Settings)) control->status.autoStart = on;
}
int32_t MediaVolume(MediaControl* control) {
  return detail::MediaAnswers(control, MediaIid::Settings) ? control->status.volume : 0;
}
void MediaPutVolume(MediaControl* control, int32_t volume) {
  if (!detail::MediaAnswers(control, MediaIid::Settings)) return;
  // Held to 0..100: 130 becomes 100 and -5 becomes 0, and MediaVolume then reports the limited
  // value.
  control->status.volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
  control->backend->setVolume(control->player, control->status.volume);
}
void MediaPutEnableErrorDialogs(MediaControl* control, bool on) {
  if (detail::MediaAnswers(control, MediaIid::Settings)) control->status.errorDialogs = on;
}

int32_t MediaPlaylistCount(MediaControl* control) {
  if (!detail::MediaAnswers(control, MediaIid::Player)) return 0;
  // The list holds the current media or nothing, so the two item functions below accept index 0 at
  // most.
  return control->status.url.empty() ? 0 : 1;
}

// Before the media is open, the call still succeeds, with a duration of 0.
bool MediaItemDuration(MediaControl* control, int32_t index, double* seconds) {
  if (!seconds || index < 0 || index >= MediaPlaylistCount(control)) return false;
  *seconds = control->status.opened ? control->backend->duration(control->player) : 0.0;
  return true;
}

bool MediaItemInfo(MediaControl* control, int32_t index, const char16_t* attribute, char16_t* out,
                   size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!attribute || index < 0 || index >= MediaPlaylistCount(control)) return false;
  control->backend->itemInfo(control->player, attribute, out, capacity);
  out[capacity - 1] = 0;
  return true;
}

void MediaOpened(MediaControl* control) {
  MediaStatus& s = control->status;
  if (!HasMedia(s) || s.opened || s.failed) return;
  s.opened = true;
  if (s.pendingSeek >= 0) {
    // The kept seek is carried out before the media runs, so playing starts at the place asked
    // for.
    control->backend->seek(control->player, s.pendingSeek);
    s.pendingSeek = -1;
  }
  // Only announced; the state stays Transitioning. With auto start the newer variant thus gives
  // Buffering, then Playing. If a sink calls MediaPlay during this notification, the state has
  // moved on and the next check keeps the media from being started twice.
  if (!Older(control)) detail::RaisePlayStateChange(control, PlayStateBuffering);
  if (s.state != PlayStateTransitioning) return;  // stopped while it opened
  if (s.wantPlay) {
    Run(control);
  } else {
    Enter(control, s.wantPause ? PlayStatePaused : PlayStateReady);
  }
}

void MediaAdvanced(MediaControl* control) {
  MediaStatus& s = control->status;
  if (!HasMedia(s) || !s.opened || s.state != PlayStatePlaying || s.nextUrl.empty()) return;
  // The back end has already gone on to the queued media, so nothing is told to it. The URL and
  // the flag change before the notifications, so a sink that puts the follower's URL from within
  // them takes the short way in MediaPutUrl.
  s.url = s.nextUrl;
  s.nextUrl.clear();
  s.followerPlaying = true;
  s.state = PlayStateStopped;
  detail::RaisePlayStateChange(control, PlayStateMediaEnded);
  detail::RaisePlayStateChange(control, PlayStateStopped);
}

void MediaPutNextUrl(MediaControl* control, const char16_t* url) {
  if (!detail::MediaAnswers(control, MediaIid::Player)) return;
  MediaStatus& s = control->status;
  // Null and empty both clear the follower. A URL equal to the one queued is not handed to the
  // back end again.
  const std::u16string next = url ? url : u"";
  if (s.closed || next == s.nextUrl) return;
  s.nextUrl = next;
  if (control->backend->queueNext) control->backend->queueNext(control->player, next.c_str());
}

void MediaPutReplayGain(MediaControl* control, int32_t mode) {
  if (!detail::MediaAnswers(control, MediaIid::Settings)) return;
  // Any value other than the track and album modes turns the gain off.
  if (mode != ReplayGainTrack && mode != ReplayGainAlbum) mode = ReplayGainOff;
  if (control->backend->setReplayGain) control->backend->setReplayGain(control->player, mode);
}

namespace detail {

void FollowerOpened(MediaControl* control, WPARAM generation) {
  // If the follower's open was number 5 and another open or a close made it 6, the message
  // carrying 5 is dropped.
  if (static_cast<uint32_t>(generation) == control->status.openGeneration) MediaOpened(control);
}

}  // namespace detail

void MediaFailed(MediaControl* control) {
  MediaStatus& s = control->status;
  if (!HasMedia(s) || s.failed) return;
  // The sinks hear only of the error; the stopped state is set without a notification. The failed
  // flag silences further failures, late open reports and MediaStop until the next open.
  control->backend->abandon(control->player);
  s.failed = true;
  s.opened = false;
  s.wantPlay = s.wantPause = false;
  s.state = PlayStateStopped;
  detail::RaiseMediaError(control);
}

void MediaEnded(MediaControl* control) {
  MediaStatus& s = control->status;
  if (!HasMedia(s) || !s.opened || s.state != PlayStatePlaying) return;
  control->backend->finish(control->player);
  // Stopped is stored before the end is announced, so a sink asking during MediaEnded sees
  // Stopped, and its MediaPlay runs the still open media again.
  s.state = PlayStateStopped;
  detail::RaisePlayStateChange(control, PlayStateMediaEnded);
  detail::RaisePlayStateChange(control, PlayStateStopped);
}

}  // namespace plat
