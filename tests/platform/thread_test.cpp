// Events, waits and threads on the real and the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/system.h"
#include "platform/thread.h"

namespace {

using namespace plat;

// Runs real worker threads against events, waits, thread handles and the clock, either in real
// time or on a virtual clock that moves with sleeps, time-outs and explicit advances. The clock
// mode is shared by the whole process, so a test that depends on it holds a ClockGuard, which goes
// back to the real clock on every way out of the scope. Workers receive a pointer to a struct or
// flag owned by the test, which must outlive their use of it, and report back through atomic
// counters or events. The usual order is to create the events, start the workers, let them block,
// act on the event, wait for the threads and close the handles.
struct ClockGuard {
  explicit ClockGuard(bool useVirtual) { ClockUseVirtual(useVirtual); }
  ~ClockGuard() { ClockUseVirtual(false); }
};

// A worker that waits on one event and counts its releases.
struct Waiting {
  // Borrowed by the workers: the test creates the event and closes it after they have ended.
  EventHandle event;
  uint32_t timeout;
  // Raised before the wait begins, so it shows that a worker is running, not that it is already
  // blocked.
  std::atomic<int> started{0};
  std::atomic<int> released{0};
  std::atomic<int> timedOut{0};
};

// The outcome is read from the counters, because WaitForThread reports only that the thread ended.
// A failed wait raises neither released nor timedOut.
uint32_t WaitOnce(void* p) {
  auto* w = static_cast<Waiting*>(p);
  w->started++;
  const uint32_t r = WaitForEvent(w->event, w->timeout);
  if (r == kWaitObject0) w->released++;
  if (r == kWaitTimeout) w->timedOut++;
  return r;
}

// Waits (real time) until the workers are inside their wait: a started worker
// reaches the wait almost at once; the pause covers the rest.
void LetWorkersBlock(const Waiting& w, int count) {
  while (w.started.load() < count) std::this_thread::yield();
  // Without this pause a pulse could fall between the counter and the wait, and be lost.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Polls for about two seconds of real time, 400 rounds of 5 ms, and tests once more after the last
// sleep. It uses the standard sleep, so it does not move the virtual clock.
template <typename Pred>
bool Eventually(Pred pred) {
  for (int i = 0; i < 400; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pred();
}

TEST(Events, SetResetAndAutoReset) {
  ClockGuard clock(false);
  EventHandle manual = CreateEvent(true, false, nullptr);
  EventHandle automatic = CreateEvent(false, true, nullptr);
  ASSERT_NE(nullptr, manual);
  // A time-out of 0 only asks for the state and never blocks; on an auto-reset event a successful
  // poll also uses up the signal.
  EXPECT_EQ(kWaitTimeout, WaitForEvent(manual, 0));
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(kWaitObject0, WaitForEvent(manual, 0));
  EXPECT_EQ(kWaitObject0, WaitForEvent(manual, 0)) << "a manual-reset event stays set";
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(kWaitTimeout, WaitForEvent(manual, 0));

  EXPECT_EQ(kWaitObject0, WaitForEvent(automatic, 0)) << "initially set";
  EXPECT_EQ(kWaitTimeout, WaitForEvent(automatic, 0)) << "an auto-reset event clears on release";
  CloseEvent(manual);
  CloseEvent(automatic);
  EXPECT_EQ(kWaitFailed, WaitForEvent(nullptr, 0));
}

TEST(Events, AutoResetReleasesExactlyOneWaiterPerSet) {
  ClockGuard clock(false);
  Waiting w{CreateEvent(false, false, nullptr), kInfinite};
  ThreadHandle threads[3];
  for (ThreadHandle& t : threads) t = CreateThread(WaitOnce, &w);
  LetWorkersBlock(w, 3);
  EXPECT_EQ(0, w.released.load());
  SetEvent(w.event);
  EXPECT_TRUE(Eventually([&] { return w.released.load() == 1; }));
  // Eventually returns as soon as the count reaches 1, so this pause gives a second, wrongly
  // released worker time to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(1, w.released.load());
  EXPECT_EQ(kWaitTimeout, WaitForEvent(w.event, 0)) << "the set was used by the one waiter";
  // Two sets in a row must release two workers. If the second were merged with the first because
  // the first worker had not yet woken up, one thread would stay blocked and its wait below would
  // time out.
  SetEvent(w.event);
  SetEvent(w.event);
  for (ThreadHandle t : threads) {
    EXPECT_EQ(kWaitObject0, WaitForThread(t, 5000));
    CloseThread(t);
  }
  EXPECT_EQ(3, w.released.load());
  CloseEvent(w.event);
}

TEST(Events, PulseReleasesOnlyTheWaitersPresent) {
  ClockGuard clock(false);
  for (bool manual : {true, false}) {
    Waiting w{CreateEvent(manual, false, nullptr), kInfinite};
    ThreadHandle threads[2] = {CreateThread(WaitOnce, &w), CreateThread(WaitOnce, &w)};
    LetWorkersBlock(w, 2);
    EXPECT_TRUE(PulseEvent(w.event));
    // A pulse frees both waiters of a manual-reset event but only one of an auto-reset event.
    const int expected = manual ? 2 : 1;
    EXPECT_TRUE(Eventually([&] { return w.released.load() == expected; })) << manual;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(expected, w.released.load()) << manual;
    // The event is clear afterwards: a later waiter is not released by the old pulse.
    EXPECT_EQ(kWaitTimeout, WaitForEvent(w.event, 0)) << manual;
    // No waiter present: a pulse is lost.
    if (manual) {
      PulseEvent(w.event);
      EXPECT_EQ(kWaitTimeout, WaitForEvent(w.event, 0));
    }
    // In the auto-reset round one worker is still blocked without a time limit, and without this
    // set its join would fail after 5000 ms. In the manual round both workers have already left.
    SetEvent(w.event);  // releases the remaining waiter (auto reset)
    for (ThreadHandle t : threads) {
      EXPECT_EQ(kWaitObject0, WaitForThread(t, 5000));
      CloseThread(t);
    }
    CloseEvent(w.event);
  }
}

TEST(Events, NamedEventsReportThatTheyAlreadyExisted) {
  // Starts as true so that the false expected below proves the call wrote to it.
  bool existed = true;
  EventHandle first = CreateEvent(true, false, u"ThreadStart", &existed);
  EXPECT_FALSE(existed);
  EXPECT_EQ(0u, GetLastError());
  // The name differs only in case and so finds the same event. The request for auto reset and an
  // initial set state is ignored, as the checks below show: the event starts clear and stays set
  // after a wait.
  EventHandle second = CreateEvent(false, true, u"threadstart", &existed);
  EXPECT_TRUE(existed);
  // The last error tells the same as the flag: 0 for a new event, 183 for one that was there
  // before.
  EXPECT_EQ(183u, GetLastError());
  EXPECT_EQ(first, second) << "the existing event is opened";
  EXPECT_EQ(kWaitTimeout, WaitForEvent(second, 0)) << "opening keeps the existing state";
  SetEvent(first);
  EXPECT_EQ(kWaitObject0, WaitForEvent(second, 0));
  EXPECT_EQ(kWaitObject0, WaitForEvent(second, 0)) << "still manual reset";

  EventHandle other = CreateEvent(true, false, u"ThreadStop", &existed);
  EXPECT_FALSE(existed);
  EXPECT_NE(first, other);
  // The name lives while a handle is open; after the last close it is new again.
  CloseEvent(first);
  // The returned handle is dropped because it is the same value as second. Opens are counted: two
  // opens less one close leave one, this call makes it two, and so two closes of second are needed
  // before the name is free.
  CreateEvent(true, false, u"ThreadStart", &existed);
  EXPECT_TRUE(existed);
  CloseEvent(second);
  CloseEvent(second);
  EventHandle again = CreateEvent(true, false, u"ThreadStart", &existed);
  EXPECT_FALSE(existed);
  CloseEvent(again);
  CloseEvent(other);
  // Unnamed events never collide.
  EventHandle a = CreateEvent(true, false, nullptr, &existed);
  EXPECT_FALSE(existed);
  EventHandle b = CreateEvent(true, false, u"", &existed);
  EXPECT_FALSE(existed);
  EXPECT_NE(a, b);
  CloseEvent(a);
  CloseEvent(b);
}

TEST(Waits, SeveralEventsReportTheFirstSetAndClearOnlyIt) {
  ClockGuard clock(false);
  EventHandle events[3] = {CreateEvent(false, false, nullptr), CreateEvent(false, true, nullptr),
                           CreateEvent(false, true, nullptr)};
  // Events 1 and 2 are both set and the lower index wins. That wait clears event 1 alone, so the
  // next call finds event 2 and the third finds nothing.
  EXPECT_EQ(kWaitObject0 + 1, WaitForEvents(3, events, 0));
  EXPECT_EQ(kWaitObject0 + 2, WaitForEvents(3, events, 0)) << "only the releasing event was cleared";
  EXPECT_EQ(kWaitTimeout, WaitForEvents(3, events, 0));
  EXPECT_EQ(kWaitFailed, WaitForEvents(0, events, 0));
  for (EventHandle e : events) CloseEvent(e);
}

struct SetLater {
  EventHandle event;
  int delayMs;
};

uint32_t SetAfterDelay(void* p) {
  auto* s = static_cast<SetLater*>(p);
  // A real sleep, so the delay neither uses nor moves virtual time.
  std::this_thread::sleep_for(std::chrono::milliseconds(s->delayMs));
  SetEvent(s->event);
  return 0;
}

TEST(Waits, RealClockTimeOutAndWakeUp) {
  ClockGuard clock(false);
  EventHandle events[2] = {CreateEvent(false, false, nullptr), CreateEvent(true, false, nullptr)};
  const uint32_t before = GetTickCount();
  EXPECT_EQ(kWaitTimeout, WaitForEvents(2, events, 60));
  // One millisecond less than the time-out allows for tick rounding, and the unsigned difference
  // stays right if the tick counter wraps.
  EXPECT_GE(GetTickCount() - before, 59u);

  SetLater later{events[1], 20};
  ThreadHandle t = CreateThread(SetAfterDelay, &later);
  EXPECT_EQ(kWaitObject0 + 1, WaitForEvents(2, events, 10000));
  // The worker reads later, a local of this test, so it must have ended before the scope is left.
  WaitForThread(t, kInfinite);
  CloseThread(t);
  for (EventHandle e : events) CloseEvent(e);
}

TEST(Waits, VirtualClockTimeOutAdvancesVirtualTime) {
  ClockGuard clock(true);
  EventHandle events[2] = {CreateEvent(false, false, nullptr), CreateEvent(true, false, nullptr)};
  EXPECT_EQ(0u, GetTickCount());
  const auto realStart = std::chrono::steady_clock::now();
  // Nothing will ever set these: the wait must end, and move the clock by its time-out.
  EXPECT_EQ(kWaitTimeout, WaitForEvents(2, events, 5000));
  EXPECT_EQ(5000u, GetTickCount());
  EXPECT_EQ(kWaitTimeout, WaitForEvent(events[0], 250));
  // Time-outs add up on the virtual clock: 5000 + 250 = 5250.
  EXPECT_EQ(5250u, GetTickCount());
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2))
      << "a virtual wait does not sleep its time-out";
  // A wait that is satisfied leaves the clock alone.
  SetEvent(events[1]);
  EXPECT_EQ(kWaitObject0 + 1, WaitForEvents(2, events, 5000));
  EXPECT_EQ(5250u, GetTickCount());
  // An event set by another thread during the grace releases the wait.
  ResetEvent(events[1]);
  SetLater later{events[0], 5};
  ThreadHandle t = CreateThread(SetAfterDelay, &later);
  // The wait gives other threads some real time before it jumps to its time-out. Jumping at once
  // would return kWaitTimeout and leave the clock at 65250.
  EXPECT_EQ(kWaitObject0, WaitForEvents(2, events, 60000));
  EXPECT_EQ(5250u, GetTickCount());
  WaitForThread(t, kInfinite);
  CloseThread(t);
  for (EventHandle e : events) CloseEvent(e);
}

TEST(Waits, VirtualTimePassedByAnotherThreadEndsTheWait) {
  ClockGuard clock(true);
  Waiting w{CreateEvent(true, false, nullptr), 1000};
  ThreadHandle t = CreateThread(WaitOnce, &w);
  LetWorkersBlock(w, 1);
  ClockAdvance(1500);
  // Success here means only that the thread ended; that its own wait timed out is seen in
  // timedOut.
  EXPECT_EQ(kWaitObject0, WaitForThread(t, kInfinite));
  EXPECT_EQ(1, w.timedOut.load());
  // Had the waiter added its full 1000 ms on waking, the clock would show 2500.
  EXPECT_EQ(1500u, GetTickCount()) << "the waiter saw its deadline pass and did not add its own";
  CloseThread(t);
  CloseEvent(w.event);
}

TEST(Clock, VirtualSleepAdvanceAndLocalTime) {
  ClockGuard clock(true);
  EXPECT_TRUE(ClockIsVirtual());
  const LocalTime start = GetLocalTime();
  Sleep(1500);
  ClockAdvance(60000);
  EXPECT_EQ(61500u, GetTickCount());
  const LocalTime later = GetLocalTime();
  // The clock moved by 61500 ms, which is one minute, one second and 500 ms. The plain + 1 works
  // only while the virtual start time is not in the last minute of an hour or the last second of a
  // minute.
  EXPECT_EQ(start.minute + 1, later.minute);
  EXPECT_EQ(start.second + 1, later.second);
  EXPECT_EQ(500, later.milliseconds);
  EXPECT_EQ(2009, later.year);
  EXPECT_EQ(1, later.dayOfWeek);  // a Monday
  ClockUseVirtual(true);
  EXPECT_EQ(0u, GetTickCount()) << "choosing the virtual clock starts it at 0";
}

uint32_t SleepHundred(void* p) {
  // Tells the test that the thread is running before it enters its Sleep.
  static_cast<std::atomic<int>*>(p)->fetch_add(1);
  Sleep(100);
  return 0;
}

TEST(Clock, WorkerSleepFollowsTheDrivingThread) {
  ClockGuard clock(true);
  // A worker's Sleep ends when the UI thread moves the time past it, adding nothing.
  std::atomic<int> started{0};
  ThreadHandle t = CreateThread(SleepHundred, &started);
  while (started.load() == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The worker's Sleep is due at 100, so a jump to 150 passes it. The clock must then stay at 150.
  ClockAdvance(150);
  EXPECT_EQ(kWaitObject0, WaitForThread(t, kInfinite));
  CloseThread(t);
  EXPECT_EQ(150u, GetTickCount());
  // With the driving thread blocked too, the time moves to the end of the worker's Sleep.
  const auto realStart = std::chrono::steady_clock::now();
  t = CreateThread(SleepHundred, &started);
  EXPECT_EQ(kWaitObject0, WaitForThread(t, kInfinite));
  CloseThread(t);
  // The second Sleep began at 150, so its end is at 250.
  EXPECT_EQ(250u, GetTickCount());
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2));
  // The driving thread's own Sleep is immediate.
  Sleep(1000);
  EXPECT_EQ(1250u, GetTickCount());
}

