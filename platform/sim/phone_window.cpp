/*
 * Turns messages posted to a published window into calls on the simulated line and sensor. The
 * window procedure only unpacks the parameters; the SimPhone functions do the checking or pass it
 * on, so direct callers get the same rules.
 */
#include "platform/sim/phone_window.h"

#include "platform/registry.h"
#include "platform/sim/gsensor.h"
#include "platform/sim/telephony.h"
#include "platform/system.h"

namespace plat {

namespace {

HWND g_window = 0;

bool KnownCallState(uint32_t state) {
  return state == LINECALLSTATE_OFFERING || state == LINECALLSTATE_DIALING || state == LINECALLSTATE_CONNECTED ||
         state == LINECALLSTATE_DISCONNECTED;
}

LRESULT SimPhoneProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  switch (message) {
    case kSimPhoneCallMessage:
      SimPhoneCall(static_cast<uint32_t>(w), static_cast<uint32_t>(l));
      return 1;
    case kSimPhoneTurnMessage:
      SimPhoneTurn(static_cast<uint32_t>(w));
      return 1;
    case kSimPhoneShakeMessage:
      SimPhoneShake();
      return 1;
    default:
      return DefWindowProc(window, message, w, l);
  }
}

// Comparing the procedure tells a live window from a handle that has gone stale or now belongs to
// another window.
bool Ours(HWND window) { return window && GetWindowProc(window) == SimPhoneProc; }

}  // namespace

void SimPhoneWindowInstall() {
  if (Ours(g_window)) return;
  RegisterWindowClass(kSimPhoneWindow, SimPhoneProc);
  g_window = CreateWindow(kSimPhoneWindow, kSimPhoneWindow, 0, 0, 0, 0, 0, 0);
  if (g_window && !PublishWindow(g_window)) {
    DestroyWindow(g_window);
    g_window = 0;
  }
  // Clears the error a failed publish leaves, so the program does not take it for its own.
  SetLastError(0);
}

void SimPhoneWindowUninstall() {
  if (Ours(g_window)) DestroyWindow(g_window);
  g_window = 0;
}

void SimPhoneCall(uint32_t call, uint32_t stateAndKind) {
  const uint32_t state = stateAndKind & 0xFFFF;
  // Bits outside the state and the data flag reject the whole message.
  if (call == 0 || !KnownCallState(state) || (stateAndKind & ~(0xFFFFu | kSimCallData))) return;
  const bool data = (stateAndKind & kSimCallData) != 0;
  SimCallState(call, state, data ? LINEMEDIAMODE_DATAMODEM : LINEMEDIAMODE_INTERACTIVEVOICE);
}

void SimPhoneTurn(uint32_t orientation) { SimTurnPhone(orientation); }

void SimPhoneShake() { SimShakePhone(); }

void SimPhoneTurnSide(bool left) {
  uint32_t value = 0;
  RegReadDword(HKEY_LOCAL_MACHINE, kGSensorKey, kGSensorValue, &value);
  const uint32_t code = value & 0xF;
  const bool lying = code == 0 || code == 1;
  // Upright code 2 with left gives 0; pressing again finds 0, which is lying, and gives 2.
  SimTurnPhone(lying ? 2 : (left ? 0 : 1));
}

bool SimGiveGSensor() {
  // The value comes first: if it cannot be written, neither the service nor the library is
  // touched.
  if (!SimSetGSensorPresent(true, 2)) return false;
  SimGSensorServiceRun(true);
  return SimSensorInstall();
}

}  // namespace plat
