// The transport operations over the play queue and their follow-ups: the cover,
// the folder info, the album flow following the playing album, the fling stop.
#include "playback/transport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/settings.h"
#include "gfx/program_screen.h"
#include "library/cover_art.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"
#include "playback/track_texts.h"
#include "playback/transport_events.h"
#include "playback/transport_hooks.h"

TransportHooks& OnTransport() {
  static TransportHooks hooks;
  return hooks;
}

namespace {

// The follow-ups.
void Cover() { LoadTrackCover(QueueCursorPath()); }
// With embedded pictures each track may carry its own cover.
void CoverIfEmbedded() {
  if (AppSettings().AlwaysLoadEmbedAlbumPic) Cover();
}
void FolderInfo(bool resetToFirst) {
  const LayoutMetrics& m = Screen().layout;
  const FolderPanelLayout layout = LoadFolderTrackList(QueueCursorPath(), resetToFirst, m.ScreenHeight, m.RowHeight);
  if (OnTransport().folderListed) OnTransport().folderListed(layout);
}
void FlowFollow() {
  if (OnTransport().followPlayingAlbum) OnTransport().followPlayingAlbum();
}
void FlingStop() {
  if (OnTransport().stopFling) OnTransport().stopFling();
}

// The current track from its start, playing unless paused.
void RestartTrack() {
  PlaybackState& playback = Playback();
  PlayerStop();
  if (!playback.PlaybackPaused) PlayerPlay();
  playback.PlaybackPosition = 0;
  UpdateTimeTexts(0);
}

bool TrackStarted() { return Queue().QueueCursor != nullptr; }

uint8_t PlayCountOfCursor() { return Queue().QueueCursor->entry.playCount; }

// The chosen entry of a random draw starts.
void PlayDrawn() {
  TrackNode* cursor = Queue().QueueCursor;
  ++cursor->entry.playCount;
  PlayTrack(cursor->entry.path.c_str(), 0, Playback().PlaybackPaused != 0);
}

// A draw inside the current folder; with a single track the current one stays.
void DrawInFolder(uint8_t c) {
  LibraryState& lib = Library();
  const int count = lib.FolderTrackCount;
  if (count < 2) return;
  int n = 0;
  do {
    n = std::rand() % count;
  } while (n == lib.TrackIndex);
  auto toDrawn = [&] {
    RewindToAlbumStart();
    MoveQueueCursor(n);
    lib.TrackIndex = n;
  };
  toDrawn();
  if (PlayCountOfCursor() != c) return;
  for (int step = 0; step < count; ++step) {
    if (lib.TrackIndex + 1 == count) {
      MoveQueueCursor(-lib.TrackIndex);
      lib.TrackIndex = 0;
    } else {
      MoveQueueCursor(1);
      ++lib.TrackIndex;
    }
    if (PlayCountOfCursor() != c) return;
  }
  toDrawn();
}

// A draw over the whole queue; with a single entry the current one stays.
void DrawInQueue(uint8_t c) {
  PlayQueueState& q = Queue();
  const int count = std::min(q.QueueLength, q.PlayQueue.count);
  if (count < 2) return;
  int n = 0;
  do {
    n = std::rand() % count;
  } while (n == q.QueueIndex);
  SetQueueCursor(n);
  if (PlayCountOfCursor() != c) return;
  for (int step = 0; step < count; ++step) {
    if (q.QueueCursor->next && q.QueueIndex + 1 < count) {
      MoveQueueCursor(1);
    } else {
      SetQueueCursor(0);
    }
    if (PlayCountOfCursor() != c) return;
  }
  SetQueueCursor(n);
}

bool FileOpens(const char16_t* path) {
  plat::FileHandle file =
      plat::CreateFile(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL);
  if (file == plat::kInvalidFile) return false;
  plat::CloseFile(file);
  return true;
}

}  // namespace

