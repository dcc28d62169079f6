// The window table, the message queue, timers, the input pump, focus and foreground.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

using namespace plat;

// Drives the window system from the test thread and checks which messages arrive, in what order
// and at which tick. Before each test the fixture resets the system, picks the virtual clock and
// creates main_; Next then fetches one message and dispatches it to the window's procedure.
// RecordingProc logs what it receives in g_seen, and TakeSeen returns and empties that log, so a
// test calls it first to drop messages from its setup. Posted messages come before timers, and
// when nothing is due the virtual clock jumps to the next timer, input or worker wake-up. Workers
// post messages or start timers from other threads to test how a blocked loop wakes.
struct Seen {
  HWND window;
  uint32_t message;
  WPARAM wParam;
  uint32_t tick;
};

// Guards g_seen; RecordingProc and TakeSeen both take it.
std::mutex g_seenLock;
std::vector<Seen> g_seen;
std::vector<HWND> g_stateChanges;

std::vector<Seen> TakeSeen() {
  std::lock_guard<std::mutex> guard(g_seenLock);
  std::vector<Seen> out;
  // The swap takes the log and leaves it empty in one step under the lock, so no entry is lost or
  // returned twice.
  out.swap(g_seen);
  return out;
}

LRESULT RecordingProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  {
    std::lock_guard<std::mutex> guard(g_seenLock);
    // The tick is taken when the message is handled, which can be later than when it was posted.
    g_seen.push_back(Seen{window, message, w, GetTickCount()});
  }
  // The 1 for WM_ERASEBKGND lets a test tell this procedure's answer from the 0 that stands for no
  // answer.
  return message == WM_ERASEBKGND ? 1 : 0;
}

LRESULT RefusingProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  // Returning -1 from WM_CREATE makes CreateWindow fail; later messages get 0.
  return message == WM_CREATE ? -1 : 0;
}

void StateChanged(HWND window) { g_stateChanges.push_back(window); }

// The initialiser goes by position: eight hooks stay null and the ninth reports state changes. A
// member added to ScreenBackend before that one needs a matching entry here.
const ScreenBackend kRecordingBackend = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, StateChanged};

class WindowSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test may have left, so the class name is free to be registered again.
    WindowSystemReset();
    ClockUseVirtual(true);
    TakeSeen();
    g_stateChanges.clear();
    ASSERT_TRUE(RegisterWindowClass(u"Orvane", RecordingProc));
    // Created disabled and not shown, which the first test checks and the foreground test then
    // changes.
    main_ = CreateWindow(u"Orvane", u"Orvane", WS_DISABLED, 0, 0, 480, 640, 0);
    ASSERT_NE(0u, main_);
    TakeSeen();  // WM_CREATE
  }
  void TearDown() override {
    // Detached before the reset, so nothing the reset does can reach g_stateChanges.
    SetScreenBackend(nullptr);
    WindowSystemReset();
    ClockUseVirtual(false);
  }
  // Runs the loop for the next message and dispatches it.
  Msg Next() {
    Msg m{};
    // GetMessage returns false for the quit message, so a test that expects WM_QUIT has to call
    // GetMessage itself.
    EXPECT_TRUE(GetMessage(&m));
    DispatchMessage(&m);
    // The message is returned after dispatch, when its window may already have been destroyed by
    // its own procedure.
    return m;
  }
  HWND main_ = 0;
};

