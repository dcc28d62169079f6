// Events, waits on one or several events, and threads.
//
// Every event and waiter is guarded by one lock. A waiter that finds nothing set
// registers with each of its events; SetEvent and PulseEvent release registered
// waiters directly (so a pulse releases exactly the waiters present at that moment
// and an auto-reset event releases exactly one).
//
// The virtual clock is a small discrete-event simulation: the thread that chose it
// (the UI thread) and every thread of CreateThread are participants, each running
// or blocked in one of our waits. Virtual time moves only when no participant is
// running, and then to the earliest deadline of the waits; the waits it reaches
// end and their threads count as running again before anything else can move the
// time. A release by an event marks its thread running at once as well. So a
// worker that sleeps and posts does so at the same virtual tick on every run, and
// a busy UI thread never sees the time move under it. A participant that stays
// busy outside our waits (a lock, a read) for a long real grace without anything
// happening is no longer waited for until it next waits, so nothing hangs.
#include "platform/thread.h"

#include <poll.h>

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

// A thread whose running or blocking decides when virtual time may move.
enum class RunState { Running, Blocked, Stalled, Gone };
struct Participant {
  RunState state = RunState::Running;
  bool driver = false;
};

struct EventObject {
  bool manualReset = false;
  bool set = false;
  std::u16string key;  // folded name; empty for unnamed events
  int handles = 1;     // open handles
  int waits = 0;       // waits in progress
  std::vector<Waiter*> waiters;  // in arrival order
};

constexpr uint64_t kNoDeadline = UINT64_MAX;

struct Waiter {
  std::condition_variable cv;
  const EventHandle* events = nullptr;
  uint32_t count = 0;
  int released = -1;              // index of the event that released the wait
  uint64_t deadline = kNoDeadline;  // virtual time at which the wait ends
  bool deadlinePassed = false;    // virtual time reached the deadline
  bool woken = false;             // the message loop was woken
  Participant* self = nullptr;    // the waiting thread, when it takes part
  bool done() const { return released >= 0 || deadlinePassed || woken; }
};

struct ThreadObject {
  std::thread thread;
  EventObject* ended = nullptr;
  Participant* participant = nullptr;  // valid while ended is clear
  bool detached = false;
};

