// Threads, events and waits as the program expects them of its phone OS.
#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace plat {

struct EventObject;
struct ThreadObject;
using EventHandle = EventObject*;
using ThreadHandle = ThreadObject*;

constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

// Creates an event. A named event that already exists in this process is opened
// instead and *alreadyExisted is set; the last error is then 183, the phone's
// "already exists" (0 otherwise). Names ignore case; a name lives while a handle is open.
EventHandle CreateEvent(bool manualReset, bool initiallySet, const char16_t* name,
                        bool* alreadyExisted = nullptr);
bool SetEvent(EventHandle event);
bool ResetEvent(EventHandle event);
// Releases the waiters present now (all of them for manual reset, one for auto
// reset) and leaves the event clear.
bool PulseEvent(EventHandle event);
bool CloseEvent(EventHandle event);

// Waits for one event (or thread end). Returns kWaitObject0, kWaitTimeout or kWaitFailed.
// With the virtual clock a wait with a time-out ends when virtual time reaches its
// deadline; the time moves there once every other thread is blocked too (see Sleep).
uint32_t WaitForEvent(EventHandle event, uint32_t timeoutMs);
// Waits until any of the events is set; returns kWaitObject0 + index, kWaitTimeout
// or kWaitFailed. An auto-reset event that releases the wait is cleared.
uint32_t WaitForEvents(uint32_t count, const EventHandle* events, uint32_t timeoutMs);

using ThreadProc = uint32_t (*)(void* parameter);
ThreadHandle CreateThread(ThreadProc proc, void* parameter);
// kWaitObject0 when the thread has ended, kWaitTimeout otherwise.
uint32_t WaitForThread(ThreadHandle thread, uint32_t timeoutMs);
// The phone could kill a thread; here a thread that did not end is detached and
// left to finish on its own (its handle becomes unusable). Returns true if it had ended.
bool AbandonThread(ThreadHandle thread);
bool CloseThread(ThreadHandle thread);
uint32_t CurrentThreadId();

}  // namespace plat
