// The sequences that start a track, across the layers: the transport's step, then
// the views that follow the playing track (the cover, the folder's track panel and
// count text, the album flow turning to the playing album, the fling stopping),
// in the order the program has always run them.
#pragma once
#include <cstdint>

// Next and previous track, a random one, and the first track of the next and the
// previous folder. Nothing happens before a track was started.
void NextTrack();
void PreviousTrack();
void RandomTrack();
void NextAlbum();
void PreviousAlbum();
// Clears PendingSeek, then a random track when shuffling, else the next track:
// the forward button, a headset's next and a track's end.
void ShuffleAwareNext();
// A tapped row of the track list: the queue (rebuilt from another library root
// with the album flow's table), the track, its cover, the slide to the now-playing
// view, the folder's track panel.
void StartFromBrowseList(int row);
// A tapped row of the now-playing track panel plays that track of the folder.
void PlayFolderRow(int32_t row);
// A tapped row of the album flow's info panel plays that track of the shown album.
void PlayAlbumRow(int32_t row);
// Start-up: resumes LastMusic at the saved position, showing the now-playing view.
void ResumeLastTrack();
