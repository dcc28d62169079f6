// The status bar's step while the skin is loaded: the first reading of the raw
// signal strength, for the bar's first drawing.
#pragma once

// Reads "Signal Strength Raw" of HKEY_LOCAL_MACHINE\"System\State\Phone" into
// the status bar's signal bars (its low byte / 17). A value that cannot be read
// counts as 0.
void ReadSignalStrength();
