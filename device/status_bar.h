// The status bar: the phone's state as icons, operator and clock texts.
#pragma once
#include <cstdint>

// Each holds an index into the system icon table, 0 = not shown.
struct StatusIcons {
  uint8_t ringMode = 0;
  uint8_t bluetooth = 0;
  uint8_t wifi = 0;
  uint8_t headset = 0;
  uint8_t connections = 0;
};

struct StatusBarState {
  StatusIcons icons;
  uint8_t cellularType = 0;  // 0 none, 1..7 the network-type cell shown
  uint8_t signalBars = 0;
  int32_t operatorX = 2;
  uint8_t StatusBarFade = 0;
  uint8_t StatusBarShown = 1;
};

StatusBarState& StatusBar();
void ResetStatusBar();

// Reads "Signal Strength Raw" of HKEY_LOCAL_MACHINE\"System\State\Phone" into
// the signal bars (its low byte / 17), the first reading at start-up. A value
// that cannot be read counts as 0.
void ReadSignalStrength();
void ReadSystemState();
void ReadRingMode();
void UpdateOperator();
void UpdateClock();
void DrawStatusBar();
