#include "playback/transport.h"

void ResumeLastTrack() {}
void VolumeStep(bool) {}
void PreviousTrack() {}
void ShuffleAwareNext() {}
void PreviousAlbum() {}
void NextAlbum() {}
