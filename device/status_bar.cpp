#include "device/status_bar.h"

namespace {
StatusBarState g_statusBar;
}

StatusBarState& StatusBar() { return g_statusBar; }
void ResetStatusBar() { g_statusBar = StatusBarState{}; }

void ReadSystemState() {}
void ReadRingMode() {}
void UpdateOperator() {}
void UpdateClock() {}
void DrawStatusBar() {}
