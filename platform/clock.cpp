// The real monotonic clock and the virtual clock of the tests.
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <thread>

#include "platform/core_internal.h"

namespace plat {

namespace {

struct ClockState {
  std::atomic<bool> useVirtual{false};
  std::atomic<uint64_t> virtualMs{0};
  // The thread that chose the virtual clock (the UI thread). Virtual time moves
  // only while it and every worker are blocked in waits (see thread.cpp).
  std::atomic<std::thread::id> driver{};
};
ClockState g_clock;

uint64_t RealNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// The date the virtual clock starts from: Monday 15 June 2009, 08:00:00 UTC.
constexpr time_t kVirtualEpoch = 1245052800;

}  // namespace

namespace detail {

uint64_t ClockNow64() {
  return g_clock.useVirtual.load() ? g_clock.virtualMs.load() : RealNow();
}

void ClockMoveTo(uint64_t t) {
  if (!g_clock.useVirtual.load()) return;
  uint64_t current = g_clock.virtualMs.load();
  while (current < t && !g_clock.virtualMs.compare_exchange_weak(current, t)) {
  }
}

void ClockAdvanceTo(uint64_t t) {
  if (!g_clock.useVirtual.load()) return;
  ClockMoveTo(t);
  SyncClockMoved();
}

bool ClockIsDriver() { return std::this_thread::get_id() == g_clock.driver.load(); }

}  // namespace detail

uint32_t GetTickCount() { return static_cast<uint32_t>(detail::ClockNow64()); }

void Sleep(uint32_t ms) {
  if (g_clock.useVirtual.load()) {
    // Every thread's Sleep is a timed wait on the virtual clock: the time moves to
    // its end as soon as all other threads are blocked too.
    detail::VirtualSleep(ms);
    return;
  }
  if (ms == kInfinite) {
    for (;;) {
      timespec ts{3600, 0};
      nanosleep(&ts, nullptr);
    }
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void ClockUseVirtual(bool useVirtual) {
  g_clock.virtualMs.store(0);
  g_clock.driver.store(std::this_thread::get_id());
  g_clock.useVirtual.store(useVirtual);
  detail::SyncClockReset();
}

bool ClockIsVirtual() { return g_clock.useVirtual.load(); }

void ClockAdvance(uint32_t ms) {
  if (!g_clock.useVirtual.load() || ms == 0) return;
  g_clock.virtualMs.fetch_add(ms);
  detail::SyncClockMoved();
}

LocalTime GetLocalTime() {
  tm parts{};
  int milliseconds = 0;
  if (g_clock.useVirtual.load()) {
    const uint64_t ms = g_clock.virtualMs.load();
    const time_t seconds = kVirtualEpoch + static_cast<time_t>(ms / 1000);
    milliseconds = static_cast<int>(ms % 1000);
    gmtime_r(&seconds, &parts);
  } else {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    milliseconds = static_cast<int>(ts.tv_nsec / 1000000);
    localtime_r(&ts.tv_sec, &parts);
  }
  LocalTime t{};
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.dayOfWeek = parts.tm_wday;  // 0 = Sunday
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  t.milliseconds = milliseconds;
  return t;
}

}  // namespace plat