TEST_F(WindowSystem, CreationFindAndDestroy) {
  EXPECT_FALSE(RegisterWindowClass(u"ORVANE", RecordingProc)) << "class names ignore case";
  EXPECT_EQ(main_, FindWindow(u"orvane", nullptr));
  EXPECT_EQ(main_, FindWindow(nullptr, u"Orvane"));
  EXPECT_EQ(0u, FindWindow(u"Halvetwin", u"Halvetwin"));
  EXPECT_EQ(0u, main_ & 1u) << "bit 0 stays free for the bring-forward flag";
  EXPECT_FALSE(IsWindowEnabled(main_));
  EXPECT_FALSE(IsWindowVisible(main_));

  ASSERT_TRUE(RegisterWindowClass(u"Refuse", RefusingProc));
  // The window exists while WM_CREATE is handled and is taken back afterwards, so no handle is
  // returned and FindWindow does not find it.
  EXPECT_EQ(0u, CreateWindow(u"Refuse", u"", 0, 0, 0, 1, 1, 0)) << "WM_CREATE returning -1";
  EXPECT_EQ(0u, FindWindow(u"Refuse", nullptr));
  EXPECT_EQ(0u, CreateWindow(u"NoSuchClass", u"", 0, 0, 0, 1, 1, 0));

  HWND child = CreateWindow(u"Orvane", u"child", WS_CHILD, 0, 0, 1, 1, main_);
  ASSERT_NE(0u, child);
  EXPECT_EQ(0u, FindWindow(nullptr, u"child")) << "only top-level windows are found";
  EXPECT_FALSE(UnregisterWindowClass(u"Orvane")) << "class still in use";
  // This timer and the message posted next are still pending when the window is destroyed, and the
  // checks below show that both go with it.
  ASSERT_TRUE(SetTimer(main_, 1029, 66));
  PostMessage(main_, WM_COMMAND, 101, 0);
  TakeSeen();
  EXPECT_TRUE(DestroyWindow(main_));
  const std::vector<Seen> seen = TakeSeen();
  // One WM_DESTROY for each window, the parent first and then its child.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(WM_DESTROY, seen[0].message);
  EXPECT_EQ(main_, seen[0].window);
  EXPECT_EQ(child, seen[1].window) << "children go with their parent";
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(TimerRunning(main_, 1029));
  EXPECT_FALSE(PostMessage(main_, WM_COMMAND, 101, 0));
  Msg m{};
  EXPECT_FALSE(PeekMessage(&m, true)) << "messages of a destroyed window are dropped";
  EXPECT_TRUE(UnregisterWindowClass(u"orvane"));
}

TEST_F(WindowSystem, PostedMessagesInOrderThenQuit) {
  for (WPARAM id : {101u, 102u, 103u}) ASSERT_TRUE(PostMessage(main_, WM_COMMAND, id, 7));
  // The quit message does not overtake the three commands posted before it.
  PostQuitMessage(3);
  for (WPARAM id : {101u, 102u, 103u}) {
    const Msg m = Next();
    EXPECT_EQ(WM_COMMAND, m.message);
    EXPECT_EQ(id, m.wParam);
    EXPECT_EQ(7, m.lParam);
  }
  Msg m{};
  // The false result ends a message loop, but the message is still filled in and carries the exit
  // code in wParam.
  EXPECT_FALSE(GetMessage(&m));
  EXPECT_EQ(WM_QUIT, m.message);
  EXPECT_EQ(3u, m.wParam);
  // Only the three commands reached the window procedure; the quit message belongs to no window.
  EXPECT_EQ(3u, TakeSeen().size());
  EXPECT_FALSE(PeekMessage(&m, true)) << "the quit message is delivered once";
}

TEST_F(WindowSystem, TimerMessagesOnlyWhenTheQueueIsEmpty) {
  ASSERT_TRUE(SetTimer(main_, 1041, 0));  // period 0: as soon as the queue is empty
  PostMessage(main_, WM_COMMAND, 1, 0);
  PostMessage(main_, WM_COMMAND, 2, 0);
  EXPECT_EQ(WM_COMMAND, Next().message);
  PostMessage(main_, WM_COMMAND, 3, 0);  // posted while a timer is due: still first
  EXPECT_EQ(2u, Next().wParam);
  EXPECT_EQ(3u, Next().wParam);
  const Msg timer = Next();
  EXPECT_EQ(WM_TIMER, timer.message);
  EXPECT_EQ(1041u, timer.wParam);
  EXPECT_EQ(main_, timer.window);
  EXPECT_EQ(0u, GetTickCount()) << "a period-0 timer does not move the clock";
  // A period-0 timer keeps firing until killed (one-shot timers kill themselves).
  EXPECT_EQ(WM_TIMER, Next().message);
  EXPECT_TRUE(KillTimer(main_, 1041));
  // The second call finds no timer and says so.
  EXPECT_FALSE(KillTimer(main_, 1041));
  Msg m{};
  EXPECT_FALSE(PeekMessage(&m, true));
}

