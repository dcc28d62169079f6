/*
 * Feeds the program's G-sensor from two independent sources: orientation signals of a D-Bus proxy
 * and raw angles from the IIO accelerometer. Installing tries both, since either may exist without
 * the other. Orientation arrives on the D-Bus thread and is written on as a code, while the angles
 * are pulled by the sensor library through a callback that may run on another thread. The two
 * paths share one state object, in which the lock guards the device path and the remaining fields
 * stay with the thread that uses them.
 */
#include "platform/linux/linux_sensor.h"

#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/dbus.h"
#include "platform/gsensor.h"
#include "platform/gsensor_service.h"
#include "platform/linux/dbus_calls.h"
#include "platform/linux/iio_accel.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/thread.h"

namespace plat {

namespace {

constexpr const char* kProxy = "net.hadess.SensorProxy";
constexpr const char* kProxyPath = "/net/hadess/SensorProxy";
// The code for "normal", written when there is an accelerometer but no known orientation.
constexpr uint32_t kUprightCode = 2;

struct LinuxSensor {
  std::mutex lock;
  std::string iioDevice;  // read by the shake poller's thread (under the lock)
  // D-Bus thread only (below).
  GDBusConnection* bus = nullptr;
  guint subscription = 0;
  bool claimed = false;
  ModuleHandle library = nullptr;
};

LinuxSensor& State() {
  // Allocated once and not deleted, so a thread still running at exit does not find it destroyed.
  static LinuxSensor* s = new LinuxSensor;
  return *s;
}

GVariant* ProxyCall(GDBusConnection* bus, const char* iface, const char* method, GVariant* args,
                    const GVariantType* reply) {
  return g_dbus_connection_call_sync(bus, kProxy, kProxyPath, iface, method, args, reply,
                                     G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
}

// A property of the proxy, or null.
GVariant* ProxyProperty(GDBusConnection* bus, const char* name) {
  return DbusGetProperty(bus, kProxy, kProxyPath, kProxy, name);
}

bool HasAccelerometer(GDBusConnection* bus) {
  GVariant* has = ProxyProperty(bus, "HasAccelerometer");
  // The type is checked before the value is read; a missing or differently typed property counts
  // as no accelerometer.
  const bool yes = has && g_variant_is_of_type(has, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(has);
  if (has) g_variant_unref(has);
  return yes;
}

void TakeOrientation(GVariant* value) {
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return;
  const int code = OrientationCodeOf(g_variant_get_string(value, nullptr));
  // A text without a code, such as "undefined", leaves the last orientation in place.
  if (code >= 0) GSensorWriteOrientation(static_cast<uint32_t>(code));
}

void OnPropertiesChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer) {
  const gchar* iface = nullptr;
  GVariant* changed = nullptr;
  if (!DbusChangedProperties(parameters, &iface, &changed)) return;
  if (g_str_equal(iface, kProxy)) {
    // The signal lists just what changed, so the lookup may give null, which TakeOrientation
    // ignores.
    GVariant* orientation = g_variant_lookup_value(changed, "AccelerometerOrientation", G_VARIANT_TYPE_STRING);
    TakeOrientation(orientation);
    if (orientation) g_variant_unref(orientation);
  }
  g_variant_unref(changed);
}

// D-Bus thread: claims the accelerometer and writes its orientation; false when
// the proxy has none.
bool FollowProxy(LinuxSensor& s) {
  GDBusConnection* bus = DbusSystemBus();
  if (!bus || !HasAccelerometer(bus)) return false;
  // A reference of its own, so that StopFollowing can unsubscribe and release on the same
  // connection.
  s.bus = static_cast<GDBusConnection*>(g_object_ref(bus));
  // Subscribed before the claim and the first read, so that a change arriving between those steps
  // is not missed.
  s.subscription = g_dbus_connection_signal_subscribe(bus, kProxy, "org.freedesktop.DBus.Properties",
                                                      "PropertiesChanged", kProxyPath, kProxy,
                                                      G_DBUS_SIGNAL_FLAGS_NONE, OnPropertiesChanged, nullptr, nullptr);
  // A refused claim does not end the following; claimed stays false and no release is sent later.
  if (GVariant* r = ProxyCall(bus, kProxy, "ClaimAccelerometer", nullptr, nullptr)) {
    g_variant_unref(r);
    s.claimed = true;
  }
  GVariant* orientation = ProxyProperty(bus, "AccelerometerOrientation");
  if (orientation && OrientationCodeOf(g_variant_get_string(orientation, nullptr)) >= 0) TakeOrientation(orientation);
  else GSensorWriteOrientation(kUprightCode);
  if (orientation) g_variant_unref(orientation);
  return true;
}

void StopFollowing(LinuxSensor& s) {
  // The cleared bus marks that nothing is followed, which makes a second stop do nothing.
  if (!s.bus) return;
  if (s.subscription) g_dbus_connection_signal_unsubscribe(s.bus, s.subscription);
  if (s.claimed) {
    if (GVariant* r = ProxyCall(s.bus, kProxy, "ReleaseAccelerometer", nullptr, nullptr)) g_variant_unref(r);
  }
  g_object_unref(s.bus);
  s.bus = nullptr;
  s.subscription = 0;
  s.claimed = false;
}

// The sensor library's source: the IIO accelerometer (any thread).
bool IioAngles(int32_t* angleA, int32_t* angleB) {
  std::string device;
  {
    LinuxSensor& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The path is copied under the lock and the files are read after it is let go, so slow reads
    // do not hold up an install. An empty path makes the reading fail.
    device = s.iioDevice;
  }
  return ReadIioAngles(device, angleA, angleB);
}

// Hands the sensor library the accelerometer; false when it is not there.
bool GiveLibraryTheAccelerometer(LinuxSensor& s) {
  const std::string device = FindIioAccelerometer();
  if (device.empty()) return false;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // Stored before the callback is handed over, because the library may ask for angles as soon as
    // it has it.
    s.iioDevice = device;
  }
  // The module handle is kept, so a repeated install does not load the library again.
  if (!s.library) s.library = LoadModule(kSensorLibraryName);
  auto setSource = reinterpret_cast<SensorSetSourceProc>(GetModuleSymbol(s.library, kSensorSourceSymbol));
  if (setSource) setSource(IioAngles);
  return true;
}

}  // namespace

int OrientationCodeOf(const std::string& o) {
  if (o == "left-up") return 0;
  if (o == "right-up") return 1;
  if (o == "normal") return 2;
  if (o == "bottom-up") return 3;
  return -1;
}

bool LinuxSensorAnswers() {
  // Looking at sysfs first spares the start of the D-Bus thread where an accelerometer is found
  // there.
  if (!FindIioAccelerometer().empty()) return true;
  if (!DbusStart()) return false;
  // Shared with the work, which may finish after this function has stopped waiting. The wait of
  // 4000 ms leaves a second beyond the 3000 ms limit of the property read.
  auto has = std::make_shared<std::atomic<bool>>(false);
  DbusCall(
      [has] {
        if (GDBusConnection* bus = DbusSystemBus()) has->store(HasAccelerometer(bus));
      },
      kCallTimeoutMs + 1000);
  return has->load();
}

bool LinuxSensorInstall() {
  LinuxSensor& s = State();
  auto followed = std::make_shared<std::atomic<bool>>(false);
  // FollowProxy makes up to three blocking calls one after the other (the accelerometer property,
  // the claim, the orientation), hence three times the limit of one: 9000 ms.
  if (DbusStart()) DbusCall([followed] { followed->store(FollowProxy(State())); }, kCallTimeoutMs * 3);
  // The service runs while the proxy's orientation is followed.
  if (followed->load()) GSensorServiceRun(true);
  // Tried even when the proxy is followed, because the proxy supplies orientation and not the
  // library's angles.
  const bool accelerometer = GiveLibraryTheAccelerometer(s);
  // With IIO alone the orientation stays at the fixed upright code 2; with neither source the
  // sensor is removed.
  if (!followed->load()) {
    if (accelerometer) GSensorWriteOrientation(kUprightCode);
    else GSensorRemove();
  }
  return followed->load() || accelerometer;
}

void LinuxSensorUninstall() {
  // The subscription and claim belong to the D-Bus thread, so they are undone there before the
  // service is stopped.
  if (DbusRunning()) DbusCall([] { StopFollowing(State()); }, kCallTimeoutMs);
  GSensorServiceRun(false);
}

}  // namespace plat
