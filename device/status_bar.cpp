#include "device/status_bar.h"

#include "platform/registry.h"

namespace {
StatusBarState g_statusBar;
}

StatusBarState& StatusBar() { return g_statusBar; }
void ResetStatusBar() { g_statusBar = StatusBarState{}; }

void ReadSignalStrength() {
  uint32_t raw = 0;
  if (!plat::RegReadDword(plat::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &raw)) raw = 0;
  StatusBar().signalBars = static_cast<uint8_t>((raw & 0xFF) / 17);
}

void ReadSystemState() {}
void ReadRingMode() {}
void UpdateOperator() {}
void UpdateClock() {}
void DrawStatusBar() {}