TEST_F(WindowSystem, VirtualClockJumpsToTheNextTimer) {
  ASSERT_TRUE(SetTimer(main_, 1031, 1000));
  ASSERT_TRUE(SetTimer(main_, 1029, 66));
  struct Expected {
    uintptr_t id;
    uint32_t tick;
  };
  // Each firing is counted from the one before: 15 periods of 66 end at 990, then the other timer
  // comes at 1000, and the sixteenth at 1056. The timer with the earlier due time wins, although
  // it was started second.
  const Expected expected[] = {{1029, 66},   {1029, 132}, {1029, 198}, {1029, 264},
                               {1029, 330},  {1029, 396}, {1029, 462}, {1029, 528},
                               {1029, 594},  {1029, 660}, {1029, 726}, {1029, 792},
                               {1029, 858},  {1029, 924}, {1029, 990}, {1031, 1000},
                               {1029, 1056}};
  for (const Expected& e : expected) {
    const Msg m = Next();
    EXPECT_EQ(WM_TIMER, m.message);
    EXPECT_EQ(e.id, m.wParam) << e.tick;
    EXPECT_EQ(e.tick, GetTickCount());
  }
}

TEST_F(WindowSystem, StartingARunningTimerRestartsIt) {
  ASSERT_TRUE(SetTimer(main_, 1036, 100));
  ClockAdvance(60);
  EXPECT_TRUE(TimerRunning(main_, 1036));
  ASSERT_TRUE(SetTimer(main_, 1036, 100));  // restarted at 60: due at 160, not 100
  Msg m = Next();
  EXPECT_EQ(WM_TIMER, m.message);
  EXPECT_EQ(160u, GetTickCount());
  // A new period replaces the old one.
  ASSERT_TRUE(SetTimer(main_, 1036, 30));
  m = Next();
  // The last firing was at 160 and the new period is 30. With the old period it would have been
  // 260.
  EXPECT_EQ(190u, GetTickCount());
  EXPECT_EQ(WM_TIMER, m.message);
}

TEST_F(WindowSystem, TimerIdsBelongToTheirWindow) {
  HWND other = CreateWindow(u"Orvane", u"Other", 0, 0, 0, 1, 1, 0);
  TakeSeen();
  ASSERT_TRUE(SetTimer(main_, 5, 100));
  ASSERT_TRUE(SetTimer(other, 5, 40));
  // A value that no window has as its handle.
  EXPECT_FALSE(SetTimer(0x7FFFFFF0u, 5, 40)) << "no timer for an unknown window";
  Msg m = Next();
  EXPECT_EQ(other, m.window);
  EXPECT_EQ(40u, GetTickCount());
  // Left running, this timer would fire again at 80, before the one of main_ at 100.
  EXPECT_TRUE(KillTimer(other, 5));
  EXPECT_TRUE(TimerRunning(main_, 5)) << "killing one window's timer leaves the other's";
  m = Next();
  EXPECT_EQ(main_, m.window);
  EXPECT_EQ(5u, m.wParam);
  EXPECT_EQ(100u, GetTickCount());
  const std::vector<Seen> seen = TakeSeen();
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(other, seen[0].window);
  EXPECT_EQ(main_, seen[1].window);
}

// Shared by two workers: one posts to the window after the delay, the other starts a timer on it.
struct PostLater {
  HWND window;
  int delayMs;
};

uint32_t PostFromWorker(void* p) {
  auto* post = static_cast<PostLater*>(p);
  // Sleeps in real time, so the virtual loop cannot jump to the end of this delay and really has
  // to block.
  std::this_thread::sleep_for(std::chrono::milliseconds(post->delayMs));
  PostMessage(post->window, WM_COMMAND, 102, 0);
  return 0;
}

