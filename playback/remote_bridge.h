// The remote-control bridges, the player plug-in windows and the UI plug-ins,
// and the automation object handed to player plug-ins.
#pragma once
#include <cstddef>

#include "platform/com.h"

// The class objects the program serves ("dummy.WMPCore").
const plat::ComClassEntry* ProgramClassObjects(size_t* count);
// Declares the single-instance class factory of "dummy.WMPCore" (static start-up).
plat::HRESULT CreateWMPCoreClassFactory();

// Starts the chosen bridge: 1 (no Bluetooth stack), 2 (the system media player's
// plug-in windows, with the G-sensor) or 3.
void StartRemoteBridge(int bridge);
// Starts the system media player (bridge 2).
void StartSystemMediaPlayer();
// PlayerPluginTimer: replaces the window procedures of the player plug-in windows.
void ReplacePlayerPluginProcs();
// Shutdown: puts back the procedures that were replaced (the third window also
// receives WM_CLOSE).
void RestorePlayerPluginProcs();
// Shutdown: releases the UI plug-ins and their host; true when any were loaded.
bool ReleaseUiPlugins();
