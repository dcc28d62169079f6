// Phone call handling: every line device opened for monitoring; an incoming or
// outgoing voice call pauses the music (an incoming one also wakes the device and
// steps the window aside), and the end of the last call resumes it 3 s later when
// ResumeAfterCall allows and it was playing before the call.
#pragma once
#include <cstdint>

#include "platform/telephony.h"

// The errors TelephonyInit answers itself.
enum : long {
  kTelephonyNoDevices = static_cast<long>(0x80000042u),
  kTelephonyOutOfMemory = static_cast<long>(0x80000044u),
};
// How long a re-initialise error is answered by trying again at once.
constexpr uint32_t kTelephonyReinitWindowMs = 5000;
// ResumeAfterCallTimer's delay.
constexpr uint32_t kResumeAfterCallMs = 3000;
// The call information buffer first offered to the line service.
constexpr uint32_t kCallInfoFirstSize = 1328;

struct TelephonyHandles {
  plat::LineApp lineApp = 0;
  uint32_t lineCount = 0;
  plat::LineHandle* lines = nullptr;  // lineCount entries, packed from 0 in opening order
};

struct CallState {
  uint8_t dialing = 0;
  uint8_t inCall = 0;
  uint8_t offering = 0;
  uint8_t resumeWanted = 0;
  plat::CallHandle firstCall = 0;
  plat::CallHandle secondCall = 0;
};

TelephonyHandles& Telephony();
CallState& Calls();
// Shuts telephony down and forgets the call episode (tests and start-up).
void ResetTelephonyState();

// 0 on success or a telephony error code.
long TelephonyInit(const char16_t* appName);
void TelephonyShutdown();
void LineCallback(uint32_t device, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t param2,
                  uintptr_t param3);
// 1 when the call's media mode is interactive voice; a failed query is not a voice call.
int IsVoiceCall(plat::CallHandle call);
void ScheduleResume();
