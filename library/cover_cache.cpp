#include "library/cover_cache.h"

namespace {
CoverCacheState g_coverCache;
}

CoverCacheState& CoverCache() { return g_coverCache; }
void ResetCoverCacheState() { g_coverCache.CoverCacheAbort.store(0); }

// Until covers are cached, a pass does nothing; the thread ends on the stop
// event or the abort flag.
uint32_t CoverCacheThread(void* parameter) {
  auto* events = static_cast<CoverCacheEvents*>(parameter);
  if (!events) return 0;
  const plat::EventHandle both[2] = {events->stop, events->start};
  while (!g_coverCache.CoverCacheAbort.load()) {
    const uint32_t result = plat::WaitForEvents(2, both, plat::kInfinite);
    if (result != plat::kWaitObject0 + 1) break;  // stopped, or the wait failed
  }
  return 0;
}
