// The now-playing view's step while the skin is loaded: its header band. The
// now-playing view fills it in.
#pragma once

// Rebuilds HeaderBarColumn and the band positions (SeekBarY, SeekKnobY,
// RepeatIconY) from the skin and the current texts.
void LayoutHeader();
