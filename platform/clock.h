// Tick count and sleeping: the real monotonic clock or a virtual clock for tests.
#pragma once
#include <cstdint>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Milliseconds since an arbitrary start, wrapping at 2^32 like the phone's tick count.
uint32_t GetTickCount();

// Real clock: blocks. Virtual clock: waits until virtual time has moved ms further.
// Virtual time moves only when every thread of the program (the thread that chose
// the virtual clock and the threads of CreateThread) is blocked in a Sleep, a wait
// or the message loop's wait, and then only to the earliest deadline among them;
// so the same script gives the same ticks on every run. A thread that stays busy
// outside the platform's waits for a long real grace (2 s) without anything
// happening is no longer waited for, so nothing hangs.
void Sleep(uint32_t ms);

// Chooses the clock once at start-up (before any thread or timer exists), on the
// UI thread; the virtual clock starts again at 0 with every call.
// The virtual clock starts at 0 and only moves through Sleep, waits that time out,
// the message loop waiting for the next due timer, and ClockAdvance.
void ClockUseVirtual(bool useVirtual);
bool ClockIsVirtual();
// Virtual clock only (no effect on the real one): jumps the time forward at once;
// waits whose deadline it passes end.
void ClockAdvance(uint32_t ms);

// Local wall-clock time (virtual clock: a fixed date plus the virtual ticks).
struct LocalTime {
  int year, month, day, dayOfWeek, hour, minute, second, milliseconds;
};
LocalTime GetLocalTime();

}  // namespace plat
