// Events, waits on one or several events, and threads.
//
// Every event and waiter is guarded by one lock. A waiter that finds nothing set
// registers with each of its events; SetEvent and PulseEvent release registered
// waiters directly (so a pulse releases exactly the waiters present at that moment
// and an auto-reset event releases exactly one).
//
// With the virtual clock a wait with a time-out first gives the other threads a
// short real-time grace to set the event; when nothing happened in that grace (or
// virtual time passed the deadline meanwhile) it moves the virtual clock to its
// deadline and times out. So a timed wait never hangs and never sleeps long.
#include "platform/thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core_internal.h"
#include "platform/system.h"
#include "platform/text.h"

namespace plat {

struct Waiter;

struct EventObject {
  bool manualReset = false;
  bool set = false;
  std::u16string key;  // folded name; empty for unnamed events
  int handles = 1;     // open handles
  int waits = 0;       // waits in progress
  std::vector<Waiter*> waiters;  // in arrival order
};

struct Waiter {
  std::condition_variable cv;
  const EventHandle* events = nullptr;
  uint32_t count = 0;
  int released = -1;  // index of the event that released the wait
};

struct ThreadObject {
  std::thread thread;
  EventObject* ended = nullptr;
  bool detached = false;
};

namespace {

// The longest real time a timed wait on the virtual clock gives other threads.
constexpr uint32_t kVirtualGraceMs = 200;
constexpr uint32_t kErrorAlreadyExists = 183;  // the phone's "already exists" last error

struct SyncState {
  std::mutex lock;
  std::set<EventObject*> events;
  std::set<ThreadObject*> threads;
  std::map<std::u16string, EventObject*> named;
  std::set<Waiter*> waiters;
};

SyncState& Sync() {
  static SyncState* state = new SyncState;  // outlives threads still running at exit
  return *state;
}

std::atomic<uint32_t> g_nextThreadId{1};

void FreeIfUnused(SyncState& s, EventObject* e) {
  if (e->handles > 0 || e->waits > 0) return;
  s.events.erase(e);
  delete e;
}

void Release(Waiter* w, EventObject* e) {
  for (uint32_t i = 0; i < w->count; ++i) {
    if (w->events[i] == e) {
      w->released = static_cast<int>(i);
      break;
    }
  }
  w->cv.notify_all();
}

// Under the lock: releases the present waiters of e (all for manual reset, the
// first for auto reset). Returns whether any waiter was released.
bool ReleaseWaiters(EventObject* e) {
  bool any = false;
  for (Waiter* w : e->waiters) {
    if (w->released >= 0) continue;
    Release(w, e);
    any = true;
    if (!e->manualReset) break;
  }
  return any;
}

bool SignalLocked(EventObject* e) {
  if (e->manualReset) {
    e->set = true;
    ReleaseWaiters(e);
  } else if (!ReleaseWaiters(e)) {
    e->set = true;
  }
  return true;
}

bool WaitReleased(std::unique_lock<std::mutex>& guard, Waiter& w, uint32_t timeoutMs);
void Unregister(SyncState& s, Waiter* w, const EventHandle* events, uint32_t count);

uint32_t WaitImpl(uint32_t count, const EventHandle* events, uint32_t timeoutMs) {
  SyncState& s = Sync();
  std::unique_lock<std::mutex> guard(s.lock);
  if (count == 0 || !events) return kWaitFailed;
  for (uint32_t i = 0; i < count; ++i) {
    if (!events[i] || !s.events.count(events[i])) return kWaitFailed;
  }
  for (uint32_t i = 0; i < count; ++i) {
    EventObject* e = events[i];
    if (e->set) {
      if (!e->manualReset) e->set = false;
      return kWaitObject0 + i;
    }
  }
  if (timeoutMs == 0) return kWaitTimeout;

  Waiter w;
  w.events = events;
  w.count = count;
  for (uint32_t i = 0; i < count; ++i) {
    events[i]->waiters.push_back(&w);
    events[i]->waits++;
  }
  s.waiters.insert(&w);

  const bool timedOut = WaitReleased(guard, w, timeoutMs);
  Unregister(s, &w, events, count);
  if (timedOut) return kWaitTimeout;
  return kWaitObject0 + static_cast<uint32_t>(w.released);
}

}  // namespace

namespace {

// Under the lock (held by guard): waits until w is released or the time-out ends.
// Returns true on time-out.
bool WaitReleased(std::unique_lock<std::mutex>& guard, Waiter& w, uint32_t timeoutMs) {
  bool timedOut = false;
  if (timeoutMs == kInfinite) {
    w.cv.wait(guard, [&] { return w.released >= 0; });
  } else if (!ClockIsVirtual()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    timedOut = !w.cv.wait_until(guard, deadline, [&] { return w.released >= 0; });
  } else {
    const uint64_t virtualDeadline = detail::ClockNow64() + timeoutMs;
    const auto grace = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(std::min(timeoutMs, kVirtualGraceMs));
    for (;;) {
      if (w.released >= 0) break;
      if (detail::ClockNow64() >= virtualDeadline) {
        timedOut = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= grace) {
        guard.unlock();
        detail::ClockAdvanceTo(virtualDeadline);
        guard.lock();
        if (w.released < 0) timedOut = true;
        break;
      }
      w.cv.wait_until(guard, grace);
    }
  }
  return timedOut;
}

void Unregister(SyncState& s, Waiter* wp, const EventHandle* events, uint32_t count) {
  Waiter& w = *wp;
  s.waiters.erase(&w);
  for (uint32_t i = 0; i < count; ++i) {
    EventObject* e = events[i];
    auto it = std::find(e->waiters.begin(), e->waiters.end(), &w);
    if (it != e->waiters.end()) e->waiters.erase(it);
  }
  // Each event once, even when the caller passed it twice.
  for (uint32_t i = 0; i < count; ++i) events[i]->waits--;
  for (uint32_t i = 0; i < count; ++i) {
    bool seen = false;
    for (uint32_t j = 0; j < i; ++j) seen = seen || events[j] == events[i];
    if (!seen) FreeIfUnused(s, events[i]);
  }
}

}  // namespace

namespace detail {

void VirtualSleep(uint32_t ms) {
  if (ms == 0) return;
  SyncState& s = Sync();
  std::unique_lock<std::mutex> guard(s.lock);
  Waiter w;
  s.waiters.insert(&w);
  WaitReleased(guard, w, ms == kInfinite ? kInfinite - 1 : ms);
  s.waiters.erase(&w);
}

void SyncClockMoved() {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  for (Waiter* w : s.waiters) w->cv.notify_all();
}

}  // namespace detail

EventHandle CreateEvent(bool manualReset, bool initiallySet, const char16_t* name,
                        bool* alreadyExisted) {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  if (alreadyExisted) *alreadyExisted = false;
  std::u16string key;
  if (name && *name) {
    key = name;
    for (char16_t& c : key) c = FoldCase(c);
    auto it = s.named.find(key);
    if (it != s.named.end()) {
      it->second->handles++;
      if (alreadyExisted) *alreadyExisted = true;
      SetLastError(kErrorAlreadyExists);
      return it->second;
    }
  }
  auto* e = new EventObject;
  e->manualReset = manualReset;
  e->set = initiallySet;
  e->key = key;
  s.events.insert(e);
  if (!key.empty()) s.named[key] = e;
  SetLastError(0);
  return e;
}

bool SetEvent(EventHandle event) {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!event || !s.events.count(event)) return false;
  return SignalLocked(event);
}

