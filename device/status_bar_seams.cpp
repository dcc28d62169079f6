/*
 * Turns the low byte of the stored signal strength into bars: 85 / 17 gives 5.
 */
#include "device/status_bar_seams.h"

#include <cstdint>

#include "device/status_bar.h"
#include "platform/registry.h"

void ReadSignalStrength() {
  uint32_t raw = 0;
  if (!plat::RegReadDword(plat::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &raw)) raw = 0;
  StatusBar().signalBars = static_cast<uint8_t>((raw & 0xFF) / 17);
}
