// Tick count and sleeping: the real monotonic clock or a virtual clock for tests.
#pragma once
#include <cstdint>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Milliseconds since an arbitrary start, wrapping at 2^32 like the phone's tick count.
uint32_t GetTickCount();

// Real clock: blocks. Virtual clock: advances the virtual time by ms and returns.
void Sleep(uint32_t ms);

// Chooses the clock once at start-up (before any thread or timer exists).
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
