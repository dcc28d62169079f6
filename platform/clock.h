// Tick count and sleeping: the real monotonic clock or a virtual clock for tests.
#pragma once
#include <cstdint>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Milliseconds since an arbitrary start, wrapping at 2^32 like the phone's tick count.
uint32_t GetTickCount();

// Real clock: blocks. Virtual clock: on the thread that chose the virtual clock
// (the UI thread) advances the virtual time by ms and returns; on another thread
// waits until virtual time has moved ms further, and after a short real grace
// (at most 200 ms) with nobody moving it, advances it itself.
void Sleep(uint32_t ms);

// Chooses the clock once at start-up (before any thread or timer exists), on the
// UI thread; the virtual clock starts again at 0 with every call.
// The virtual clock starts at 0 and only moves through Sleep, waits that time out,
// the message loop jumping to the next due timer, and ClockAdvance.
void ClockUseVirtual(bool useVirtual);
bool ClockIsVirtual();
void ClockAdvance(uint32_t ms);  // virtual clock only; no effect on the real one

// Local wall-clock time (virtual clock: a fixed date plus the virtual ticks).
struct LocalTime {
  int year, month, day, dayOfWeek, hour, minute, second, milliseconds;
};
LocalTime GetLocalTime();

}  // namespace plat
