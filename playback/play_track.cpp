// Starting one track: the player, the duration and the tags, the values
// published for other programs, and the announcement of the start.
#include <string>

#include "core/log.h"
#include "core/settings.h"
#include "library/cover_art.h"
#include "library/media_probe.h"
#include "library/tags.h"
#include "platform/clock.h"
#include "playback/gapless.h"
#include "playback/play_queue.h"
#include "playback/play_status.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"
#include "playback/transport.h"
#include "playback/transport_events.h"

namespace {

// Beyond the phone: the last track survives a crash, saved at every track change.
void SaveResumePoint(const char16_t* path) {
  if (!AppSettings().SaveLastMusic) return;
  const PlaybackState& playback = Playback();
  const std::u16string saved = path;  // path may be the setting's own text
  SaveLastTrack(saved.c_str(), playback.PlaybackPaused != 0, playback.PlaybackPosition);
  PlayerHost().lastResumeSaveTick = plat::GetTickCount();
}

}  // namespace

int PlayTrack(const char16_t* path, int start, bool startPaused) {
  PlaybackState& playback = Playback();
  // 1. - 3.
  LogDebug(u"Play:%s %d", path, start);
  StopPositionTimer();
  if (PlayerOpen(path) < 0) return -1;
  // 4., 5.
  playback.TrackLoaded = true;
  if (!startPaused) PlayerPlay();
  SetPlayPaused(startPaused);
  // 6. The seek goes to SeekTarget.
  if (start != 0) {
    playback.PlaybackPosition = start;
    playback.PendingSeek = true;
  } else {
    playback.PlaybackPosition = 0;
  }
  // 7. - 9. The probe serves the duration and the tags in one locked sequence.
  TagInfo info{};
  ProbeLock();
  playback.TrackDuration = ProbeOpen(path) ? static_cast<int32_t>(ProbeDurationMs() / 1000) : 0;
  const bool tagged = ReadTrackInfo(&Probe(), path, &info);
  playback.NoTagInfo = !tagged;
  ProbeClose();
  ProbeUnlock();
  // 13., 14. The views render the texts when they hear of the start.
  SaveCurrentTitle(info.title);
  playback.PlayStartTick = plat::GetTickCount();
  playback.JustStarted = true;
  SaveResumePoint(path);
  StartedTrack started;
  started.path = path;
  started.tags = &info;
  started.tagged = tagged;
  started.startSeconds = playback.PlaybackPosition;
  started.durationSeconds = playback.TrackDuration;
  started.paused = startPaused;
  OnTransportEvents().trackStarted.Announce(started);
  OfferGaplessSuccessor();
  return 1;
}

void PlayCurrent() {
  TrackNode* cursor = Queue().QueueCursor;
  if (!cursor) return;
  ++cursor->entry.playCount;
  PlayTrack(cursor->entry.path.str().c_str(), 0, Playback().PlaybackPaused != 0);
}
