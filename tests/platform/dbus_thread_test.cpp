// The one D-Bus thread: work in order on the thread, connections opened lazily to
// the bus the environment names, signals dispatched on the thread and handed to
// the window thread only as posted messages.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/dbus.h"
#include "platform/window.h"
#include "tests/support/private_bus.h"

namespace {

using namespace plat;

class DbusThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DbusStart()); }
  void TearDown() override { DbusStop(); }
};

std::string UniqueName(GDBusConnection* c) { return c ? g_dbus_connection_get_unique_name(c) : ""; }

TEST_F(DbusThreadTest, WorkRunsInOrderOnTheThreadAndCallWaitsForIt) {
  std::vector<int> order;  // written on the D-Bus thread only, read after DbusCall
  std::atomic<bool> onThread{true};
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(DbusPost([&, i] {
      order.push_back(i);
      if (!OnDbusThread()) onThread = false;
    }));
  bool ran = false;
  ASSERT_TRUE(DbusCall([&] { ran = OnDbusThread(); }, kInfinite));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(onThread);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(OnDbusThread());
  // A call from the thread itself runs at once instead of waiting for itself.
  bool nested = false;
  ASSERT_TRUE(DbusCall([&] { DbusCall([&] { nested = true; }, 100); }, 2000));
  EXPECT_TRUE(nested);
  // Connections and the context are the thread's: elsewhere there are none.
  EXPECT_EQ(DbusSystemBus(), nullptr);
  EXPECT_EQ(DbusContext(), nullptr);
}

TEST_F(DbusThreadTest, StopRunsWhatWasQueuedAndRefusesWorkAfterwards) {
  std::atomic<int> count{0};
  for (int i = 0; i < 20; ++i) DbusPost([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++count;
    });
  DbusStop();
  EXPECT_EQ(count.load(), 20);
  EXPECT_FALSE(DbusRunning());
  EXPECT_FALSE(DbusPost([&] { ++count; }));
  EXPECT_FALSE(DbusCall([&] { ++count; }, 100));
  EXPECT_EQ(count.load(), 20);
  ASSERT_TRUE(DbusStart());  // and starts again
  EXPECT_TRUE(DbusCall([&] { ++count; }, kInfinite));
  EXPECT_EQ(count.load(), 21);
}

TEST_F(DbusThreadTest, NoBusGivesNoConnectionWithoutHanging) {
  testbus::PrivateBus bus;  // restores the environment afterwards
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-bus", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvane-bus", 1);
  bool none = false;
  ASSERT_TRUE(DbusCall([&] { none = !DbusSystemBus() && !DbusSessionBus(); }, 10000));
  EXPECT_TRUE(none);
}

// A signal on the bus reaches a subscription made on the thread, which is
// dispatched on the thread and posts the window thread a message.
HWND g_window = 0;
std::atomic<bool> g_signalOnThread{false};

void OnPing(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer) {
  guint32 value = 0;
  g_variant_get(parameters, "(u)", &value);
  g_signalOnThread = OnDbusThread();
  PostMessage(g_window, WM_APP + 7, value, 0);
}

LRESULT QuietProc(HWND window, uint32_t message, WPARAM w, LPARAM l) { return DefWindowProc(window, message, w, l); }

TEST_F(DbusThreadTest, SignalsAreDispatchedOnTheThreadAndPostedToTheWindowThread) {
  testbus::PrivateBus bus;
  ASSERT_TRUE(bus.Up());
  WindowSystemReset();
  ClockUseVirtual(false);
  RegisterWindowClass(u"DbusTest", QuietProc);
  g_window = CreateWindow(u"DbusTest", u"DbusTest", 0, 0, 0, 0, 0, 0);
  ASSERT_NE(g_window, 0u);

  guint subscription = 0;
  std::string ours;
  ASSERT_TRUE(DbusCall(
      [&] {
        GDBusConnection* system = DbusSystemBus();
        if (!system) return;
        ours = UniqueName(system);
        subscription = g_dbus_connection_signal_subscribe(system, nullptr, "org.orvane.Test", "Ping", "/org/orvane/Test",
                                                          nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnPing, nullptr, nullptr);
        // The subscription's match rule is in place once a round trip to the bus is done.
        GVariant* r = g_dbus_connection_call_sync(system, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (r) g_variant_unref(r);
      },
      10000));
  ASSERT_FALSE(ours.empty());
  EXPECT_NE(ours, UniqueName(bus.Bus()));

  ASSERT_TRUE(g_dbus_connection_emit_signal(bus.Bus(), nullptr, "/org/orvane/Test", "org.orvane.Test", "Ping",
                                            g_variant_new("(u)", 4242u), nullptr));
  g_dbus_connection_flush_sync(bus.Bus(), nullptr, nullptr);
  Msg msg{};
  ASSERT_TRUE(testbus::WaitUntil([&] { return PeekMessage(&msg, true) && msg.message == WM_APP + 7; }));
  EXPECT_EQ(msg.window, g_window);
  EXPECT_EQ(msg.wParam, 4242u);
  EXPECT_TRUE(g_signalOnThread);
  DbusCall([&] { g_dbus_connection_signal_unsubscribe(DbusSystemBus(), subscription); }, kInfinite);
  DestroyWindow(g_window);
  WindowSystemReset();
}

TEST_F(DbusThreadTest, AConnectionTheBusClosedIsOpenedAgainOnTheNextCall) {
  std::string first, second;
  {
    testbus::PrivateBus bus;
    ASSERT_TRUE(bus.Up());
    ASSERT_TRUE(DbusCall([&] { first = UniqueName(DbusSessionBus()); }, 10000));
    ASSERT_FALSE(first.empty());
  }  // the daemon ends: the connection is closed under the thread
  testbus::PrivateBus other;
  ASSERT_TRUE(other.Up());
  // The old connection's end is noticed by GDBus in its own time: wait until the
  // thread's connection is one the new daemon knows.
  EXPECT_TRUE(testbus::WaitUntil([&] {
    DbusCall([&] { second = UniqueName(DbusSessionBus()); }, 10000);
    return !second.empty() && other.NameOwned(second.c_str());
  }));
}

}  // namespace
