// Links between the clock, the events and the window system of the platform core.
// Not for the program: only the platform's own sources include this.
#pragma once
#include <cstdint>

namespace plat::detail {

// Milliseconds of the chosen clock without wrapping (real: since boot).
uint64_t ClockNow64();
// Virtual clock only: moves the time forward to t (never backward).
void ClockAdvanceTo(uint64_t t);

// Virtual clock only: moves the time forward to t without telling the waits.
void ClockMoveTo(uint64_t t);
// Whether the calling thread chose the virtual clock (it drives it: the UI thread).
bool ClockIsDriver();

// Called by the clock after virtual time jumped, so timed waits whose deadline it
// passed end.
void SyncClockMoved();
// Called when the virtual clock is chosen: the driving thread counts as running.
void SyncClockReset();
// Sleep on the virtual clock (any thread): a timed wait on nothing.
void VirtualSleep(uint32_t ms);

// The message loop on the virtual clock. LoopWakeCount is read before the loop
// looks at its queue; LoopWait then blocks until a post, a timer change or the
// pump wakes the loop (anything that bumped the count since), until virtual time
// reaches deadline (UINT64_MAX: none), or until one of fds is readable. Virtual
// time moves only while every thread of the program is blocked in a wait.
uint64_t LoopWakeCount();
void LoopWait(uint64_t deadline, uint64_t seenWakes, const int* fds, size_t fdCount);
// Called by every wake of the message loop (from any thread).
void LoopWoken();

}  // namespace plat::detail
