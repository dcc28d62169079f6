// The status bar's step while the skin is loaded: the first reading of the raw
// signal strength, for the bar's first drawing. The status bar fills it in.
#pragma once

// Reads "Signal Strength Raw" of "System\State\Phone" into the status bar's
// signal bars (its low byte / 17).
void ReadSignalStrength();
