/*
 * Reports set-up as successful and keeps no state to shut down.
 */
#include "device/telephony.h"

long TelephonyInit(const char16_t*) { return 0; }
void TelephonyShutdown() {}
