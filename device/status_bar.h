// The status bar across the top 32 pixels of every screen: operator name or a
// no-service text, signal bars, network type, clock, battery gauge and the icons
// for ring mode, Bluetooth, Wi-Fi, headset and data connection. Its values are
// read from the phone's state store at start-up and then changed by the state
// messages; the views draw it at every frame after their content.
#pragma once
#include <cstdint>

// Each holds an index into the system icon table, 0 = not shown.
struct StatusIcons {
  uint8_t ringMode = 0;     // 2 for ring mode 0, 3 for 1, 1 for other values
  uint8_t bluetooth = 0;    // 4 or 0
  uint8_t wifi = 0;         // 5 or 0
  uint8_t headset = 0;      // 6 or 0
  uint8_t connections = 0;  // 7 or 0
};

constexpr int kOperatorTextChars = 260;  // at most 259 characters
constexpr int kClockTextChars = 20;      // at most 19 characters

struct StatusBarState {
  StatusIcons icons;
  uint8_t cellularType = 0;  // 0 none, 1..7 the network-type cell shown
  uint8_t signalBars = 0;    // 0..5 in practice
  int32_t operatorX = 2;     // 2 without an operator name, 44 with one
  char16_t operatorText[kOperatorTextChars] = {};  // rendered into OperatorText
  char16_t clockText[kClockTextChars] = {};        // rendered into ClockText
  uint8_t StatusBarFade = 0;   // the bar's opacity level, 0..32
  uint8_t StatusBarShown = 1;  // cleared while the album flow opens or closes
};

StatusBarState& StatusBar();
void ResetStatusBar();

// The system icon table of the skin's "system.png": eight icons side by side,
// stored as their half widths and half left edges (the drawing doubles both).
constexpr int kSystemIconCount = 8;
struct SystemIconTable {
  uint8_t halfWidth[kSystemIconCount];
  uint8_t halfX[kSystemIconCount];
};
inline constexpr SystemIconTable kSystemIcons = {
    {21, 18, 18, 18, 13, 21, 17, 18},
    {0, 23, 45, 66, 89, 110, 152, 170},
};
// The icons of the table.
enum : uint8_t {
  IconBatteryFrame = 0,
  IconRingOther = 1,
  IconRingMode0 = 2,
  IconRingMode1 = 3,
  IconBluetooth = 4,
  IconWifi = 5,
  IconHeadset = 6,
  IconDataConnection = 7,
};

// Reads "Signal Strength Raw" of HKEY_LOCAL_MACHINE\"System\State\Phone" into
// the signal bars (its low byte / 17), the first reading at start-up. A value
// that cannot be read counts as 0.
void ReadSignalStrength();
// Ring mode, Bluetooth, Wi-Fi, headset, data connections and network type.
// Values that cannot be read leave their icon off.
void ReadSystemState();
// "Mode" of HKEY_CURRENT_USER\"ControlPanel\Notifications\ShellOverrides": the
// ring-mode icon (off when the value cannot be read).
void ReadRingMode();
// The operator text: the flight-mode text, the operator's name (longer names
// cut to fit beside the network icon and the signal bars) or the no-service
// text; rendered into OperatorText.
void UpdateOperator();
// The clock text of the current local time (the TimeFormat picture, or the
// system's short time without seconds); rendered into ClockText only when the
// text changed.
void UpdateClock();
// Draws the bar into the back buffer and steps its fade and the charging pulse.
void DrawStatusBar();