uint32_t SetTimerFromWorker(void* p) {
  auto* post = static_cast<PostLater*>(p);
  std::this_thread::sleep_for(std::chrono::milliseconds(post->delayMs));
  SetTimer(post->window, 1029, 10);
  return 0;
}

TEST_F(WindowSystem, PostFromAnotherThreadWakesABlockingGetMessage) {
  for (bool useVirtual : {false, true}) {
    ClockUseVirtual(useVirtual);
    PostLater post{main_, 50};
    ThreadHandle worker = CreateThread(PostFromWorker, &post);
    const Msg m = Next();  // nothing due anywhere: blocks until the worker posts
    EXPECT_EQ(WM_COMMAND, m.message) << useVirtual;
    EXPECT_EQ(102u, m.wParam);
    // The worker holds a pointer to post, which ends with this round of the loop.
    WaitForThread(worker, kInfinite);
    CloseThread(worker);
  }
  // A timer started by another thread (the power thread does so) ends the wait too.
  ClockUseVirtual(false);
  PostLater later{main_, 30};
  ThreadHandle worker = CreateThread(SetTimerFromWorker, &later);
  const Msg m = Next();
  EXPECT_EQ(WM_TIMER, m.message);
  EXPECT_EQ(1029u, m.wParam);
  WaitForThread(worker, kInfinite);
  CloseThread(worker);
}

TEST_F(WindowSystem, RealClockTimerFiresAfterItsPeriod) {
  ClockUseVirtual(false);
  // Read before the timer starts, so the measured time is never shorter than the timer's own.
  const uint32_t start = GetTickCount();
  ASSERT_TRUE(SetTimer(main_, 1032, 80));
  const Msg m = Next();
  EXPECT_EQ(WM_TIMER, m.message);
  EXPECT_GE(GetTickCount() - start, 79u);
}

// A scripted input source: posts a tap at ticks 150 and 400, each once.
std::vector<uint32_t> g_pumpCalls;
// Index of the next tap to post. It keeps its value between tests, so each test that uses
// ScriptPump sets it to 0 first.
size_t g_pumpNext = 0;
// Posts the input that is due at now and returns the tick of the next one, or kInfinite when none
// is left. The loop uses that result to decide how far it may jump or wait.
uint32_t ScriptPump(uint32_t now) {
  g_pumpCalls.push_back(now);
  static const uint32_t kTicks[] = {150, 400};
  HWND window = FindWindow(u"Orvane", nullptr);
  // A loop rather than a single test, so a clock that jumps past both ticks still delivers both
  // taps.
  while (g_pumpNext < 2 && kTicks[g_pumpNext] <= now) {
    PostMessage(window, WM_LBUTTONDOWN, 0, MakeLParam(10, 20));
    ++g_pumpNext;
  }
  return g_pumpNext < 2 ? kTicks[g_pumpNext] : kInfinite;
}

TEST_F(WindowSystem, InputPumpAndTimersShareTheVirtualClock) {
  g_pumpCalls.clear();
  g_pumpNext = 0;
  SetInputPump(ScriptPump);
  ASSERT_TRUE(SetTimer(main_, 1031, 250));
  Msg m = Next();
  EXPECT_EQ(WM_LBUTTONDOWN, m.message);
  EXPECT_EQ(150u, GetTickCount()) << "the clock jumps to the pump's next input before the timer";
  EXPECT_EQ(10, LowWordSigned(m.lParam));
  EXPECT_EQ(20, HighWordSigned(m.lParam));
  m = Next();
  EXPECT_EQ(WM_TIMER, m.message);
  EXPECT_EQ(250u, GetTickCount());
  m = Next();
  EXPECT_EQ(WM_LBUTTONDOWN, m.message);
  EXPECT_EQ(400u, GetTickCount());
  // Its next firing would be at 500 and would be fetched below instead of the worker's message.
  KillTimer(main_, 1031);
  ASSERT_FALSE(g_pumpCalls.empty());
  // The pump is asked at tick 0, before the clock moves for the first time.
  EXPECT_EQ(0u, g_pumpCalls.front());
  // Input over, no timers: the loop waits for another thread.
  PostLater post{main_, 20};
  ThreadHandle worker = CreateThread(PostFromWorker, &post);
  m = Next();
  EXPECT_EQ(WM_COMMAND, m.message);
  WaitForThread(worker, kInfinite);
  CloseThread(worker);
  // The pump stays installed until it is replaced, so it is removed before another test runs the
  // loop.
  SetInputPump(nullptr);
}

