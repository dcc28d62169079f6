// The cover-cache thread: loads album-flow covers in the background, one pass
// each time its start event is pulsed, until its stop event is set or the
// abort flag is raised.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/thread.h"

struct CoverCacheState {
  std::atomic<uint8_t> CoverCacheAbort{0};
};
CoverCacheState& CoverCache();
void ResetCoverCacheState();

// The thread's parameter: {start event, stop event}.
struct CoverCacheEvents {
  plat::EventHandle start;
  plat::EventHandle stop;
};
uint32_t CoverCacheThread(void* events);
