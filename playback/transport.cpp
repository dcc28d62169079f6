#include "playback/transport.h"

void ResumeLastTrack() {}
void VolumeStep(bool) {}
void PreviousTrack() {}
void ShuffleAwareNext() {}
void PreviousAlbum() {}
void NextAlbum() {}
void StartFromBrowseList(int) {}
void SetVolume(int) {}
void UpdateTimeTexts(int) {}