// A front end with a key press waiting at every call.
uint32_t BusyPump(uint32_t now) {
  PostMessage(FindWindow(u"Orvane", nullptr), WM_KEYDOWN, 0x27, 1);
  // Asks to be called again 10 ms later, though every call already posts a key press.
  return now + 10;
}

TEST_F(WindowSystem, TimersThatAreAlwaysDueDoNotStarveInput) {
  for (bool useVirtual : {true, false}) {
    ClockUseVirtual(useVirtual);
    // Period 0 keeps this timer due at every turn, while the pump always has input: either could
    // crowd out the other.
    ASSERT_TRUE(SetTimer(main_, 1029, 0));
    SetInputPump(BusyPump);
    int keys = 0, timers = 0;
    for (int i = 0; i < 20; ++i) {
      const Msg m = Next();
      // The comparison adds 1 when it holds, so each message counts for at most one of the two.
      keys += m.message == WM_KEYDOWN;
      timers += m.message == WM_TIMER;
    }
    SetInputPump(nullptr);
    KillTimer(main_, 1029);
    // Of 20 messages, each kind must make up at least six.
    EXPECT_GT(keys, 5) << useVirtual;
    EXPECT_GT(timers, 5) << useVirtual;
    Msg m{};
    // Removes key presses that were posted but not fetched, which would otherwise be counted in
    // the next round. The pump and the timer are stopped first, since either would keep this loop
    // from ending.
    while (PeekMessage(&m, true)) {
    }
  }
}

TEST_F(WindowSystem, InputDueWithATimerComesFirst) {
  g_pumpNext = 0;
  SetInputPump(ScriptPump);  // taps at 150 and 400
  ASSERT_TRUE(SetTimer(main_, 1045, 150));
  Msg m = Next();
  EXPECT_EQ(WM_LBUTTONDOWN, m.message);
  EXPECT_EQ(150u, GetTickCount());
  m = Next();
  EXPECT_EQ(WM_TIMER, m.message);
  // The tap and the timer are both due at 150, so the second message comes without moving the
  // clock.
  EXPECT_EQ(150u, GetTickCount());
  KillTimer(main_, 1045);
  SetInputPump(nullptr);
}