void ShuffleAwareNext() {
  Playback().PendingSeek = false;
  if (AppSettings().PlayShuffle) {
    RandomTrack();
  } else {
    NextTrack();
  }
}

void NextTrack() {
  if (!TrackStarted()) return;
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  const Settings& settings = AppSettings();
  Playback().PendingSeek = false;
  if (settings.RepeatAlbum == 2) {
    RestartTrack();
  } else if (!q.QueueCursor->next || q.QueueIndex >= q.QueueLength - 1) {
    // The last entry.
    if (settings.RepeatAlbum == 1) {
      RewindToAlbumStart();
      PlayCurrent();
      CoverIfEmbedded();
    } else {
      SetQueueCursor(0);
      PlayCurrent();
      Cover();
      FolderInfo(false);
      FlowFollow();
    }
  } else {
    MoveQueueCursor(1);
    ++lib.TrackIndex;
    const bool leftFolder = lib.TrackIndex == lib.FolderTrackCount;
    if (leftFolder && settings.RepeatAlbum == 1) {
      RewindToAlbumStart();  // back to the first track of the folder just played
      PlayCurrent();
      CoverIfEmbedded();
    } else if (leftFolder) {
      PlayCurrent();
      Cover();
      FolderInfo(false);
      FlowFollow();
    } else {
      PlayCurrent();
      CoverIfEmbedded();
    }
  }
  FlingStop();
}

void PreviousTrack() {
  if (!TrackStarted()) return;
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  PlaybackState& playback = Playback();
  const Settings& settings = AppSettings();
  playback.PendingSeek = false;
  playback.PlaybackPosition = static_cast<int32_t>(PlayerPosition());
  LogDebug(u"Prev %d", playback.PlaybackPosition);
  if (playback.PlaybackPosition > 2 || settings.RepeatAlbum == 2) {
    RestartTrack();
  } else if (settings.PlayShuffle) {
    RandomTrack();
  } else if (q.QueueIndex == 0 || !q.QueueCursor->prev) {
    MoveQueueCursor(q.PlayQueue.count);  // the last entry
    PlayCurrent();
    Cover();
    FolderInfo(false);
    FlowFollow();
  } else {
    MoveQueueCursor(-1);
    --lib.TrackIndex;
    PlayCurrent();
    if (lib.TrackIndex < 0) {  // stepped into the previous folder
      Cover();
      FolderInfo(false);
      FlowFollow();
    } else {
      CoverIfEmbedded();
    }
  }
  FlingStop();
}

void RandomTrack() {
  if (!TrackStarted()) return;
  const uint8_t c = ++Queue().QueueCursor->entry.playCount;
  std::srand(plat::GetTickCount());
  if (AppSettings().RepeatAlbum == 1 || AppSettings().RepeatAlbum == 2) {
    DrawInFolder(c);
    PlayDrawn();
    CoverIfEmbedded();
  } else {
    DrawInQueue(c);
    PlayDrawn();
    Cover();
    FolderInfo(false);
    FlowFollow();
  }
  FlingStop();
}

void NextAlbum() {
  if (!TrackStarted()) return;
  LibraryState& lib = Library();
  if (lib.TrackIndex + 1 < lib.FolderTrackCount) MoveQueueCursor(lib.FolderTrackCount - lib.TrackIndex - 1);
  lib.TrackIndex = lib.FolderTrackCount - 1;
  NextTrack();
}

