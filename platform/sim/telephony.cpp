/*
 * Stands in for the telephony service with one locked record of lines, calls and planned failures.
 * The back end functions answer the program from it, while tests script refusals and move calls
 * with SimCallState, which works only after a successful Initialize. A call's details are stored
 * before its state change is announced, so the program can ask for them through GetCallInfo as
 * soon as it hears of the call.
 */
#include "platform/sim/telephony.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/clock.h"

namespace plat {

namespace {

struct SimCall {
  uint32_t mediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
  uint32_t extraInfoBytes = 0;
  bool infoFails = false;
};

// Calls remembered for their information at most; the oldest handle goes first.
constexpr size_t kMaxCalls = 64;

struct SimLine {
  std::mutex lock;
  bool active = false;
  int initialisations = 0;
  int shutdowns = 0;
  long failError = 0;
  int failTimes = 0;
  uint32_t devices = 1;
  int failNegotiation = -1;
  int failOpen = -1;
  LineHandle nextLine = 0x200;
  int openLines = 0;
  uint32_t lastPrivileges = 0;
  uint32_t lastMediaModes = 0;
  uint32_t lastVersion = 0;
  std::map<CallHandle, SimCall> calls;
};

SimLine& Line() {
  static SimLine* state = new SimLine;
  return *state;
}

// The service takes this long to answer an initialisation it refuses.
constexpr uint32_t kRefusalMs = 10;

// While planned failures remain, each call uses one up: with failTimes 2, two calls are refused
// and the third succeeds. The granted version is the lower of the request and 0x00020000.
long Initialize(uint32_t requested, uint32_t* lineCount, uint32_t* granted) {
  SimLine& s = Line();
  std::unique_lock<std::mutex> guard(s.lock);
  if (s.failTimes > 0) {
    --s.failTimes;
    const long error = s.failError;
    // Released before the wait, so other threads can use the line state during the delay.
    guard.unlock();
    Sleep(kRefusalMs);
    return error;
  }
  s.active = true;
  ++s.initialisations;
  *lineCount = s.devices;
  *granted = requested < 0x00020000 ? requested : 0x00020000;
  return 0;
}

long Shutdown() {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.active) return LINEERR_INVALAPPHANDLE;
  s.active = false;
  // Shutting down drops the open lines, so a Close afterwards fails; the remembered calls stay.
  s.openLines = 0;
  ++s.shutdowns;
  return 0;
}

// Grants the highest version both sides accept: low 0x00010003 and high 0x00030000 give
// 0x00020000. A low above that cannot be met and fails.
long Negotiate(uint32_t device, uint32_t low, uint32_t high, uint32_t* version) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  if (device >= s.devices) return LINEERR_BADDEVICEID;
  if (static_cast<int>(device) == s.failNegotiation || low > 0x00020000) return LINEERR_INCOMPATIBLEAPIVERSION;
  *version = high < 0x00020000 ? high : 0x00020000;
  return 0;
}

long Open(uint32_t device, uint32_t version, uint32_t privileges, uint32_t mediaModes, LineHandle* line) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  if (device >= s.devices) return LINEERR_BADDEVICEID;
  if (static_cast<int>(device) == s.failOpen) return LINEERR_OPERATIONFAILED;
  *line = s.nextLine++;
  ++s.openLines;
  s.lastPrivileges = privileges;
  s.lastMediaModes = mediaModes;
  s.lastVersion = version;
  return 0;
}

// The handle is ignored; only the number of open lines is tracked.
long Close(LineHandle) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.openLines == 0) return LINEERR_OPERATIONFAILED;
  --s.openLines;
  return 0;
}

void PutWord(uint8_t* record, uint32_t offset, uint32_t value) { std::memcpy(record + offset, &value, sizeof value); }

// The fixed part always; the media mode and the rest only when the whole record fits.
long GetCallInfo(CallHandle call, uint8_t* record, uint32_t totalSize) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  const auto found = s.calls.find(call);
  if (found == s.calls.end()) return LINEERR_INVALCALLHANDLE;
  if (found->second.infoFails) return LINEERR_OPERATIONFAILED;
  const uint32_t needed = kCallInfoFixedSize + found->second.extraInfoBytes;
  // The first four bytes are left as the caller set them. The record must hold at least
  // kCallInfoFixedSize bytes, since this part is written before totalSize is looked at.
  std::memset(record + 4, 0, kCallInfoFixedSize - 4);
  PutWord(record, 4, needed);
  // A short record is still a success. With 100 extra bytes and room for the fixed part only,
  // offset 4 says fixed + 100 and offset 8 says fixed, so the caller can see that it needs a
  // larger buffer.
  if (totalSize < needed) {
    PutWord(record, 8, kCallInfoFixedSize);
    return 0;
  }
  PutWord(record, 8, needed);
  PutWord(record, kCallInfoMediaModeOffset, found->second.mediaMode);
  std::memset(record + kCallInfoFixedSize, 'x', found->second.extraInfoBytes);
  return 0;
}

const TelephonyBackend kSimBackend = {Initialize, Shutdown, Negotiate, Open, Close, GetCallInfo};

}  // namespace

const TelephonyBackend* SimTelephonyBackend() { return &kSimBackend; }

SimTelephonyStatus SimTelephony() {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  return SimTelephonyStatus{s.initialisations, s.shutdowns, s.active, s.openLines,
                            s.lastPrivileges,  s.lastMediaModes, s.lastVersion};
}

void SimTelephonyFailNext(long error, int times) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  s.failError = error;
  s.failTimes = times;
}

void SimTelephonySetDevices(uint32_t count, int failNegotiation, int failOpen) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  s.devices = count;
  s.failNegotiation = failNegotiation;
  s.failOpen = failOpen;
}

void SimCallState(CallHandle call, uint32_t state, uint32_t mediaMode, uint32_t extraInfoBytes) {
  if (call == 0) return;
  {
    SimLine& s = Line();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.active) return;
    // Only a new call pushes one out, and the map is ordered by handle, so begin() is the lowest
    // one. An update to a known call evicts nothing.
    if (s.calls.size() >= kMaxCalls && !s.calls.count(call)) s.calls.erase(s.calls.begin());
    SimCall& c = s.calls[call];
    // infoFails is not touched, so a failure set earlier survives later state changes.
    c.mediaMode = mediaMode;
    c.extraInfoBytes = extraInfoBytes;
  }
  // Sent after the lock is released: a handler that asks for the call's information enters
  // GetCallInfo, which would otherwise block on the same mutex.
  LineNotify(call, LINE_CALLSTATE, state);
}

void SimCallInfoFails(CallHandle call) {
  SimLine& s = Line();
  std::lock_guard<std::mutex> guard(s.lock);
  // Creates the entry when the handle is unknown, so a failure can be set up before the call first
  // appears.
  s.calls[call].infoFails = true;
}

// nextLine is not put back, so line handles from before a reset are not handed out again right
// after it.
void SimTelephonyReset() {
  SimLine& s = Line();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.active = false;
    s.initialisations = 0;
    s.shutdowns = 0;
    s.failError = 0;
    s.failTimes = 0;
    s.devices = 1;
    s.failNegotiation = -1;
    s.failOpen = -1;
    s.openLines = 0;
    s.lastPrivileges = s.lastMediaModes = s.lastVersion = 0;
    s.calls.clear();
  }
  ResetTelephonyService();
}

}  // namespace plat