bool ResetEvent(EventHandle event) {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!event || !s.events.count(event)) return false;
  event->set = false;
  return true;
}

bool PulseEvent(EventHandle event) {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!event || !s.events.count(event)) return false;
  ReleaseWaiters(event);
  event->set = false;
  return true;
}

bool CloseEvent(EventHandle event) {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!event || !s.events.count(event) || event->handles <= 0) return false;
  if (--event->handles == 0 && !event->key.empty()) {
    auto it = s.named.find(event->key);
    if (it != s.named.end() && it->second == event) s.named.erase(it);
  }
  FreeIfUnused(s, event);
  return true;
}

uint32_t WaitForEvent(EventHandle event, uint32_t timeoutMs) {
  return WaitImpl(1, &event, timeoutMs);
}

uint32_t WaitForEvents(uint32_t count, const EventHandle* events, uint32_t timeoutMs) {
  return WaitImpl(count, events, timeoutMs);
}

namespace {

thread_local uint32_t t_threadId = 0;

struct ThreadStart {
  ThreadProc proc;
  void* parameter;
  EventObject* ended;
};

void RunThread(ThreadStart start) {
  start.proc(start.parameter);
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  SignalLocked(start.ended);
  start.ended->handles--;  // the running thread's own reference
  FreeIfUnused(s, start.ended);
}

}  // namespace

ThreadHandle CreateThread(ThreadProc proc, void* parameter) {
  if (!proc) return nullptr;
  SyncState& s = Sync();
  auto* t = new ThreadObject;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    t->ended = new EventObject;
    t->ended->manualReset = true;
    t->ended->handles = 2;  // the handle and the running thread
    s.events.insert(t->ended);
    s.threads.insert(t);
  }
  ThreadStart start{proc, parameter, t->ended};
  t->thread = std::thread(RunThread, start);
  return t;
}

uint32_t WaitForThread(ThreadHandle thread, uint32_t timeoutMs) {
  EventHandle ended = nullptr;
  {
    SyncState& s = Sync();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!thread || !s.threads.count(thread)) return kWaitFailed;
    ended = thread->ended;
  }
  return WaitImpl(1, &ended, timeoutMs);
}

bool AbandonThread(ThreadHandle thread) {
  SyncState& s = Sync();
  std::unique_lock<std::mutex> guard(s.lock);
  if (!thread || !s.threads.count(thread)) return false;
  const bool ended = thread->ended->set;
  if (!ended && thread->thread.joinable()) {
    thread->thread.detach();
    thread->detached = true;
  }
  return ended;
}

bool CloseThread(ThreadHandle thread) {
  SyncState& s = Sync();
  std::unique_lock<std::mutex> guard(s.lock);
  if (!thread || !s.threads.count(thread)) return false;
  s.threads.erase(thread);
  EventObject* ended = thread->ended;
  const bool finished = ended->set;
  ended->handles--;
  FreeIfUnused(s, ended);
  guard.unlock();
  if (thread->thread.joinable()) {
    // A thread that already ended is joined; one still running goes on alone.
    if (finished) {
      thread->thread.join();
    } else {
      thread->thread.detach();
    }
  }
  delete thread;
  return true;
}

uint32_t CurrentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(1);
  return t_threadId;
}

}  // namespace plat
