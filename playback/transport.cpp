// The transport's steps over the play queue: the cursor moves by the repeat and
// shuffle rules and the player calls.
#include "playback/transport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/settings.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"
#include "playback/transport_events.h"

namespace {

// The current track from its start, playing unless paused.
void RestartTrack() {
  PlaybackState& playback = Playback();
  PlayerStop();
  if (!playback.PlaybackPaused) PlayerPlay();
  playback.PlaybackPosition = 0;
}

uint8_t PlayCountOfCursor() { return Queue().QueueCursor->entry.playCount; }

// The chosen entry of a random draw starts.
void PlayDrawn() {
  TrackNode* cursor = Queue().QueueCursor;
  ++cursor->entry.playCount;
  PlayTrack(cursor->entry.path.str().c_str(), 0, Playback().PlaybackPaused != 0);
}

// A draw inside the current folder; with a single track the current one stays.
void DrawInFolder(uint8_t c) {
  LibraryState& lib = Library();
  const int count = lib.FolderTrackCount;
  // With one track the loop below would never end, and with none the modulo would divide by zero.
  if (count < 2) return;
  int n = 0;
  do {
    n = std::rand() % count;
  } while (n == lib.TrackIndex);
  // MoveQueueCursor is relative, so the cursor first goes back to the folder's first track and
  // then n entries forward.
  auto toDrawn = [&] {
    RewindToAlbumStart();
    MoveQueueCursor(n);
    lib.TrackIndex = n;
  };
  toDrawn();
  // c is the count of the track being left. A drawn track with the same count gives way to the
  // next one, going round the folder, whose count differs. With counts A 2, B 2, C 1 and A
  // current, drawing B moves on to C. When all are equal, the first draw stands.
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
  // Same search as in DrawInFolder, but through the whole queue and by QueueIndex. TrackIndex is
  // left alone here; RandomTrack calls FolderInfo afterwards.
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

bool TrackStarted() { return Queue().QueueCursor != nullptr; }

TrackChange StepNext() {
  if (!TrackStarted()) return TrackChange::None;
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  const Settings& settings = AppSettings();
  Playback().PendingSeek = false;
  if (settings.RepeatAlbum == RepeatTrack) {
    RestartTrack();
    return TrackChange::Restarted;
  }
  if (!q.QueueCursor->next || q.QueueIndex >= q.QueueLength - 1) {
    // The last entry.
    if (settings.RepeatAlbum == RepeatFolder) {
      RewindToAlbumStart();
      PlayCurrent();
      return TrackChange::SameFolder;
    }
    SetQueueCursor(0);
    PlayCurrent();
    return TrackChange::OtherFolder;
  }
  MoveQueueCursor(1);
  ++lib.TrackIndex;
  const bool leftFolder = lib.TrackIndex == lib.FolderTrackCount;
  if (leftFolder && settings.RepeatAlbum == RepeatFolder) {
    RewindToAlbumStart();  // back to the first track of the folder just played
    PlayCurrent();
    return TrackChange::SameFolder;
  }
  PlayCurrent();
  return leftFolder ? TrackChange::OtherFolder : TrackChange::SameFolder;
}

TrackChange StepPrevious() {
  if (!TrackStarted()) return TrackChange::None;
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  PlaybackState& playback = Playback();
  const Settings& settings = AppSettings();
  playback.PendingSeek = false;
  playback.PlaybackPosition = static_cast<int32_t>(PlayerPosition());
  LogDebug(u"Prev %d", playback.PlaybackPosition);
  if (playback.PlaybackPosition > 2 || settings.RepeatAlbum == RepeatTrack) {
    RestartTrack();
    return TrackChange::Restarted;
  }
  if (settings.PlayShuffle) return StepRandom();
  if (q.QueueIndex == 0 || !q.QueueCursor->prev) {
    MoveQueueCursor(q.PlayQueue.count);  // the last entry
    PlayCurrent();
    return TrackChange::OtherFolder;
  }
  MoveQueueCursor(-1);
  --lib.TrackIndex;
  PlayCurrent();
  // Below the folder's first: stepped into the previous folder.
  return lib.TrackIndex < 0 ? TrackChange::OtherFolder : TrackChange::SameFolder;
}

TrackChange StepRandom() {
  if (!TrackStarted()) return TrackChange::None;
  const uint8_t c = ++Queue().QueueCursor->entry.playCount;
  std::srand(plat::GetTickCount());
  if (AppSettings().RepeatAlbum == RepeatFolder || AppSettings().RepeatAlbum == RepeatTrack) {
    DrawInFolder(c);
    PlayDrawn();
    return TrackChange::SameFolder;
  }
  DrawInQueue(c);
  PlayDrawn();
  return TrackChange::OtherFolder;
}

void StepToFolderEnd() {
  if (!TrackStarted()) return;
  LibraryState& lib = Library();
  if (lib.TrackIndex + 1 < lib.FolderTrackCount) MoveQueueCursor(lib.FolderTrackCount - lib.TrackIndex - 1);
  lib.TrackIndex = lib.FolderTrackCount - 1;
}

FolderPanelLayout StepToPreviousFolder(int screenHeight, int rowHeight) {
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  Playback().PendingSeek = false;
  RewindToAlbumStart();
  FolderPanelLayout layout;
  if (q.QueueIndex != 0 && q.QueueCursor->prev) {
    // The last track of the previous folder, then back to that folder's first.
    MoveQueueCursor(-1);
    lib.TrackIndex = -1;
    layout = LoadFolderTrackList(QueueCursorPath(), true, screenHeight, rowHeight);
    if (lib.FolderTrackCount >= 2) MoveQueueCursor(-(lib.FolderTrackCount - 1));
  } else {
    // Already in the first folder: the first track of the last folder.
    if (q.QueueLength >= 2) MoveQueueCursor(q.QueueLength - 1);
    layout = LoadFolderTrackList(QueueCursorPath(), false, screenHeight, rowHeight);
    RewindToAlbumStart();
  }
  return layout;
}

bool QueueBrowseList() {
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  SaveLastFolder(lib.LibraryRoot.c_str());
  if (q.QueueSourceFolder == lib.LibraryRoot) return false;
  FillQueueFromLibrary();
  q.QueueLength = lib.LibraryTrackCount;
  OnTransportEvents().queueRebuilt.Announce();
  return true;
}

bool TakeBrowseListRow(int row) {
  if (!QueueEntryAt(row)) return false;
  SetQueueCursor(row);
  PlaybackState& playback = Playback();
  playback.PendingSeek = false;
  playback.PlaybackPaused = 0;
  Queue().QueueSourceFolder = Library().LibraryRoot;
  return true;
}

void TakeFolderRow(int row) {
  LibraryState& library = Library();
  MoveQueueCursor(row - library.TrackIndex);
  library.TrackIndex = row;
  PlaybackState& playback = Playback();
  playback.PendingSeek = false;
  playback.PlaybackPaused = 0;
}

bool TakeAlbumRow(int row, const std::u16string& track, bool playingAlbum, bool backward) {
  LibraryState& lib = Library();
  if (playingAlbum && lib.TrackIndex >= 0) {
    const int moved = MoveQueueCursor(row - lib.TrackIndex);
    lib.TrackIndex += moved;
  } else if (!WalkQueueTo(track, backward)) {
    LogDebug(u"not queued %s", track.c_str());
    return false;
  }
  PlaybackState& playback = Playback();
  playback.PendingSeek = false;
  playback.PlaybackPaused = 0;
  return true;
}

std::u16string QueueResume() {
  PlayQueueState& q = Queue();
  LibraryState& lib = Library();
  // The setting's text is rewritten by the track-change save: work on a copy.
  const std::u16string last = AppSettings().LastMusic;
  LogDebug(u"Reload %s %d %d", last.c_str(), q.QueueIndex, lib.LibraryTrackCount);
  if (lib.LibraryTrackCount == 0) return u"";
  const bool exists = FileOpens(last.c_str());
  LogDebug(u"%s %d", last.c_str(), exists ? 1 : 0);
  if (!exists) return u"";
  q.QueueIndex = -1;
  FillQueueFromLibrary();
  int i = 0;
  for (const TrackNode* node = q.PlayQueue.head; node; node = node->next, ++i) {
    if (node->entry.path.EqualsNoCase(last)) q.QueueIndex = i;
  }
  if (q.QueueIndex < 0) return u"";
  q.QueueLength = lib.LibraryTrackCount;
  char16_t title[kSettingsPathChars + 16];
  plat::FormatText(title, kSettingsPathChars + 16, u"%s (%d)", lib.LibraryRoot.c_str(), lib.LibraryTrackCount);
  LogDebug(u"Reload %s", title);
  OnTransportEvents().queueRebuilt.Announce();
  return last;
}

void TakeResumedCursor() {
  PlayQueueState& q = Queue();
  SetQueueCursor(q.QueueIndex);
  ++q.QueueCursor->entry.playCount;
  q.QueueSourceFolder = Library().LibraryRoot;
}

void SetVolume(int volume) {
  AppSettings().MusicVolume = volume;
  PlayerSetVolume(volume);
}

void VolumeStep(bool up) {
  const int v = PlayerVolume() + (up ? 6 : -4);
  // Up adds 6 and down takes 4, limited to 0 ... 100: 97 goes up to 100 and 3 goes down to 0. The
  // limit has to come first, because PlayerSetVolume would turn -1 into 255.
  PlayerSetVolume(v < 0 ? 0 : std::min(v, 100));
  // Read back from the player, so that the setting holds the volume the player reports.
  AppSettings().MusicVolume = PlayerVolume();
}
