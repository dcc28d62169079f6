// The telephony line service (the phone's line API, version 2.0): line devices
// opened for monitoring, call information, and call-state notifications.
//
// A back end is chosen once at start-up by the executable: the simulated phone
// (platform/sim/telephony.h) or the machine's modems (platform/linux/modem_calls.h).
// Without a back end the initialisation answers LINEERR_NODEVICE.
//
// Notifications: LineInitialize creates a hidden window on the calling thread (the
// phone's hidden-window notification option); a back end hands a notification over
// from any thread with LineNotify, which posts it to that window, and the window's
// procedure calls the application's callback on the initialising thread. After
// LineShutdown nothing more is delivered (a notification still queued is dropped).
#pragma once
#include <cstdint>

namespace plat {

using LineApp = uint32_t;   // 0 = not initialised
using LineHandle = uint32_t;
using CallHandle = uint32_t;
using LineCallbackProc = void (*)(uint32_t device, uint32_t message, uintptr_t instance,
                                  uintptr_t param1, uintptr_t param2, uintptr_t param3);

enum : long {
  LINEERR_INVALAPPHANDLE = static_cast<long>(0x80000016u),
  LINEERR_BADDEVICEID = static_cast<long>(0x80000002u),
  LINEERR_INCOMPATIBLEAPIVERSION = static_cast<long>(0x8000000Cu),
  LINEERR_INVALCALLHANDLE = static_cast<long>(0x80000018u),
  LINEERR_NODEVICE = static_cast<long>(0x80000035u),
  LINEERR_OPERATIONFAILED = static_cast<long>(0x80000048u),
  LINEERR_REINIT = static_cast<long>(0x80000052u),
};

// Line messages handed to the callback.
enum : uint32_t { LINE_CALLSTATE = 2 };
// Call states (param1 of LINE_CALLSTATE).
enum : uint32_t {
  LINECALLSTATE_IDLE = 0x1,
  LINECALLSTATE_OFFERING = 0x2,
  LINECALLSTATE_DIALING = 0x10,
  LINECALLSTATE_CONNECTED = 0x100,
  LINECALLSTATE_DISCONNECTED = 0x4000,
};
// Media modes.
enum : uint32_t { LINEMEDIAMODE_INTERACTIVEVOICE = 0x4, LINEMEDIAMODE_DATAMODEM = 0x10 };
// Call privileges of LineOpen.
enum : uint32_t { LINECALLPRIVILEGE_MONITOR = 0x2, LINECALLPRIVILEGE_OWNER = 0x4 };
// Options of the initialisation parameters.
enum : uint32_t { LINEINITIALIZEEXOPTION_USEHIDDENWINDOW = 1 };

// The initialisation's parameter record: 24 bytes, as the phone lays it out.
struct LineInitializeExParams {
  uint32_t totalSize;
  uint32_t neededSize;
  uint32_t usedSize;
  uint32_t options;
  uint32_t eventHandle;
  uint32_t completionKey;
};
static_assert(sizeof(LineInitializeExParams) == 24);

// Call information: a record of variable size whose first three words are its
// total, needed and used sizes; the media mode is the word at byte offset 32.
inline constexpr uint32_t kCallInfoFixedSize = 296;
inline constexpr uint32_t kCallInfoMediaModeOffset = 32;

// What a back end does; each entry answers 0 or a LINEERR code. Notifications go
// through LineNotify.
struct TelephonyBackend {
  // The number of line devices and the API version granted up to requested.
  long (*initialize)(uint32_t requestedVersion, uint32_t* lineCount, uint32_t* grantedVersion);
  long (*shutdown)();
  long (*negotiateVersion)(uint32_t device, uint32_t low, uint32_t high, uint32_t* version);
  long (*open)(uint32_t device, uint32_t version, uint32_t privileges, uint32_t mediaModes, LineHandle* line);
  long (*close)(LineHandle line);
  // Fills the fixed part and, when totalSize allows, the rest; sets neededSize.
  long (*getCallInfo)(CallHandle call, uint8_t* record, uint32_t totalSize);
};
void SetTelephonyBackend(const TelephonyBackend* backend);
const TelephonyBackend* GetTelephonyBackend();

// The application's side (the window thread).
long LineInitializeEx(LineApp* app, uintptr_t instance, LineCallbackProc callback, const char16_t* appName,
                      uint32_t* lineCount, uint32_t* apiVersion, const LineInitializeExParams* params);
long LineShutdown(LineApp app);
long LineNegotiateAPIVersion(LineApp app, uint32_t device, uint32_t low, uint32_t high, uint32_t* version);
long LineOpen(LineApp app, uint32_t device, LineHandle* line, uint32_t version, uint32_t extVersion,
              uintptr_t callbackInstance, uint32_t privileges, uint32_t mediaModes);
long LineClose(LineHandle line);
// record points at totalSize bytes whose first word says totalSize.
long LineGetCallInfo(CallHandle call, uint8_t* record);

// A back end's notification (any thread): delivered to the callback as
// (call, message, instance, param1, param2, param3) on the initialising thread.
void LineNotify(CallHandle call, uint32_t message, uint32_t param1);

// Test helper: forgets the initialisation (the hidden window goes).
void ResetTelephonyService();

}  // namespace plat
