// Shared by the files of the power subsystem.
#pragma once
#include "device/power.h"

void ReleaseAudioPower(PowerState& power);
// The main window is the foreground window.
bool MainWindowInFront();
