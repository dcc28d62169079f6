// Links between the clock, the events and the window system of the platform core.
// Not for the program: only the platform's own sources include this.
#pragma once
#include <cstdint>

namespace plat::detail {

// Milliseconds of the chosen clock without wrapping (real: since boot).
uint64_t ClockNow64();
// Virtual clock only: moves the time forward to t (never backward).
void ClockAdvanceTo(uint64_t t);

// Called by the clock after virtual time moved, so timed waits can see it.
void SyncClockMoved();
// Sleep of a thread other than the one driving the virtual clock: a timed wait on
// nothing (ends when virtual time passes the deadline, or after the real grace
// moves the clock there itself).
void VirtualSleep(uint32_t ms);

}  // namespace plat::detail
