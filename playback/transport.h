// Which file plays: starting a track, next, previous, random, the next and the
// previous folder, the resume at start-up and the start from a tapped row, with
// the repeat and shuffle rules and the volume steps. Before any track was started
// (no current queue entry) next, previous, random and the folder moves do nothing.
#pragma once

// Opens path in the player and plays it (or leaves it paused), sets the texts of
// the track and writes "Status" and "CurrentTitle": 1, or -1 (nothing changed)
// when the player refuses the file. start != 0 leaves a seek to SeekTarget pending.
int PlayTrack(const char16_t* path, int start, bool startPaused);
// Increments the playCount of QueueCursor, then PlayTrack (its path, 0, PlaybackPaused).
void PlayCurrent();

void NextTrack();
// Restarts the track (three seconds or more into it, or repeating the track), else
// the previous or a random track.
void PreviousTrack();
// A random track, avoiding the current one and the entries played as often.
void RandomTrack();
// The first track of the next folder, and of the previous one.
void NextAlbum();
void PreviousAlbum();
// Clears PendingSeek, then a random track when shuffling, else the next track.
void ShuffleAwareNext();
// Starts entry row of the track list view, rebuilding the queue when it was built
// from another library root.
void StartFromBrowseList(int row);
// Start-up: resumes LastMusic at the saved position.
void ResumeLastTrack();

// MusicVolume = volume; the player's volume (low 8 bits).
void SetVolume(int volume);
// Renders ElapsedText and RemainingText (TextHeight, weight 400, white, one line)
// for a position in seconds, against TrackDuration.
void UpdateTimeTexts(int seconds);
// Volume up by 6 or down by 4, within 0 ... 100.
void VolumeStep(bool up);
