// The program's one D-Bus thread. Every back end that talks to a D-Bus service
// (logind, UPower, ModemManager, iio-sensor-proxy, MPRIS) does its D-Bus work on
// this thread, through GDBus (GLib's gio); nothing else of the program talks D-Bus.
//
// The thread runs its own GMainContext, pushed as its thread-default context, so
// everything GDBus dispatches for work started here (signal subscriptions, replies
// of asynchronous calls, name watches, exported objects, timeouts attached to
// DbusContext()) runs on this thread too.
//
// What crosses over: work handed in by DbusPost/DbusCall (from any thread), and
// messages the thread posts to the window thread with plat::PostMessage (safe from
// any thread). The D-Bus thread never touches the program's state and never calls
// into the window thread; the window thread never calls GDBus itself.
//
// Bus connections are opened lazily on the thread by DbusSystemBus() and
// DbusSessionBus(): private connections to the addresses of the environment
// (DBUS_SYSTEM_BUS_ADDRESS, DBUS_SESSION_BUS_ADDRESS, as GLib reads them), opened
// again on the next call after the bus closed them. DbusStop closes them, so a
// later DbusStart (tests) connects afresh to whatever the environment names then.
//
// The thread is not a participant of the virtual clock (platform/clock.h): virtual
// time does not wait for it. A test that expects a message from it waits for the
// message, not for time.
#pragma once
#include <cstdint>
#include <functional>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

namespace plat {

using DbusWork = std::function<void()>;

// Starts the thread (once; a running thread is kept). False when it cannot start.
bool DbusStart();
// Runs the work already handed in, closes both connections and ends the thread;
// work handed in afterwards is refused. Any thread but the D-Bus thread; a
// stopped thread stays stopped.
void DbusStop();
bool DbusRunning();
// True on the D-Bus thread.
bool OnDbusThread();

// Queues work for the thread; the works run one at a time in the order they came.
// False (the work is dropped) when the thread does not run.
bool DbusPost(DbusWork work);
// Runs work on the thread and waits until it has run (on the thread itself it runs
// at once). False when the thread does not run or the work did not end within
// timeoutMs of real time (kInfinite: no limit); it then still runs later, so what
// it writes must outlive the call (use DbusPost with owned data for that).
bool DbusCall(DbusWork work, uint32_t timeoutMs);

// The thread's context, for sources a back end attaches (timeouts, polls). D-Bus
// thread only.
GMainContext* DbusContext();
// The connections (D-Bus thread only; borrowed, owned by the thread): null when the
// bus cannot be reached now; the failure is not remembered, the next call tries
// again.
GDBusConnection* DbusSystemBus();
GDBusConnection* DbusSessionBus();

}  // namespace plat
