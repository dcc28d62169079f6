/*
 * Passes the program's line calls to the installed backend and brings call-state notifications
 * back to its callback. One shared service record holds the backend, the application handle, the
 * callback and the hidden window. The backend has to be set before LineInitializeEx, which fills
 * in the rest; LineShutdown or ResetTelephonyService clears it. LineNotify only posts to the
 * hidden window, so the callback runs later, when that window's messages are dispatched.
 */
#include "platform/telephony.h"

#include <atomic>
#include <cstring>

#include "platform/window.h"

namespace plat {

namespace {

constexpr const char16_t* kLineWindowClass = u"OrvaneLineEvents";
// A posted call-state notification: wParam the call handle, lParam the new state.
constexpr uint32_t kLineNotifyMessage = WM_APP + 0x52;

struct LineService {
  const TelephonyBackend* backend = nullptr;
  LineApp app = 0;
  // Counts up with every initialisation, so a handle from before a shutdown does not match the
  // next one.
  LineApp nextApp = 0x100;
  uintptr_t instance = 0;
  LineCallbackProc callback = nullptr;
  // Atomic because LineNotify may read it on another thread.
  std::atomic<HWND> window{0};
};

LineService& Service() {
  static LineService* s = new LineService;
  return *s;
}

LRESULT LineWindowProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  LineService& s = Service();
  if (message == kLineNotifyMessage) {
    // A notification handled when no application is registered is swallowed.
    if (s.app && s.callback)
      s.callback(static_cast<uint32_t>(w), LINE_CALLSTATE, s.instance, static_cast<uint32_t>(l), 0, 0);
    return 0;
  }
  return DefWindowProc(window, message, w, l);
}

HWND MakeLineWindow() {
  RegisterWindowClass(kLineWindowClass, LineWindowProc);
  return CreateWindow(kLineWindowClass, kLineWindowClass, 0, 0, 0, 0, 0, 0);
}

void DropLineWindow() {
  LineService& s = Service();
  // The handle is taken out before the window is destroyed, so new notifications find none and a
  // second call does nothing.
  const HWND window = s.window.exchange(0);
  if (window) DestroyWindow(window);
}

}  // namespace

void SetTelephonyBackend(const TelephonyBackend* backend) { Service().backend = backend; }
const TelephonyBackend* GetTelephonyBackend() { return Service().backend; }

long LineInitializeEx(LineApp* app, uintptr_t instance, LineCallbackProc callback, const char16_t*,
                      uint32_t* lineCount, uint32_t* apiVersion, const LineInitializeExParams* params) {
  LineService& s = Service();
  if (!app || !lineCount || !apiVersion) return LINEERR_INVALAPPHANDLE;
  if (!s.backend) return LINEERR_NODEVICE;
  if (s.app) return LINEERR_REINIT;  // one application per process
  const uint32_t requested = *apiVersion;
  uint32_t count = 0;
  uint32_t granted = 0;
  // A requested version of 0 is replaced by 0x00020000.
  const long result = s.backend->initialize(requested ? requested : 0x00020000, &count, &granted);
  if (result != 0) return result;
  // Without this exact option in a full-size record no window is made, and LineNotify then drops
  // its notifications.
  const bool hidden = params && params->totalSize >= sizeof(LineInitializeExParams) &&
                      params->options == LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
  if (hidden) s.window.store(MakeLineWindow());
  // Registered only after the backend succeeded, so a failed call leaves the service free for
  // another attempt.
  s.app = s.nextApp++;
  s.instance = instance;
  s.callback = callback;
  *app = s.app;
  *lineCount = count;
  *apiVersion = granted;
  return 0;
}

long LineShutdown(LineApp app) {
  LineService& s = Service();
  if (!app || app != s.app) return LINEERR_INVALAPPHANDLE;
  s.app = 0;
  s.callback = nullptr;
  DropLineWindow();
  // The application is already forgotten here, whatever the backend answers.
  return s.backend ? s.backend->shutdown() : 0;
}

long LineNegotiateAPIVersion(LineApp app, uint32_t device, uint32_t low, uint32_t high, uint32_t* version) {
  LineService& s = Service();
  if (!app || app != s.app || !s.backend) return LINEERR_INVALAPPHANDLE;
  if (!version) return LINEERR_OPERATIONFAILED;
  return s.backend->negotiateVersion(device, low, high, version);
}

long LineOpen(LineApp app, uint32_t device, LineHandle* line, uint32_t version, uint32_t, uintptr_t,
              uint32_t privileges, uint32_t mediaModes) {
  LineService& s = Service();
  if (!app || app != s.app || !s.backend) return LINEERR_INVALAPPHANDLE;
  if (!line) return LINEERR_OPERATIONFAILED;
  return s.backend->open(device, version, privileges, mediaModes, line);
}

long LineClose(LineHandle line) {
  LineService& s = Service();
  return s.backend ? s.backend->close(line) : LINEERR_OPERATIONFAILED;
}

long LineGetCallInfo(CallHandle call, uint8_t* record) {
  LineService& s = Service();
  if (!s.backend || !record) return LINEERR_OPERATIONFAILED;
  uint32_t total = 0;
  // The caller puts the buffer's size in the first four bytes; memcpy reads it without needing an
  // aligned record.
  std::memcpy(&total, record, sizeof total);
  if (total < kCallInfoFixedSize) return LINEERR_OPERATIONFAILED;
  return s.backend->getCallInfo(call, record, total);
}

void LineNotify(CallHandle call, uint32_t message, uint32_t param1) {
  if (message != LINE_CALLSTATE) return;
  const HWND window = Service().window.load();
  if (window) PostMessage(window, kLineNotifyMessage, call, static_cast<LPARAM>(param1));
}

// Unlike LineShutdown this does not call the backend, and it keeps both the backend and the handle
// counter.
void ResetTelephonyService() {
  LineService& s = Service();
  s.app = 0;
  s.callback = nullptr;
  s.instance = 0;
  DropLineWindow();
}

}  // namespace plat