TEST_F(WindowSystem, ForegroundFocusAndMinimise) {
  SetScreenBackend(&kRecordingBackend);
  HWND other = CreateWindow(u"Orvane", u"Other", 0, 0, 0, 1, 1, 0);
  TakeSeen();
  EXPECT_TRUE(EnableWindow(main_, true));
  EXPECT_TRUE(ShowWindow(main_, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(main_));
  // Bit 0 is removed before the lookup; the next check finds main_ itself in front.
  EXPECT_TRUE(SetForegroundWindow(main_ | 1));  // the phone's "with owned windows" flag
  EXPECT_EQ(main_, GetForegroundWindow());
  EXPECT_EQ(main_, GetFocus());
  std::vector<Seen> seen = TakeSeen();
  // Showing the window sent no message to the procedure: only enabling it and giving it the focus
  // did.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(WM_ENABLE, seen[0].message);
  EXPECT_EQ(WM_SETFOCUS, seen[1].message);
  // The wParam names the window that lost the focus, and 0 means there was none.
  EXPECT_EQ(0u, seen[1].wParam);
  EXPECT_FALSE(g_stateChanges.empty());

  // Bringing it forward again sends nothing but still tells the front end.
  g_stateChanges.clear();
  EXPECT_TRUE(SetForegroundWindow(main_));
  EXPECT_TRUE(TakeSeen().empty());
  EXPECT_EQ(1u, g_stateChanges.size());

  SetForegroundWindow(other);
  seen = TakeSeen();
  // The old window loses the focus before the new one gains it, and each message names the other
  // window in its wParam.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(main_, seen[0].window);
  EXPECT_EQ(WM_KILLFOCUS, seen[0].message);
  EXPECT_EQ(other, seen[0].wParam);
  EXPECT_EQ(other, seen[1].window);
  EXPECT_EQ(WM_SETFOCUS, seen[1].message);
  EXPECT_EQ(main_, seen[1].wParam);

  SetForegroundWindow(main_);
  TakeSeen();
  g_stateChanges.clear();
  EXPECT_TRUE(ShowWindow(main_, SW_MINIMIZE));
  EXPECT_TRUE(IsWindowMinimized(main_));
  // Minimising gives up both the foreground and the focus and passes them to no other window, so
  // one WM_KILLFOCUS is the only message.
  EXPECT_EQ(0u, GetForegroundWindow());
  EXPECT_EQ(0u, GetFocus());
  seen = TakeSeen();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(WM_KILLFOCUS, seen[0].message);
  EXPECT_EQ(1u, g_stateChanges.size());
  SetForegroundWindow(main_);
  EXPECT_FALSE(IsWindowMinimized(main_)) << "bringing it forward restores it";
  TakeSeen();
  // Another program comes to the front.
  EXPECT_TRUE(SetForegroundWindow(0));
  EXPECT_EQ(0u, GetForegroundWindow());
  seen = TakeSeen();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(WM_KILLFOCUS, seen[0].message);
  // 0 is accepted as no window of this program, but an unknown handle is refused.
  EXPECT_FALSE(SetForegroundWindow(0x7FFFFFF0u));
  EXPECT_FALSE(ShowWindow(0x7FFFFFF0u, SW_SHOW));
}

TEST_F(WindowSystem, SubclassingAndDefaultProcedure) {
  EXPECT_EQ(RecordingProc, GetWindowProc(main_));
  WndProc previous = SetWindowProc(main_, RefusingProc);
  EXPECT_EQ(RecordingProc, previous);
  // The -1 can only come from RefusingProc, so messages now reach the new procedure. WM_CREATE
  // sent by hand has no effect on the window itself.
  EXPECT_EQ(-1, SendMessage(main_, WM_CREATE, 0, 0));
  // Calls the old procedure directly, although the window still has the new one.
  EXPECT_EQ(1, CallWindowProc(previous, main_, WM_ERASEBKGND, 0, 0));
  SetWindowProc(main_, previous);
  EXPECT_EQ(1, SendMessage(main_, WM_ERASEBKGND, 0, 0));
  EXPECT_EQ(0, SendMessage(0x7FFFFFF0u, WM_ERASEBKGND, 0, 0));
  // The default procedure destroys a window on WM_CLOSE.
  HWND other = CreateWindow(u"Orvane", u"Other", 0, 0, 0, 1, 1, 0);
  DefWindowProc(other, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(other));
  EXPECT_EQ(0, DefWindowProc(main_, WM_USER, 0, 0));
}

TEST_F(WindowSystem, ResetStartsAFreshProgram) {
  SetTimer(main_, 1029, 66);
  PostMessage(main_, WM_COMMAND, 1, 0);
  SetForegroundWindow(main_);
  WindowSystemReset();
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_EQ(0u, GetForegroundWindow());
  Msg m{};
  EXPECT_FALSE(PeekMessage(&m, true));
  // This succeeds only because the reset also removed the class.
  EXPECT_TRUE(RegisterWindowClass(u"Orvane", RecordingProc));
  // main_ still holds the value from before the reset. Handles are given out in a fixed order, so
  // the same calls give the same values in each fresh program.
  EXPECT_EQ(main_, CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 1, 1, 0))
      << "handles start again from the same value";
}

}  // namespace

