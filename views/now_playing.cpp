#include "views/now_playing.h"

void DrawNowPlaying(int) {}
void SeekStep(bool, int) {}