void PreviousAlbum() {
  if (!TrackStarted()) return;
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  Playback().PendingSeek = false;
  RewindToAlbumStart();
  if (q.QueueIndex != 0 && q.QueueCursor->prev) {
    // The last track of the previous folder, then back to that folder's first.
    MoveQueueCursor(-1);
    lib.TrackIndex = -1;
    FolderInfo(true);
    if (lib.FolderTrackCount >= 2) MoveQueueCursor(-(lib.FolderTrackCount - 1));
  } else {
    // Already in the first folder: the first track of the last folder.
    if (q.QueueLength >= 2) MoveQueueCursor(q.QueueLength - 1);
    FolderInfo(false);
    RewindToAlbumStart();
  }
  TrackNode* cursor = q.QueueCursor;
  ++cursor->entry.playCount;
  const std::u16string path = cursor->entry.path;
  PlayTrack(path.c_str(), 0, Playback().PlaybackPaused != 0);
  LoadFolderCover(ParentFolder(path));
  FlowFollow();
  FlingStop();
}

void StartFromBrowseList(int row) {
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  PlaybackState& playback = Playback();
  // 1., 2.
  SaveLastFolder(lib.LibraryRoot.c_str());
  if (q.QueueSourceFolder != lib.LibraryRoot) {
    FillQueueFromLibrary();
    q.QueueLength = lib.LibraryTrackCount;
    OnTransportEvents().queueRebuilt.Announce();
    if (OnTransport().rebuildAlbumFlow) OnTransport().rebuildAlbumFlow();
  }
  // 3. A row the queue does not hold starts nothing.
  if (!QueueEntryAt(row)) return;
  SetQueueCursor(row);
  playback.PendingSeek = false;
  playback.PlaybackPaused = 0;
  // 4. - 6.
  PlayCurrent();
  Cover();
  LogDebug(u"loaded album");
  if (OnTransport().slideToNowPlaying) OnTransport().slideToNowPlaying();
  FolderInfo(false);
  LogDebug(u"loaded album list");
  if (OnTransport().showNowPlaying) OnTransport().showNowPlaying();
  q.QueueSourceFolder = lib.LibraryRoot;
}

void ResumeLastTrack() {
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  const Settings& settings = AppSettings();
  // The setting's text is rewritten by the track-change save: work on a copy.
  const std::u16string last = settings.LastMusic;
  LogDebug(u"Reload %s %d %d", last.c_str(), q.QueueIndex, lib.LibraryTrackCount);
  if (lib.LibraryTrackCount == 0) return;
  const bool exists = FileOpens(last.c_str());
  LogDebug(u"%s %d", last.c_str(), exists ? 1 : 0);
  if (!exists) return;
  q.QueueIndex = -1;
  FillQueueFromLibrary();
  int i = 0;
  for (const TrackNode* node = q.PlayQueue.head; node; node = node->next, ++i) {
    if (plat::EqualsNoCase(node->entry.path, last)) q.QueueIndex = i;
  }
  if (q.QueueIndex < 0) return;
  q.QueueLength = lib.LibraryTrackCount;
  char16_t title[kSettingsPathChars + 16];
  plat::FormatText(title, kSettingsPathChars + 16, u"%s (%d)", lib.LibraryRoot.c_str(), lib.LibraryTrackCount);
  LogDebug(u"Reload %s", title);
  if (OnTransport().listTitleChanged) OnTransport().listTitleChanged(title);
  OnTransportEvents().queueRebuilt.Announce();
  if (OnTransport().rebuildAlbumFlow) OnTransport().rebuildAlbumFlow();
  PlayTrack(last.c_str(), Playback().SeekTarget, settings.LastPaused != 0);
  LoadFolderCover(ParentFolder(last));
  if (OnTransport().showNowPlaying) OnTransport().showNowPlaying();
  SetQueueCursor(q.QueueIndex);
  ++q.QueueCursor->entry.playCount;
  FolderInfo(false);
  q.QueueSourceFolder = lib.LibraryRoot;
}

void SetVolume(int volume) {
  AppSettings().MusicVolume = volume;
  PlayerSetVolume(volume);
}

void VolumeStep(bool up) {
  const int v = PlayerVolume() + (up ? 6 : -4);
  PlayerSetVolume(v < 0 ? 0 : std::min(v, 100));
  AppSettings().MusicVolume = PlayerVolume();
}