namespace {

// A poller as the shake thread is one: sleeps, posts what it saw with the tick.
struct Poller {
  HWND window;
  int rounds;
};

uint32_t PollAndPost(void* p) {
  auto* poller = static_cast<Poller*>(p);
  for (int i = 0; i < poller->rounds; ++i) {
    Sleep(100);
    // The tick travels in lParam, so the test can compare when the worker woke with when its
    // message was handled.
    PostMessage(poller->window, WM_COMMAND, 102, static_cast<LPARAM>(GetTickCount()));
  }
  return 0;
}

}  // namespace

TEST_F(WindowSystem, WorkersOnTheVirtualClockRunAtTheSameTicksEveryRun) {
  // The UI thread races ahead through a 30 ms timer; a worker sleeping 100 ms at a
  // time must still wake at 100, 200, ... and its post must be handled at that tick.
  for (int run = 0; run < 3; ++run) {
    // Puts the clock back to 0, so each run expects the same ticks.
    ClockUseVirtual(true);
    TakeSeen();
    ASSERT_TRUE(SetTimer(main_, 1029, 30));
    Poller poller{main_, 5};
    ThreadHandle worker = CreateThread(PollAndPost, &poller);
    std::vector<uint32_t> posted, handled;
    // Timer messages are fetched and passed over; only the worker's five posts end the loop.
    while (posted.size() < 5) {
      const Msg m = Next();
      if (m.message == WM_COMMAND) {
        posted.push_back(static_cast<uint32_t>(m.lParam));
        handled.push_back(GetTickCount());
      }
    }
    // The timer fires at 90 and 120, so the loop has to stop at 100 in between for the worker to
    // wake there.
    EXPECT_EQ((std::vector<uint32_t>{100, 200, 300, 400, 500}), posted) << "run " << run;
    // Equal lists show that time did not move between a post and its handling.
    EXPECT_EQ(posted, handled) << "run " << run;
    EXPECT_EQ(kWaitObject0, WaitForThread(worker, kInfinite));
    CloseThread(worker);
    KillTimer(main_, 1029);
  }
}

TEST_F(WindowSystem, VirtualTimeStandsStillWhileTheUiThreadWorks) {
  ClockUseVirtual(true);
  Poller poller{main_, 1};
  ThreadHandle worker = CreateThread(PollAndPost, &poller);
  // A long handler on the UI thread (a slow frame): the worker's Sleep must not move
  // the time under it.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // The real 400 ms have passed, but virtual time waits until this thread blocks in the message
  // loop.
  EXPECT_EQ(0u, GetTickCount());
  const Msg m = Next();  // nothing else due: time moves to the worker's wake-up
  EXPECT_EQ(WM_COMMAND, m.message);
  EXPECT_EQ(100, m.lParam);
  EXPECT_EQ(100u, GetTickCount());
  EXPECT_EQ(kWaitObject0, WaitForThread(worker, kInfinite));
  CloseThread(worker);
}

namespace {

// Set from WM_DESTROY. It may hold 0 if the creation was refused, and the test accepts that as
// well as a child that is gone again.
HWND g_reentrantChild = 0;

// A procedure that does everything at once while being dispatched.
LRESULT ReentrantProc(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  // Logs first, so the order in g_seen is the order in which the calls were entered, even when
  // they are nested.
  RecordingProc(window, message, w, l);
  if (message == WM_TIMER && w == 1030) {
    KillTimer(window, 1030);  // one-shot: stops itself first
    // Still in the queue when the window is destroyed below, so it must never be delivered.
    PostMessage(window, WM_USER, 1, 0);
    // A sent message runs inside this call, so it is logged before WM_DESTROY.
    SendMessage(window, WM_USER + 1, 0, 0);
    SetTimer(window, 1031, 0);
    // Enters this procedure again with WM_DESTROY before it returns; the checks after it run for a
    // window that is gone while its timer message is still being handled.
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessage(window, WM_USER, 2, 0)) << "a destroyed window takes no posts";
    EXPECT_FALSE(SetTimer(window, 1031, 0)) << "nor timers";
  } else if (message == WM_DESTROY) {
    // The window is already being destroyed, so a second call is refused instead of running the
    // same steps again.
    EXPECT_FALSE(DestroyWindow(window)) << "destroying again from WM_DESTROY";
    // The result is not checked here, nor that of the timer below. What matters is that neither is
    // delivered after the window is gone.
    PostMessage(window, WM_USER, 3, 0);
    SetTimer(window, 1032, 0);
    g_reentrantChild = CreateWindow(u"Orvane", u"child", WS_CHILD, 0, 0, 1, 1, window);
  }
  return 0;
}

}  // namespace

