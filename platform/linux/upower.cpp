#include "platform/linux/upower.h"

#include <gio/gio.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/clock.h"
#include "platform/dbus.h"
#include "platform/linux/dbus_calls.h"
#include "platform/power_supply.h"

namespace plat {

namespace {

constexpr const char* kUpower = "org.freedesktop.UPower";
constexpr const char* kManagerPath = "/org/freedesktop/UPower";
constexpr const char* kDisplayPath = "/org/freedesktop/UPower/devices/DisplayDevice";
constexpr const char* kDevice = "org.freedesktop.UPower.Device";
enum : uint32_t { UpStateCharging = 1, UpStateDischarging = 2, UpStateFull = 4 };

// D-Bus thread only, but the status (under its lock).
struct Upower {
  std::mutex lock;
  SystemPowerStatus status{AC_LINE_UNKNOWN, BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN};
  bool haveStatus = false;
  bool followed = false;  // UPower answered at install
  GDBusConnection* bus = nullptr;
  guint displaySubscription = 0, managerSubscription = 0;
  GSource* poll = nullptr;
  // What UPower said last.
  double percentage = -1;
  uint32_t state = 0;
  bool present = false;
  bool onBattery = false;
};

Upower& State() {
  static Upower* s = new Upower;
  return *s;
}

GVariant* GetAll(GDBusConnection* bus, const char* path, const char* iface) {
  return g_dbus_connection_call_sync(bus, kUpower, path, "org.freedesktop.DBus.Properties", "GetAll",
                                     g_variant_new("(s)", iface), G_VARIANT_TYPE("(a{sv})"),
                                     G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
}

void TakeDeviceProperties(Upower& s, GVariant* dict) {
  double percentage = 0;
  guint32 state = 0;
  gboolean present = FALSE;
  if (g_variant_lookup(dict, "Percentage", "d", &percentage) && std::isfinite(percentage)) s.percentage = percentage;
  if (g_variant_lookup(dict, "State", "u", &state)) s.state = state;
  if (g_variant_lookup(dict, "IsPresent", "b", &present)) s.present = present;
}

void TakeManagerProperties(Upower& s, GVariant* dict) {
  gboolean onBattery = FALSE;
  if (g_variant_lookup(dict, "OnBattery", "b", &onBattery)) s.onBattery = onBattery;
}

SystemPowerStatus StatusOf(const Upower& s) {
  SystemPowerStatus out{};
  out.acLineStatus = s.onBattery ? AC_LINE_OFFLINE : AC_LINE_ONLINE;
  if (!s.present || s.percentage < 0) {
    out.batteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    out.batteryFlag = BATTERY_FLAG_NO_BATTERY;
    return out;
  }
  const double p = std::lround(std::fmin(100.0, std::fmax(0.0, s.percentage)));
  out.batteryLifePercent = static_cast<uint8_t>(p);
  out.batteryFlag = BatteryFlagFor(out.batteryLifePercent, s.state == UpStateCharging);
  return out;
}

// A new status: kept for GetSystemPowerStatus and handed on when it changed.
void Publish(Upower& s, const SystemPowerStatus& status) {
  {
    std::lock_guard<std::mutex> guard(s.lock);
    const bool same = s.haveStatus && s.status.acLineStatus == status.acLineStatus &&
                      s.status.batteryLifePercent == status.batteryLifePercent &&
                      s.status.batteryFlag == status.batteryFlag;
    s.status = status;
    s.haveStatus = true;
    if (same) return;
  }
  PowerStatusChanged(status);
}

void OnPropertiesChanged(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                         GVariant* parameters, gpointer) {
  const gchar* iface = nullptr;
  GVariant* changed = nullptr;
  if (!DbusChangedProperties(parameters, &iface, &changed)) return;
  Upower& s = State();
  if (g_str_equal(path, kDisplayPath) && g_str_equal(iface, kDevice)) TakeDeviceProperties(s, changed);
  else if (g_str_equal(path, kManagerPath) && g_str_equal(iface, kUpower)) TakeManagerProperties(s, changed);
  g_variant_unref(changed);
  Publish(s, StatusOf(s));
}

// Reads both objects; false when UPower does not answer.
bool ReadAll(Upower& s, GDBusConnection* bus) {
  GVariant* device = GetAll(bus, kDisplayPath, kDevice);
  if (!device) return false;
  GVariant* dict = g_variant_get_child_value(device, 0);
  TakeDeviceProperties(s, dict);
  g_variant_unref(dict);
  g_variant_unref(device);
  if (GVariant* manager = GetAll(bus, kManagerPath, kUpower)) {
    dict = g_variant_get_child_value(manager, 0);
    TakeManagerProperties(s, dict);
    g_variant_unref(dict);
    g_variant_unref(manager);
  }
  return true;
}

guint Subscribe(GDBusConnection* bus, const char* path) {
  return g_dbus_connection_signal_subscribe(bus, kUpower, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                            path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnPropertiesChanged, nullptr,
                                            nullptr);
}

void PollSupplies() {
  SystemPowerStatus status{};
  if (ReadPowerSupplies(PowerSupplyFolder(), &status, nullptr)) Publish(State(), status);
}

gboolean PollTick(gpointer) {
  PollSupplies();
  return G_SOURCE_CONTINUE;
}

void Install(Upower& s) {
  if (s.followed || s.poll) return;
  GDBusConnection* bus = DbusSystemBus();
  if (bus) {
    // Subscribed first, so that no change between the read and the subscription is lost.
    s.displaySubscription = Subscribe(bus, kDisplayPath);
    s.managerSubscription = Subscribe(bus, kManagerPath);
    if (ReadAll(s, bus)) {
      s.bus = static_cast<GDBusConnection*>(g_object_ref(bus));
      s.followed = true;
      Publish(s, StatusOf(s));
      return;
    }
    g_dbus_connection_signal_unsubscribe(bus, s.displaySubscription);
    g_dbus_connection_signal_unsubscribe(bus, s.managerSubscription);
    s.displaySubscription = s.managerSubscription = 0;
  }
  PollSupplies();
  s.poll = g_timeout_source_new(kPowerSupplyPollMs);
  g_source_set_callback(s.poll, PollTick, nullptr, nullptr);
  g_source_attach(s.poll, DbusContext());
}

void Uninstall(Upower& s) {
  if (s.bus) {
    g_dbus_connection_signal_unsubscribe(s.bus, s.displaySubscription);
    g_dbus_connection_signal_unsubscribe(s.bus, s.managerSubscription);
    g_object_unref(s.bus);
    s.bus = nullptr;
  }
  s.displaySubscription = s.managerSubscription = 0;
  if (s.poll) {
    g_source_destroy(s.poll);
    g_source_unref(s.poll);
    s.poll = nullptr;
  }
  s.followed = false;
  s.percentage = -1;
  s.state = 0;
  s.present = s.onBattery = false;
  std::lock_guard<std::mutex> guard(s.lock);
  s.haveStatus = false;
}

bool ReadStatus(SystemPowerStatus* out) {
  Upower& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.haveStatus) return false;
  *out = s.status;
  return true;
}

const PowerBackend kBackend{ReadStatus};

}  // namespace

bool UpowerHasBattery() {
  if (!DbusStart()) return false;
  bool battery = false;
  DbusCall(
      [&battery] {
        GDBusConnection* bus = DbusSystemBus();
        GVariant* device = bus ? GetAll(bus, kDisplayPath, kDevice) : nullptr;
        if (!device) return;
        GVariant* dict = g_variant_get_child_value(device, 0);
        gboolean present = FALSE;
        battery = g_variant_lookup(dict, "IsPresent", "b", &present) && present;
        g_variant_unref(dict);
        g_variant_unref(device);
      },
      kCallTimeoutMs * 2);
  return battery;
}

const PowerBackend* LinuxPowerStatusInstall() {
  if (DbusStart()) DbusCall([] { Install(State()); }, kInfinite);
  return &kBackend;
}

void LinuxPowerStatusUninstall() { DbusCall([] { Uninstall(State()); }, kInfinite); }

}  // namespace plat