namespace {

// Real time a participant may stay busy outside our waits, with nothing else
// happening, before virtual time stops waiting for it.
constexpr auto kStallGrace = std::chrono::milliseconds(2000);
constexpr uint32_t kErrorAlreadyExists = 183;  // the phone's "already exists" last error

struct SyncState {
  std::mutex lock;
  std::set<EventObject*> events;
  std::set<ThreadObject*> threads;
  std::map<std::u16string, EventObject*> named;
  std::set<Waiter*> waiters;
  Participant driver{RunState::Running, true};
  int runningWorkers = 0;    // participants of CreateThread in RunState::Running
  uint64_t progress = 0;     // bumped whenever a participant blocks, wakes or ends
  uint64_t loopWakes = 0;    // wakes of the message loop
  Waiter* loopWaiter = nullptr;
};

SyncState& Sync() {
  static SyncState* state = new SyncState;  // outlives threads still running at exit
  return *state;
}

std::atomic<uint32_t> g_nextThreadId{1};
thread_local Participant* t_participant = nullptr;  // set in threads of CreateThread

// Under the lock: the participant record of the calling thread (null: it does not take part).
Participant* SelfLocked(SyncState& s) {
  if (detail::ClockIsDriver()) return &s.driver;
  return t_participant;
}

void SetState(SyncState& s, Participant* p, RunState state) {
  if (!p || p->state == state || p->state == RunState::Gone) return;
  if (!p->driver) {
    if (p->state == RunState::Running) s.runningWorkers--;
    if (state == RunState::Running) s.runningWorkers++;
  }
  p->state = state;
  s.progress++;
}

bool Quiescent(const SyncState& s) {
  return s.runningWorkers == 0 && s.driver.state != RunState::Running;
}

// Under the lock: ends the waits whose virtual deadline has come.
void ReleasePassed(SyncState& s) {
  const uint64_t now = detail::ClockNow64();
  for (Waiter* w : s.waiters) {
    if (w->done() || w->deadline > now) continue;
    w->deadlinePassed = true;
    SetState(s, w->self, RunState::Running);
    w->cv.notify_all();
  }
}

// Under the lock: while nobody runs, moves virtual time to the next deadline.
void AdvanceIfQuiescent(SyncState& s) {
  if (!ClockIsVirtual()) return;
  while (Quiescent(s)) {
    uint64_t next = kNoDeadline;
    for (const Waiter* w : s.waiters) {
      if (!w->done() && w->deadline < next) next = w->deadline;
    }
    if (next == kNoDeadline) return;
    detail::ClockMoveTo(next);
    ReleasePassed(s);
  }
}

// Under the lock: the waiting thread blocks (before it first waits).
void Block(SyncState& s, Waiter* w) {
  SetState(s, w->self, RunState::Blocked);
  AdvanceIfQuiescent(s);
}

// Under the lock: the waiting thread goes on (after its wait).
void Unblock(SyncState& s, Waiter* w) {
  if (w->self && w->self->state == RunState::Blocked) SetState(s, w->self, RunState::Running);
}

// Under the lock: a participant busy outside our waits for the whole grace is no
// longer waited for.
void StallRunning(SyncState& s) {
  if (s.driver.state == RunState::Running) SetState(s, &s.driver, RunState::Stalled);
  for (ThreadObject* t : s.threads) {
    if (t->participant && !t->ended->set && t->participant->state == RunState::Running) {
      SetState(s, t->participant, RunState::Stalled);
    }
  }
  AdvanceIfQuiescent(s);
}

void FreeIfUnused(SyncState& s, EventObject* e) {
  if (e->handles > 0 || e->waits > 0) return;
  s.events.erase(e);
  delete e;
}

void Release(SyncState& s, Waiter* w, EventObject* e) {
  for (uint32_t i = 0; i < w->count; ++i) {
    if (w->events[i] == e) {
      w->released = static_cast<int>(i);
      break;
    }
  }
  SetState(s, w->self, RunState::Running);
  w->cv.notify_all();
}

// Under the lock: releases the present waiters of e (all for manual reset, the
// first for auto reset). Returns whether any waiter was released.
bool ReleaseWaiters(SyncState& s, EventObject* e) {
  bool any = false;
  for (Waiter* w : e->waiters) {
    if (w->done()) continue;
    Release(s, w, e);
    any = true;
    if (!e->manualReset) break;
  }
  return any;
}

bool SignalLocked(SyncState& s, EventObject* e) {
  if (e->manualReset) {
    e->set = true;
    ReleaseWaiters(s, e);
  } else if (!ReleaseWaiters(s, e)) {
    e->set = true;
  }
  return true;
}

bool WaitReleased(SyncState& s, std::unique_lock<std::mutex>& guard, Waiter& w, uint32_t timeoutMs);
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
  const bool timedOut = WaitReleased(s, guard, w, timeoutMs);
  Unregister(s, &w, events, count);
  if (timedOut) return kWaitTimeout;
  return kWaitObject0 + static_cast<uint32_t>(w.released);
}

// Under the lock (held by guard): registers w, waits until it is released or the
// time-out ends, and unregisters it from the wait list. Returns true on time-out.
bool WaitReleased(SyncState& s, std::unique_lock<std::mutex>& guard, Waiter& w, uint32_t timeoutMs) {
  bool timedOut = false;
  w.self = SelfLocked(s);
  if (ClockIsVirtual()) {
    w.deadline = timeoutMs == kInfinite ? kNoDeadline : detail::ClockNow64() + timeoutMs;
    // A deadline already passed counts as passed (ClockAdvance of another thread).
    if (w.deadline != kNoDeadline && detail::ClockNow64() >= w.deadline) w.deadlinePassed = true;
  }
  s.waiters.insert(&w);
  Block(s, &w);
  if (timeoutMs == kInfinite) {
    w.cv.wait(guard, [&] { return w.released >= 0; });
  } else if (!ClockIsVirtual()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    timedOut = !w.cv.wait_until(guard, deadline, [&] { return w.released >= 0; });
  } else {
    uint64_t seen = s.progress;
    auto quietSince = std::chrono::steady_clock::now();
    for (;;) {
      if (w.released >= 0) break;
      if (w.deadlinePassed || detail::ClockNow64() >= w.deadline || !ClockIsVirtual()) {
        timedOut = true;
        break;
      }
      w.cv.wait_for(guard, kStallGrace / 4);
      const auto now = std::chrono::steady_clock::now();
      if (s.progress != seen) {
        seen = s.progress;
        quietSince = now;
      } else if (now - quietSince >= kStallGrace) {
        StallRunning(s);
        seen = s.progress;
        quietSince = now;
      }
    }
  }
  s.waiters.erase(&w);
  Unblock(s, &w);
  return timedOut;
}