TEST_F(WindowSystem, ProceduresThatPostSendSetTimersAndDestroyWhileDispatched) {
  ASSERT_TRUE(RegisterWindowClass(u"Reentrant", ReentrantProc));
  const HWND w = CreateWindow(u"Reentrant", u"R", 0, 0, 0, 1, 1, 0);
  ASSERT_NE(0u, w);
  ASSERT_TRUE(SetTimer(w, 1030, 10));
  // Due after the other timer at 10, so it shows that the loop still works once that window has
  // been destroyed.
  ASSERT_TRUE(SetTimer(main_, 1029, 50));
  TakeSeen();
  Msg m = Next();
  EXPECT_EQ(w, m.window);
  EXPECT_EQ(WM_TIMER, m.message);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(g_reentrantChild == 0 || !IsWindow(g_reentrantChild))
      << "a child made while its parent is destroyed does not outlive it";
  // Nothing the dying window left behind is delivered: the next message is main's timer.
  m = Next();
  EXPECT_EQ(main_, m.window);
  EXPECT_EQ(WM_TIMER, m.message);
  EXPECT_EQ(1029u, m.wParam);
  std::vector<uint32_t> seen;
  for (const Seen& s : TakeSeen()) {
    // Keeps only the messages of the destroyed window, since its child and main_ use the same log.
    if (s.window == w) seen.push_back(s.message);
  }
  // The two posted WM_USER messages are missing from this list because they went with the window,
  // while the sent WM_USER + 1 was handled at once.
  EXPECT_EQ((std::vector<uint32_t>{WM_TIMER, WM_USER + 1, WM_DESTROY}), seen);
  EXPECT_TRUE(UnregisterWindowClass(u"Reentrant")) << "no window of the class is left";
}

namespace {

// Counts the calls of both pumps below, and is set to 0 for each round.
std::atomic<int> g_idlePumpCalls{0};
uint32_t IdlePump(uint32_t now) {
  g_idlePumpCalls.fetch_add(1);
  // No input is ever expected, so the loop's only deadline is its timer.
  return kInfinite;
}

uint32_t g_slowPumpStart = 0;
uint32_t SlowPump(uint32_t now) {
  g_idlePumpCalls.fetch_add(1);
  // An absolute tick, not a delay: 1000 ms after the start of the round, while the timer is due
  // after 120.
  return g_slowPumpStart + 1000;  // an input event due later than the timer
}

}  // namespace

TEST_F(WindowSystem, RealClockLoopSleepsUntilItsDeadline) {
  ClockUseVirtual(false);
  for (InputPump pump : {IdlePump, SlowPump}) {
    g_idlePumpCalls = 0;
    // Set before the pump is installed, because SlowPump reads it from its first call.
    g_slowPumpStart = GetTickCount();
    SetInputPump(pump);
    ASSERT_TRUE(SetTimer(main_, 1032, 120));
    const Msg m = Next();
    EXPECT_EQ(WM_TIMER, m.message);
    KillTimer(main_, 1032);
    // Polling every few milliseconds for 120 ms would call the pump far more often than six times.
    EXPECT_LE(g_idlePumpCalls.load(), 6) << "the loop waited instead of polling";
  }
  SetInputPump(nullptr);
}
