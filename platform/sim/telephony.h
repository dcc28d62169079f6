// Telephony line initialisation and shutdown (the phone's extended line
// initialisation) and its simulated twin: one line device, API version 2.0.
#pragma once
#include <cstdint>

namespace plat {

using LineApp = uint32_t;  // 0 = not initialised
using LineCallbackProc = void (*)(uint32_t device, uint32_t message, uintptr_t instance,
                                  uintptr_t param1, uintptr_t param2, uintptr_t param3);

enum : long {
  LINEERR_REINIT = static_cast<long>(0x80000052u),
  LINEERR_NODEVICE = static_cast<long>(0x80000035u),
  LINEERR_INVALAPPHANDLE = static_cast<long>(0x80000016u),
};

// Returns 0 and fills the handle, the number of line devices and the granted
// API version; or a LINEERR code.
long LineInitialize(const char16_t* appName, LineCallbackProc callback, LineApp* app,
                    uint32_t* lineCount, uint32_t* apiVersion);
long LineShutdown(LineApp app);

// The simulated twin.
struct SimTelephonyStatus {
  int initialisations;  // successful LineInitialize calls since the reset
  int shutdowns;        // successful LineShutdown calls
  bool active;          // initialised and not shut down
};
SimTelephonyStatus SimTelephony();
void SimTelephonyFailNext(long error, int times);  // the next calls answer error
void SimTelephonyReset();

}  // namespace plat
