// The now-playing view's step while the skin is loaded: its header band.
#pragma once

// HeaderBarColumn = the top bar picture as 1 x max(86, the heights of the title,
// album and artist texts), and the band positions below it (SeekBarY, SeekKnobY,
// RepeatIconY of the program's layout) from its height and the picture sizes.
void LayoutHeader();
