// Phone call handling: the telephony line set-up and its shutdown.
#pragma once

// 0 on success or a telephony error code.
long TelephonyInit(const char16_t* appName);
void TelephonyShutdown();
