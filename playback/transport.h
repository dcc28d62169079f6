// Transport operations over the play queue used by the keys, the finger and start-up.
#pragma once

void ResumeLastTrack();
void VolumeStep(bool up);
void PreviousTrack();
// Clears PendingSeek, then a random track when shuffling, else the next track.
void ShuffleAwareNext();
void PreviousAlbum();
void NextAlbum();
// Starts entry row of the track list's browse list, rebuilding the queue when the
// library root changed.
void StartFromBrowseList(int row);
// MusicVolume = volume, and the player's volume.
void SetVolume(int volume);
// Renders the elapsed and remaining time texts for a position in seconds.
void UpdateTimeTexts(int seconds);
