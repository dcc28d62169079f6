// What the machine's D-Bus back ends all do the same way (D-Bus thread only, but
// DbusNameOwned): read one property, take a PropertiesChanged signal apart, and
// ask whether a service's name has an owner on the system bus.
#pragma once
#include <gio/gio.h>

namespace plat {

// How long a back end waits for a machine service's answer.
inline constexpr int kCallTimeoutMs = 3000;

// The property's value (the caller's), or null when the service does not answer.
GVariant* DbusGetProperty(GDBusConnection* bus, const char* name, const char* path, const char* iface,
                          const char* property);
// A PropertiesChanged signal's interface (borrowed from parameters) and changed
// properties (the caller's); false for parameters of another shape.
bool DbusChangedProperties(GVariant* parameters, const gchar** iface, GVariant** changed);
// Starts the D-Bus thread and asks the system bus, bounded (any thread).
bool DbusNameOwned(const char* name);

}  // namespace plat
