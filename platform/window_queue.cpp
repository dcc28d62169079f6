// The posted-message queue of the UI thread, the message loop, timers and the
// input pump of the front ends.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/core_internal.h"
#include "platform/window_internal.h"

namespace plat {

using detail::TimerEntry;
using detail::WindowEntry;
using detail::Windows;
using detail::WindowState;

namespace detail {

int WakeDescriptor(WindowState& s) {
  // Created once per process, under the lock. A forked child makes its own: the
  // inherited one would share its counter with the parent's loop.
  if (s.wakeFd >= 0 && s.wakePid != getpid()) {
    close(s.wakeFd);
    s.wakeFd = -1;
  }
  if (s.wakeFd < 0) {
    s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    s.wakePid = getpid();
  }
  return s.wakeFd;
}

void WakeMessageLoop() {
  LoopWoken();
  WindowState& s = Windows();
  int fd;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    fd = WakeDescriptor(s);
  }
  if (fd < 0) return;
  const uint64_t one = 1;
  ssize_t written = write(fd, &one, sizeof one);
  (void)written;  // a full counter already wakes the loop
}

}  // namespace detail

namespace {

// The most posted messages the queue holds, as on the phone: a post beyond fails,
// so a process flooding a published window cannot grow the queue without end.
constexpr size_t kQueueLimit = 10000;

bool IsLocalWindow(WindowState& s, HWND window) {
  auto it = s.windows.find(window);
  return it != s.windows.end() && !it->second.remote;
}

// Under the lock: the earliest timer (first set wins a tie); null when none runs.
TimerEntry* EarliestTimer(WindowState& s) {
  TimerEntry* best = nullptr;
  for (TimerEntry& t : s.timers) {
    if (!best || t.due < best->due) best = &t;
  }
  return best;
}

enum class Take { Remove, Keep };

// Under the lock: a posted message or the quit message.
// Returns 0 when there is nothing, 1 for a message, 2 for WM_QUIT.
int TakePosted(WindowState& s, Msg* msg, Take take, uint64_t now) {
  if (!s.queue.empty()) {
    *msg = s.queue.front();
    if (take == Take::Remove) s.queue.pop_front();
    return 1;
  }
  if (s.quitPosted) {
    *msg = Msg{0, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(s.quitCode)), 0,
               static_cast<uint32_t>(now)};
    if (take == Take::Remove) s.quitPosted = false;
    return 2;
  }
  return 0;
}

// Under the lock: WM_TIMER of the earliest due timer; false when none is due.
bool TakeTimer(WindowState& s, Msg* msg, Take take, uint64_t now) {
  TimerEntry* t = EarliestTimer(s);
  if (t && t->due <= now) {
    *msg = Msg{t->window, WM_TIMER, t->id, 0, static_cast<uint32_t>(now)};
    if (take == Take::Remove) t->due = now + t->period;
    return true;
  }
  return false;
}

void ClearWake(int fd) {
  uint64_t value;
  while (read(fd, &value, sizeof value) > 0) {
  }
}

// Blocks until the wake descriptor or a published socket is readable, or until
// timeoutMs (-1: no limit) has passed.
void WaitForInput(int timeoutMs) {
  WindowState& s = Windows();
  std::vector<int> fds;
  std::vector<HWND> windows;
  int wake;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    wake = detail::WakeDescriptor(s);
    detail::RemoteCollectDescriptors(&fds, &windows);
    if (s.inputDescriptor >= 0) fds.push_back(s.inputDescriptor);
  }
  std::vector<pollfd> polls;
  if (wake >= 0) polls.push_back(pollfd{wake, POLLIN, 0});
  for (int fd : fds) polls.push_back(pollfd{fd, POLLIN, 0});
  if (polls.empty()) return;
  int result = poll(polls.data(), polls.size(), timeoutMs);
  (void)result;
}

}  // namespace

bool PostMessage(HWND window, uint32_t message, WPARAM w, LPARAM l) {
  WindowState& s = Windows();
  std::string remotePath;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.windows.find(window);
    if (window && it == s.windows.end()) return false;
    if (window && it->second.remote) {
      remotePath = it->second.remotePath;
    } else {
      if (s.queue.size() >= kQueueLimit) return false;
      s.queue.push_back(Msg{window, message, w, l, GetTickCount()});
    }
  }
  if (!remotePath.empty()) return detail::RemotePost(remotePath, detail::kRemotePost, message, w, l);
  detail::WakeMessageLoop();
  return true;
}

bool MessageWaiting(HWND window, uint32_t message) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  return std::any_of(s.queue.begin(), s.queue.end(),
                     [&](const Msg& m) { return m.window == window && m.message == message; });
}

void PostQuitMessage(int exitCode) {
  WindowState& s = Windows();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.quitPosted = true;
    s.quitCode = exitCode;
  }
  detail::WakeMessageLoop();
}

