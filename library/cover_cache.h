// The cover-cache thread: loads the albums of the album table in the background,
// one caching pass each time its start event "ThreadStart" is pulsed, until its
// stop event "ThreadStop" is set. Leaving the album flow raises CoverCacheAbort,
// and the running pass stops between the steps of its current album.
//
// The thread is never killed: shutdown waits for it at most 500 ms, and a thread
// still busy then is left to finish on its own. Everything it uses stays valid
// until it lets go: the table of its pass is shared, and the two events are
// closed by whichever of the thread and the shutdown lets go of them last.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/thread.h"

struct CoverCacheWorker;

struct CoverCacheState {
  std::atomic<uint8_t> CoverCacheAbort{0};
  CoverCacheWorker* worker = nullptr;  // the running thread's shared objects (window thread)
};
CoverCacheState& CoverCache();
// True when the running pass must stop: CoverCacheAbort, or (on the cover-cache
// thread) shutdown stopping it.
bool CoverCacheStopRequested();
// Forgets the thread (a running one keeps its own share) and the album table.
void ResetCoverCacheState();

// {"ThreadStart", "ThreadStop"}.
struct CoverCacheEvents {
  plat::EventHandle start;
  plat::EventHandle stop;
};

// The thread procedure; its parameter is the thread's CoverCacheWorker.
uint32_t CoverCacheThread(void* worker);
// One caching pass over the current album table (the thread runs it on each start).
void RunCoverCachePass();

// Window thread: starts the thread on the two events (created by the caller).
// Null when the thread cannot be created; the events are then still the caller's.
plat::ThreadHandle StartCoverCacheWorker(const CoverCacheEvents& events);
// Shutdown: raises CoverCacheAbort, sets "ThreadStop", waits at most stopWaitMs
// (500) for the thread, and closes its handle. From here the events belong to the
// thread while it runs on; they are closed when both have let go. True when the
// thread had ended within the wait.
constexpr uint32_t kCoverCacheStopWaitMs = 500;
bool StopCoverCacheWorker(plat::ThreadHandle thread, uint32_t stopWaitMs = kCoverCacheStopWaitMs);