struct StopThenWork {
  EventHandle stop;
  int workMs;
};

uint32_t WaitStopThenWork(void* p) {
  auto* w = static_cast<StopThenWork*>(p);
  WaitForEvent(w->stop, kInfinite);
  // Real milliseconds, which stand for how fast the machine finishes the work.
  std::this_thread::sleep_for(std::chrono::milliseconds(w->workMs));  // finishing its pass
  return 0;
}

TEST(Clock, BoundedWaitForAnEndingWorkerDoesNotDependOnItsRealSpeed) {
  // Shutdown sets the cover cache's stop event and waits at most 500 ms for it: on
  // the virtual clock the worker's real speed must not decide the outcome.
  ClockGuard clock(true);
  for (int workMs : {0, 50, 400}) {
    // Choosing the virtual clock again puts it back to 0, which the tick check in each round
    // relies on.
    ClockUseVirtual(true);
    // The event is closed at the end of each round, so the name is free again and the next round
    // gets a clear event. One left set would let the worker through before SetEvent.
    StopThenWork w{CreateEvent(true, false, u"ThreadStop"), workMs};
    ThreadHandle t = CreateThread(WaitStopThenWork, &w);
    SetEvent(w.stop);
    // Even with 400 ms of real work the wait must end because the thread did, without using any of
    // its 500 virtual milliseconds.
    EXPECT_EQ(kWaitObject0, WaitForThread(t, 500)) << workMs;
    EXPECT_EQ(0u, GetTickCount()) << workMs;
    CloseThread(t);
    CloseEvent(w.stop);
  }
}

