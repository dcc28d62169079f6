// The main window procedure and what it dispatches to: focus, display
// settings, the key tables, the state notifications, the timer table.
#pragma once
#include <cstdint>

#include "core/window_timers.h"
#include "device/gsensor.h"
#include "platform/window.h"

// State notifications posted by other programs (wParam: the new value).
enum : uint32_t {
  AppMsgSignalStrength = 0x800A,
  AppMsgOperator = 0x8013,
  AppMsgRingMode = 0x801E,
  AppMsgBluetooth = 0x801F,
  AppMsgWifi = 0x8020,
  AppMsgHeadset = 0x8027,
  AppMsgConnections = 0x802C,
  AppMsgStereoHeadset = 0x8034,
  AppMsgGSensor = kGSensorMessage,
  AppMsgCellular = 0x8042,
};
constexpr uint32_t kFirstStateMessage = 0x800A;
constexpr uint32_t kLastStateMessage = 0x8042;

plat::LRESULT MainWindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);

void OnFocusGained(plat::WPARAM wParam);
void OnFocusLost();
void OnDisplaySettingsChanged();
void OnKeyDown(uint32_t key);
void OnKeyUp(uint32_t key);
void OnStateNotification(uint32_t message, plat::WPARAM wParam);
// The MPRIS remote's own messages (raise, seek).
void OnMprisMessage(uint32_t message, plat::LPARAM lParam);
void OnTimer(uintptr_t id);

void SetAllTimers();
void KillAllTimers();
void RedrawFrame();
// The current view drawn into the back buffer (the list screens on white): for
// the first showing (and the redraw after the focus returns) or as an animation
// frame, which also lays the row highlights over the list screens and draws the
// album flow's buttons.
enum class ViewDrawing { FirstShow, AnimationFrame };
void DrawCurrentView(ViewDrawing drawing);