bool GetMessage(Msg* msg) {
  WindowState& s = Windows();
  Msg scratch{};
  if (!msg) msg = &scratch;
  for (;;) {
    // Read before the queue is looked at: a post after this point ends the wait below.
    const uint64_t wakes = detail::LoopWakeCount();
    int wake;
    {
      std::lock_guard<std::mutex> guard(s.lock);
      wake = detail::WakeDescriptor(s);
    }
    if (wake >= 0) ClearWake(wake);
    detail::RemoteDrain();

    // Posted messages first, then the input that is due, then timers. When both
    // input and a due timer keep coming, they take turns, so neither a redraw
    // timer that is always due nor a flood of input starves the other.
    uint64_t now = detail::ClockNow64();
    InputPump pump = nullptr;
    bool timerDue = false;
    {
      std::lock_guard<std::mutex> guard(s.lock);
      const int taken = TakePosted(s, msg, Take::Remove, now);
      if (taken) return taken == 1;
      TimerEntry* t = EarliestTimer(s);
      timerDue = t && t->due <= now;
      if (timerDue && s.timerTurn) {
        s.timerTurn = false;
        TakeTimer(s, msg, Take::Remove, now);
        return true;
      }
      pump = s.pump;
    }

    uint64_t nextInput = UINT64_MAX;
    if (pump) {
      const uint32_t now32 = static_cast<uint32_t>(now);
      const uint32_t next = pump(now32);
      if (next != kInfinite) {
        const uint32_t delta = next - now32;
        // A tick in the past (or now) counts as due at once; a step forward is
        // at least 1 ms so a pump that posts nothing cannot spin the loop.
        nextInput = now + (delta == 0 || delta >= 0x80000000u ? 1 : delta);
      }
    }

    uint64_t nextTimer = UINT64_MAX;
    {
      std::lock_guard<std::mutex> guard(s.lock);
      if (!s.queue.empty() || s.quitPosted) {
        if (timerDue) s.timerTurn = true;
        continue;
      }
      if (TakeTimer(s, msg, Take::Remove, now)) {
        s.timerTurn = false;
        return true;
      }
      if (TimerEntry* t = EarliestTimer(s)) nextTimer = t->due;
    }

    const uint64_t deadline = std::min(nextTimer, nextInput);
    if (ClockIsVirtual()) {
      // Virtual time moves to the deadline once the worker threads are blocked too;
      // a worker waking earlier runs (and posts) at its own tick first.
      std::vector<int> fds;
      std::vector<HWND> windows;
      {
        std::lock_guard<std::mutex> guard(s.lock);
        detail::RemoteCollectDescriptors(&fds, &windows);
        if (s.inputDescriptor >= 0) fds.push_back(s.inputDescriptor);
      }
      detail::LoopWait(deadline, wakes, fds.data(), fds.size());
      continue;
    }
    now = detail::ClockNow64();
    if (deadline == UINT64_MAX) {
      WaitForInput(-1);
    } else if (deadline > now) {
      const uint64_t wait = deadline - now;
      WaitForInput(wait > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wait));
    }
  }
}

bool PeekMessage(Msg* msg, bool remove) {
  WindowState& s = Windows();
  Msg scratch{};
  if (!msg) msg = &scratch;
  detail::RemoteDrain();
  const Take take = remove ? Take::Remove : Take::Keep;
  InputPump pump = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (TakePosted(s, msg, take, detail::ClockNow64())) return true;
    pump = s.pump;
  }
  if (pump) pump(GetTickCount());
  std::lock_guard<std::mutex> guard(s.lock);
  const uint64_t now = detail::ClockNow64();
  return TakePosted(s, msg, take, now) != 0 || TakeTimer(s, msg, take, now);
}

LRESULT DispatchMessage(const Msg* msg) {
  if (!msg || !msg->window) return 0;
  LRESULT hooked = 0;
  if (detail::DispatchHooked(msg, &hooked)) return hooked;
  return SendMessage(msg->window, msg->message, msg->wParam, msg->lParam);
}

bool SetTimer(HWND window, uintptr_t id, uint32_t periodMs) {
  WindowState& s = Windows();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (!IsLocalWindow(s, window)) return false;
    const uint64_t due = detail::ClockNow64() + periodMs;
    auto it = std::find_if(s.timers.begin(), s.timers.end(),
                           [&](const TimerEntry& t) { return t.window == window && t.id == id; });
    if (it != s.timers.end()) {
      it->period = periodMs;
      it->due = due;
    } else {
      s.timers.push_back(TimerEntry{window, id, periodMs, due});
    }
  }
  detail::WakeMessageLoop();  // a loop waiting for a later deadline must look again
  return true;
}

bool KillTimer(HWND window, uintptr_t id) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = std::find_if(s.timers.begin(), s.timers.end(),
                         [&](const TimerEntry& t) { return t.window == window && t.id == id; });
  if (it == s.timers.end()) return false;
  s.timers.erase(it);
  return true;
}

bool TimerRunning(HWND window, uintptr_t id) {
  WindowState& s = Windows();
  std::lock_guard<std::mutex> guard(s.lock);
  return std::any_of(s.timers.begin(), s.timers.end(),
                     [&](const TimerEntry& t) { return t.window == window && t.id == id; });
}

void SetInputPump(InputPump pump) {
  WindowState& s = Windows();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.pump = pump;
  }
  detail::WakeMessageLoop();
}

void SetInputDescriptor(int fd) {
  WindowState& s = Windows();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.inputDescriptor = fd;
  }
  detail::WakeMessageLoop();
}

}  // namespace plat
