// The cover-cache thread, its caching pass, and how shutdown lets it go.
#include "library/cover_cache.h"

#include <memory>

#include "core/log.h"
#include "library/album_table.h"

// What the thread and the window thread share. The events are closed by the
// last of the two to let go.
struct CoverCacheWorker {
  CoverCacheEvents events;
  std::atomic<int> holders{2};
  // Set by shutdown and never cleared by a pass (a pass clears CoverCacheAbort when
  // it starts, which must not undo a shutdown that came just before).
  std::atomic<uint8_t> stopping{0};
};

namespace {

CoverCacheState g_coverCache;
thread_local CoverCacheWorker* t_worker = nullptr;  // the cover-cache thread's own

bool Stopping() { return t_worker && t_worker->stopping.load() != 0; }

void LetGo(CoverCacheWorker* worker) {
  if (worker->holders.fetch_sub(1) != 1) return;
  plat::CloseEvent(worker->events.start);
  plat::CloseEvent(worker->events.stop);
  delete worker;
}

}  // namespace

CoverCacheState& CoverCache() { return g_coverCache; }

bool CoverCacheStopRequested() { return g_coverCache.CoverCacheAbort.load() != 0 || Stopping(); }

void ResetCoverCacheState() {
  ResetAlbumTableState();
  g_coverCache.CoverCacheAbort.store(0);
  g_coverCache.worker = nullptr;
}

void RunCoverCachePass() {
  CoverCacheState& cache = g_coverCache;
  cache.CoverCacheAbort.store(0);
  LogDebug(u"AF cache start");
  const std::shared_ptr<AlbumTable> table = ShareAlbumTable();
  int32_t j = 1;
  if (table && !Stopping()) {
    for (; j <= table->AlbumCount.load(); ++j) {
      AlbumEntry& entry = (*table)[j];
      if (entry.state.load() != AlbumNotLoaded || j == table->FlowCentre.load()) continue;
      LogDebug(u"AF cacheing %d", j);
      CacheAlbumEntry(entry);
      if (CoverCacheStopRequested()) break;
    }
  }
  LogDebug(u"AF cache end %d", j);
}

uint32_t CoverCacheThread(void* parameter) {
  auto* worker = static_cast<CoverCacheWorker*>(parameter);
  if (!worker) return 0;
  t_worker = worker;
  const plat::EventHandle events[2] = {worker->events.start, worker->events.stop};
  for (;;) {
    // A stop set while a pass ran ends the thread before it waits again.
    if (plat::WaitForEvent(worker->events.stop, 0) == plat::kWaitObject0) break;
    plat::ResetEvent(worker->events.start);
    const uint32_t woken = plat::WaitForEvents(2, events, plat::kInfinite);
    if (woken == plat::kWaitObject0 + 1) break;
    if (woken != plat::kWaitObject0) {
      LogDebug(u"Error: DrawMusicFileEvent");
      break;
    }
    RunCoverCachePass();
  }
  t_worker = nullptr;
  LetGo(worker);
  return 0;
}

plat::ThreadHandle StartCoverCacheWorker(const CoverCacheEvents& events) {
  if (!events.start || !events.stop) return nullptr;
  auto* worker = new CoverCacheWorker{events};
  plat::ThreadHandle thread = plat::CreateThread(CoverCacheThread, worker);
  if (!thread) {
    delete worker;  // the events stay the caller's
    return nullptr;
  }
  g_coverCache.worker = worker;
  return thread;
}

bool StopCoverCacheWorker(plat::ThreadHandle thread, uint32_t stopWaitMs) {
  g_coverCache.CoverCacheAbort.store(1);
  CoverCacheWorker* worker = g_coverCache.worker;
  g_coverCache.worker = nullptr;
  if (worker) {
    worker->stopping.store(1);
    plat::SetEvent(worker->events.stop);  // stays set
  }
  bool ended = true;
  if (thread) {
    ended = plat::WaitForThread(thread, stopWaitMs) == plat::kWaitObject0;
    // Never killed: a thread still busy finishes its step on objects that stay valid.
    if (!ended) plat::AbandonThread(thread);
    plat::CloseThread(thread);
  }
  if (worker) LetGo(worker);
  return ended;
}