TEST(Clock, RealClockMoves) {
  ClockGuard clock(false);
  ClockAdvance(100000);  // no effect on the real clock
  const uint32_t before = GetTickCount();
  Sleep(20);
  const uint32_t elapsed = GetTickCount() - before;
  EXPECT_GE(elapsed, 19u);
  EXPECT_LT(elapsed, 5000u);
  const LocalTime now = GetLocalTime();
  // The virtual calendar is in 2009, so this also shows that the real one is in use.
  EXPECT_GE(now.year, 2020);
}

// Runs until its flag is set, so the test decides when the thread ends: a flag that starts as true
// lets it end at once.
uint32_t SleepThenReturn(void* p) {
  auto* flag = static_cast<std::atomic<bool>*>(p);
  while (!flag->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return 7;
}

TEST(Threads, WaitAbandonAndClose) {
  ClockGuard clock(false);
  std::atomic<bool> finish{false};
  ThreadHandle t = CreateThread(SleepThenReturn, &finish);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(kWaitTimeout, WaitForThread(t, 20));
  EXPECT_FALSE(AbandonThread(t)) << "a running thread is left to finish on its own";
  // Closing gives up the handle only; the thread runs on until finish is set below.
  EXPECT_TRUE(CloseThread(t));
  finish = true;

  std::atomic<bool> done{true};
  ThreadHandle ended = CreateThread(SleepThenReturn, &done);
  EXPECT_EQ(kWaitObject0, WaitForThread(ended, 5000));
  EXPECT_EQ(kWaitObject0, WaitForThread(ended, 0)) << "an ended thread stays signalled";
  EXPECT_TRUE(AbandonThread(ended));
  EXPECT_TRUE(CloseThread(ended));
  EXPECT_FALSE(CloseThread(ended)) << "a closed handle is refused, not used";
  EXPECT_EQ(nullptr, CreateThread(nullptr, nullptr));
  EXPECT_NE(0u, CurrentThreadId());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the abandoned one end
}

}  // namespace
