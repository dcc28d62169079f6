// Transport operations over the play queue used by the keys and start-up.
#pragma once

void ResumeLastTrack();
void VolumeStep(bool up);
void PreviousTrack();
// Clears PendingSeek, then a random track when shuffling, else the next track.
void ShuffleAwareNext();
void PreviousAlbum();
void NextAlbum();
