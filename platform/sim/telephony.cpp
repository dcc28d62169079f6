/*
 * Plays a telephony service with one current session, kept in a process-wide record behind a lock.
 * A successful initialisation issues a fresh handle, which shutdown must present to end the
 * session. The test functions read the counters, plan failures and clear the record.
 */
#include "platform/sim/telephony.h"

#include <mutex>

namespace plat {

namespace {

struct SimLine {
  std::mutex lock;
  LineApp next = 0x100;
  LineApp active = 0;
  LineCallbackProc callback = nullptr;
  int initialisations = 0;
  int shutdowns = 0;
  long failError = 0;
  int failTimes = 0;
};

SimLine& Line() {
  static SimLine* state = new SimLine;
  return *state;
}

}  // namespace

long LineInitialize(const char16_t* appName, LineCallbackProc callback, LineApp* app,
                    uint32_t* lineCount, uint32_t* apiVersion) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  // Planned failures come before the argument check and leave the outputs untouched. With times =
  // 2, two calls return the error and the third is handled normally.
  if (s.failTimes > 0) {
    --s.failTimes;
    return s.failError;
  }
  if (!app) return LINEERR_INVALAPPHANDLE;
  s.active = s.next++;
  s.callback = callback;
  ++s.initialisations;
  *app = s.active;
  if (lineCount) *lineCount = 1;
  if (apiVersion) *apiVersion = 0x00020000;
  return 0;
}

long LineShutdown(LineApp app) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  // A second initialisation replaces the active handle, so the earlier one is refused here.
  if (!app || app != s.active) return LINEERR_INVALAPPHANDLE;
  s.active = 0;
  s.callback = nullptr;
  ++s.shutdowns;
  return 0;
}

SimTelephonyStatus SimTelephony() {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  return SimTelephonyStatus{s.initialisations, s.shutdowns, s.active != 0};
}

void SimTelephonyFailNext(long error, int times) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  s.failError = error;
  s.failTimes = times;
}

// The handle counter keeps running, so a handle from before the reset does not match the next
// session.
void SimTelephonyReset() {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  s.active = 0;
  s.callback = nullptr;
  s.initialisations = 0;
  s.shutdowns = 0;
  s.failError = 0;
  s.failTimes = 0;
}

}  // namespace plat
