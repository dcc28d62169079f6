/*
 * Wraps blocking GDBus calls so that their callers deal with plain values and ownership, not reply
 * tuples. The first two helpers run directly on the calling thread, whereas the name query starts
 * the D-Bus thread and hands its work over. Errors are not reported in detail: they come back as
 * null or false.
 */
#include "platform/linux/dbus_calls.h"

#include <atomic>
#include <memory>

#include "platform/dbus.h"

namespace plat {

GVariant* DbusGetProperty(GDBusConnection* bus, const char* name, const char* path, const char* iface,
                          const char* property) {
  GVariant* reply = g_dbus_connection_call_sync(bus, name, path, "org.freedesktop.DBus.Properties", "Get",
                                                g_variant_new("(ss)", iface, property), G_VARIANT_TYPE("(v)"),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // Unpacking "v" gives a reference of its own, so the value outlives the reply released next.
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

bool DbusChangedProperties(GVariant* parameters, const gchar** iface, GVariant** changed) {
  // g_variant_get requires a matching type, so the shape is checked first. In the format, &
  // borrows the string, @ takes a new reference, and the null skips the invalidated names.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return false;
  g_variant_get(parameters, "(&s@a{sv}@as)", iface, changed, nullptr);
  return true;
}

bool DbusNameOwned(const char* name) {
  if (!DbusStart()) return false;
  // Written by the work, which may still run after a call that timed out.
  auto owned = std::make_shared<std::atomic<bool>>(false);
  DbusCall(
      [owned, name] {
        GDBusConnection* bus = DbusSystemBus();
        if (!bus) return;
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                      nullptr, nullptr);
        if (!reply) return;
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        owned->store(has);
        g_variant_unref(reply);
      },
      kCallTimeoutMs + 1000);
  return owned->load();
}

}  // namespace plat
