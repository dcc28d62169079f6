// Which file plays: the steps of starting a track, next, previous, random, the
// next and the previous folder, the resume at start-up and the start from a
// tapped row, with the repeat and shuffle rules and the volume steps. Each step
// moves the queue and calls the player; what the views do after it is run by
// app/ (app/track_start.h). Before any track was started (no current queue
// entry) next, previous, random and the folder moves do nothing.
#pragma once
#include <cstdint>
#include <string>

#include "library/scan.h"

// Opens path in the player and plays it (or leaves it paused), reads its duration
// and tags and writes "Status" and "CurrentTitle", then announces the started
// track: 1, or -1 (nothing changed) when the player refuses the file. start != 0
// leaves a seek to SeekTarget pending.
int PlayTrack(const char16_t* path, int start, bool startPaused);
// Increments the playCount of QueueCursor, then PlayTrack (its path, 0, PlaybackPaused).
void PlayCurrent();

// What a step did to the playing track, for the views that follow it.
enum class TrackChange : uint8_t {
  None = 0,         // nothing happened (no track was started before)
  Restarted = 1,    // the same track from its start (position 0)
  SameFolder = 2,   // another track of the playing folder
  OtherFolder = 3,  // a track of another folder (its folder is not listed yet)
};

// A queue entry is current (a track was started).
bool TrackStarted();
// The next track, by the repeat rules.
TrackChange StepNext();
// Restarts the track (three seconds or more into it, or repeating the track), else
// the previous or (shuffling) a random track.
TrackChange StepPrevious();
// A random track, avoiding the current one and the entries played as often.
TrackChange StepRandom();
// The cursor on the last track of the playing folder (the next folder's first is
// then the next track).
void StepToFolderEnd();
// The cursor on the first track of the previous folder (from the first folder,
// of the last), that folder listed with a panel of screenHeight and rowHeight.
FolderPanelLayout StepToPreviousFolder(int screenHeight, int rowHeight);

// A tapped row of the track list: saves LastFolder and rebuilds the queue when it
// was built from another library root (then true, and the rebuild is announced).
bool QueueBrowseList();
// The cursor on entry row, playing unpaused from its start; false (nothing
// changed) when the queue holds no such entry.
bool TakeBrowseListRow(int row);
// A tapped row of the playing folder's track panel: the cursor on it, playing
// unpaused from its start.
void TakeFolderRow(int row);
// A tapped row of the album flow's info panel. In the playing album the cursor
// moves to the row (row - TrackIndex); in another album the queue is walked to
// its track (backward when that album lies before the playing one). False, with
// "not queued %s" logged, when the queue does not hold it; then playing unpaused.
bool TakeAlbumRow(int row, const std::u16string& track, bool playingAlbum, bool backward);

// Start-up: the queue filled for the resume of LastMusic (logged, the rebuild
// announced). Returns the track to resume, empty when there is none.
std::u16string QueueResume();
// After the resumed track started: the cursor on it, counted as played.
void TakeResumedCursor();

// MusicVolume = volume; the player's volume (low 8 bits).
void SetVolume(int volume);
// Volume up by 6 or down by 4, within 0 ... 100.
void VolumeStep(bool up);
