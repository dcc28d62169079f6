/*
 * Keeps the orientation value in the registry and runs a thread that answers the program's start
 * event. GSensorServiceRun creates the events and the thread. On each start the thread waits for
 * the program to watch the value, then writes the current code again as a new change. One mutex
 * guards the handles; the change counter is atomic, so writing needs no lock.
 */
#include "platform/gsensor_service.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/gsensor.h"
#include "platform/registry.h"
#include "platform/thread.h"

namespace plat {

namespace {

struct Service {
  std::mutex lock;
  EventHandle start = nullptr;
  EventHandle stop = nullptr;
  EventHandle quit = nullptr;
  ThreadHandle thread = nullptr;
  std::atomic<uint32_t> changes{0};
};

Service& State() {
  static Service* s = new Service;
  return *s;
}

// A null value deletes the entry. One that is already absent counts as success, so removing twice
// is fine.
bool WriteValue(const uint32_t* value) {
  HKEY key;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kGSensorKey, &key, nullptr) != ERROR_SUCCESS) return false;
  long rc;
  if (value) {
    rc = RegSetValueEx(key, kGSensorValue, REG_DWORD, reinterpret_cast<const uint8_t*>(value), 4);
  } else {
    rc = RegDeleteValue(key, kGSensorValue);
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
  }
  RegFlushKey(key);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// How long the answer waits for the subscription that follows the start (real time).
constexpr int kSubscriptionWaitMs = 5000;
constexpr uint32_t kSubscriptionPollMs = 2;

// The program sets the start event and then subscribes to the value: the answer
// waits (bounded) until the subscription is there.
void AwaitSubscription(Service& s) {
  for (int waited = 0; waited < kSubscriptionWaitMs; waited += kSubscriptionPollMs) {
    if (RegValueWatched(HKEY_LOCAL_MACHINE, kGSensorKey, kGSensorValue)) return;
    if (WaitForEvent(s.quit, 0) == kWaitObject0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSubscriptionPollMs));
  }
}

// Answers each start with the orientation the value holds, until quit.
uint32_t AnswerStarts(void*) {
  Service& s = State();
  const EventHandle events[2] = {s.start, s.quit};
  while (WaitForEvents(2, events, kInfinite) == kWaitObject0) {
    // Reset before waiting: a start set during the wait then stays signalled and gets its own
    // answer.
    ResetEvent(s.start);
    AwaitSubscription(s);
    uint32_t value = 0;
    if (RegReadDword(HKEY_LOCAL_MACHINE, kGSensorKey, kGSensorValue, &value)) GSensorWriteOrientation(value & 0xF);
  }
  return 0;
}

}  // namespace

void GSensorServiceRun(bool running) {
  Service& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (running && !s.start) {
    s.start = CreateEvent(true, false, kGSensorServiceStart);
    s.stop = CreateEvent(true, false, kGSensorServiceStop);
    s.quit = CreateEvent(true, false, nullptr);
    s.thread = CreateThread(AnswerStarts, nullptr);
  } else if (!running && s.start) {
    // The lock is held while joining. This cannot deadlock because the thread never takes it, and
    // AwaitSubscription polls quit. The events are closed only after the join, since the thread
    // waits on them.
    SetEvent(s.quit);
    if (s.thread) {
      WaitForThread(s.thread, kInfinite);
      CloseThread(s.thread);
    }
    for (EventHandle* e : {&s.start, &s.stop, &s.quit}) {
      CloseEvent(*e);
      *e = nullptr;
    }
    s.thread = nullptr;
  }
}

bool GSensorServiceRunning() {
  Service& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.start != nullptr;
}

bool GSensorServiceStopRequested() {
  Service& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.stop && WaitForEvent(s.stop, 0) == kWaitObject0;
}

bool GSensorWriteOrientation(uint32_t code) {
  // fetch_add returns the old count, so numbering starts at 1: the first change with code 2 writes
  // (1 << 4) | 2 = 18. Repeating a code still changes the value.
  const uint32_t value = GSensorEventValue(State().changes.fetch_add(1) + 1, code);
  return WriteValue(&value);
}

bool GSensorRemove() { return WriteValue(nullptr); }

}  // namespace plat