void Unregister(SyncState& s, Waiter* wp, const EventHandle* events, uint32_t count) {
  Waiter& w = *wp;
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
  WaitReleased(s, guard, w, ms);  // Sleep(kInfinite) has no deadline: it never ends
}

void SyncClockMoved() {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  ReleasePassed(s);
  for (Waiter* w : s.waiters) w->cv.notify_all();
}

void SyncClockReset() {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.driver.state != RunState::Gone) s.driver.state = RunState::Running;
  s.progress++;
}

uint64_t LoopWakeCount() {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.loopWakes;
}

void LoopWoken() {
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  s.loopWakes++;
  if (Waiter* w = s.loopWaiter; w && !w->done()) {
    w->woken = true;
    SetState(s, w->self, RunState::Running);
    w->cv.notify_all();
  }
}

void LoopWait(uint64_t deadline, uint64_t seenWakes, const int* fds, size_t fdCount) {
  SyncState& s = Sync();
  std::unique_lock<std::mutex> guard(s.lock);
  if (s.loopWakes != seenWakes || !ClockIsVirtual() || s.loopWaiter) return;
  Waiter w;
  w.self = SelfLocked(s);
  w.deadline = deadline;
  if (deadline != kNoDeadline && ClockNow64() >= deadline) return;
  s.waiters.insert(&w);
  s.loopWaiter = &w;
  Block(s, &w);
  uint64_t seen = s.progress;
  auto quietSince = std::chrono::steady_clock::now();
  std::vector<pollfd> polls;
  for (size_t i = 0; i < fdCount; ++i) polls.push_back(pollfd{fds[i], POLLIN, 0});
  for (;;) {
    if (w.done() || ClockNow64() >= deadline || !ClockIsVirtual()) break;
    // Datagrams of other processes wake the loop too: look for them now and then.
    w.cv.wait_for(guard, polls.empty() ? kStallGrace / 4 : std::chrono::milliseconds(20));
    if (!polls.empty() && !w.done()) {
      guard.unlock();
      const int ready = poll(polls.data(), polls.size(), 0);
      guard.lock();
      if (ready > 0) break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (s.progress != seen) {
      seen = s.progress;
      quietSince = now;
    } else if (now - quietSince >= kStallGrace && deadline != kNoDeadline) {
      StallRunning(s);
      seen = s.progress;
      quietSince = now;
    }
  }
  s.loopWaiter = nullptr;
  s.waiters.erase(&w);
  Unblock(s, &w);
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
  return SignalLocked(s, event);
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
  ReleaseWaiters(s, event);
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
  Participant* participant;
};

void RunThread(ThreadStart start) {
  t_participant = start.participant;
  start.proc(start.parameter);
  SyncState& s = Sync();
  std::lock_guard<std::mutex> guard(s.lock);
  SetState(s, start.participant, RunState::Gone);
  t_participant = nullptr;
  delete start.participant;
  SignalLocked(s, start.ended);
  start.ended->handles--;  // the running thread's own reference
  FreeIfUnused(s, start.ended);
  AdvanceIfQuiescent(s);
}

// Under the lock: a thread left to run on alone no longer holds virtual time back.
void LetGo(SyncState& s, ThreadObject* t) {
  if (t->participant && !t->ended->set) {
    SetState(s, t->participant, RunState::Gone);
    AdvanceIfQuiescent(s);
  }
  t->participant = nullptr;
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
    // Running from now on: virtual time waits until the new thread first blocks.
    t->participant = new Participant;
    s.runningWorkers++;
    s.progress++;
  }
  ThreadStart start{proc, parameter, t->ended, t->participant};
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
  LetGo(s, thread);
  return ended;
}

bool CloseThread(ThreadHandle thread) {
  SyncState& s = Sync();
  std::unique_lock<std::mutex> guard(s.lock);
  if (!thread || !s.threads.count(thread)) return false;
  s.threads.erase(thread);
  EventObject* ended = thread->ended;
  const bool finished = ended->set;
  if (!finished) LetGo(s, thread);
  thread->participant = nullptr;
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
