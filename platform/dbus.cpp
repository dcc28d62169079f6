// The D-Bus thread: a queue of work, a GMainContext iterated until the stop, and
// the two lazily opened bus connections.
#include "platform/dbus.h"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace plat {

namespace {

struct DbusThread {
  std::mutex lock;
  std::deque<DbusWork> queue;  // under lock
  bool accepting = false;      // under lock: DbusPost queues work
  bool stopping = false;       // under lock: the thread ends once the queue is empty
  std::thread thread;          // joined by DbusStop (not on the thread)
  std::thread::id id;
  GMainContext* context = nullptr;  // made by DbusStart, freed by DbusStop
  // Thread only.
  GDBusConnection* system = nullptr;
  GDBusConnection* session = nullptr;
};

DbusThread& State() {
  static DbusThread* state = new DbusThread;  // outlives a thread still ending at exit
  return *state;
}

// Takes the next work, or false once stopping with nothing left.
bool NextWork(DbusThread& t, DbusWork* work, bool* stop) {
  std::lock_guard<std::mutex> guard(t.lock);
  *stop = t.stopping && t.queue.empty();
  if (t.queue.empty()) return false;
  *work = std::move(t.queue.front());
  t.queue.pop_front();
  return true;
}

void CloseConnection(GDBusConnection** connection) {
  if (!*connection) return;
  g_dbus_connection_flush_sync(*connection, nullptr, nullptr);
  g_dbus_connection_close_sync(*connection, nullptr, nullptr);
  g_object_unref(*connection);
  *connection = nullptr;
}

void ThreadMain(DbusThread* t) {
  g_main_context_push_thread_default(t->context);
  for (;;) {
    DbusWork work;
    bool stop = false;
    while (NextWork(*t, &work, &stop)) {
      work();
      work = nullptr;
    }
    if (stop) break;
    // Returns on a source's dispatch or on the wake-up of DbusPost; a wake-up
    // between the queue check above and this call makes it return at once.
    g_main_context_iteration(t->context, TRUE);
  }
  CloseConnection(&t->system);
  CloseConnection(&t->session);
  // Dispatches what the closing left (replies failing, subscriptions ending).
  while (g_main_context_iteration(t->context, FALSE)) {
  }
  g_main_context_pop_thread_default(t->context);
}

GDBusConnection* Connect(GBusType type, GDBusConnection** slot) {
  if (!OnDbusThread()) return nullptr;
  if (*slot && g_dbus_connection_is_closed(*slot)) {
    g_object_unref(*slot);
    *slot = nullptr;
  }
  if (*slot) return *slot;
  gchar* address = g_dbus_address_get_for_bus_sync(type, nullptr, nullptr);
  if (!address) return nullptr;
  const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  *slot = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
  g_free(address);
  if (*slot) g_dbus_connection_set_exit_on_close(*slot, FALSE);
  return *slot;
}

}  // namespace

bool DbusStart() {
  DbusThread& t = State();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.accepting) return true;
  if (t.thread.joinable()) return false;  // still being stopped by another thread
  t.context = g_main_context_new();
  t.stopping = false;
  t.accepting = true;
  t.thread = std::thread(ThreadMain, &t);
  t.id = t.thread.get_id();
  return true;
}

void DbusStop() {
  DbusThread& t = State();
  std::thread thread;
  {
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.thread.joinable() || t.id == std::this_thread::get_id()) return;
    t.accepting = false;
    t.stopping = true;
    g_main_context_wakeup(t.context);
    thread = std::move(t.thread);
  }
  thread.join();
  std::lock_guard<std::mutex> guard(t.lock);
  g_main_context_unref(t.context);
  t.context = nullptr;
  t.id = std::thread::id();
  t.queue.clear();
}

bool DbusRunning() {
  DbusThread& t = State();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.accepting;
}

bool OnDbusThread() {
  DbusThread& t = State();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.thread.joinable() && t.id == std::this_thread::get_id();
}

bool DbusPost(DbusWork work) {
  DbusThread& t = State();
  std::lock_guard<std::mutex> guard(t.lock);
  if (!t.accepting || !work) return false;
  t.queue.push_back(std::move(work));
  g_main_context_wakeup(t.context);
  return true;
}

bool DbusCall(DbusWork work, uint32_t timeoutMs) {
  if (!work) return false;
  if (OnDbusThread()) {
    work();
    return true;
  }
  struct Done {
    std::mutex lock;
    std::condition_variable ran;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  const bool queued = DbusPost([work = std::move(work), done] {
    work();
    std::lock_guard<std::mutex> guard(done->lock);
    done->done = true;
    done->ran.notify_all();
  });
  if (!queued) return false;
  std::unique_lock<std::mutex> guard(done->lock);
  if (timeoutMs == kInfinite) {
    done->ran.wait(guard, [&] { return done->done; });
    return true;
  }
  return done->ran.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return done->done; });
}

GMainContext* DbusContext() { return OnDbusThread() ? State().context : nullptr; }

GDBusConnection* DbusSystemBus() { return Connect(G_BUS_TYPE_SYSTEM, &State().system); }
GDBusConnection* DbusSessionBus() { return Connect(G_BUS_TYPE_SESSION, &State().session); }

}  // namespace plat
