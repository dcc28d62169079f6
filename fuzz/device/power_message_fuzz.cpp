// Power notifications as the power thread reads them: any bytes of any length
// (up to a queue's largest message) are taken or ignored, never read past their
// end; the battery bytes they carry land in the status record unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "device/battery.h"
#include "device/power.h"
#include "platform/power_notify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > plat::kPowerMessageMax) size = plat::kPowerMessageMax;
  // An exact copy, so that a read past the message's end is caught.
  std::vector<uint8_t> message(data, data + size);
  ResetPowerState();
  ResetPowerStatus();
  OnPowerMessage(message.data(), static_cast<uint32_t>(message.size()));
  uint32_t type = 0;
  if (size >= 4) std::memcpy(&type, message.data(), 4);
  if (size > plat::kPowerInfoPercentOffset && type == plat::PBT_POWERINFOCHANGE &&
      PowerStatus().batteryPercent.load() != message[plat::kPowerInfoPercentOffset]) {
    std::abort();
  }
  return 0;
}
