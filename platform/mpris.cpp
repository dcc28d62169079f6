// MPRIS2 on the session bus: the object's two interfaces, served on the D-Bus
// thread from the last snapshot the window thread handed over.
#include "platform/mpris.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/dbus.h"
#include "platform/mpris_internal.h"

namespace plat {

namespace {

std::atomic<bool> g_enabled{false};
// True once Export has been posted, which does not mean it succeeded: without a bus Export stops
// early and later updates only replace the snapshot.
std::atomic<bool> g_running{false};

// D-Bus thread only.
struct Server {
  // A reference of its own, taken in Export and given back in Unexport. In the ids below, 0 means
  // not registered.
  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* info = nullptr;
  guint owner = 0;
  guint rootObject = 0;
  guint playerObject = 0;
  MprisSnapshot snapshot;
  MprisRequestFunction request = nullptr;
};

Server& S() {
  static Server* server = new Server;
  return *server;
}

// GDBus checks calls against this text before the handlers run: argument and property types must
// match, and a property marked read cannot be written. The format strings in MethodCall and the
// double read in SetProperty rely on it, so change them together.
const char kIntrospection[] = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

struct MethodName {
  const char* name;
  MprisRequest request;
};
// One table serves both interfaces, which works because no method name occurs in both. A method
// added to the XML needs an entry here, or it is answered as unknown.
constexpr MethodName kMethods[] = {
    {"Raise", MprisRequest::Raise},         {"Quit", MprisRequest::Quit},
    {"Next", MprisRequest::Next},           {"Previous", MprisRequest::Previous},
    {"Pause", MprisRequest::Pause},         {"PlayPause", MprisRequest::PlayPause},
    {"Stop", MprisRequest::Stop},           {"Play", MprisRequest::Play},
    {"Seek", MprisRequest::Seek},           {"SetPosition", MprisRequest::SetPosition},
    {"OpenUri", MprisRequest::OpenUri},
};

// Turns each method into a request with one number and one text, whichever it needs. Every path
// has to answer the invocation exactly once, or the caller waits until its timeout. A Seek of five
// seconds arrives as 5000000, since MPRIS counts in microseconds.
void MethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  Server& s = S();
  const MethodName* found = nullptr;
  for (const MethodName& m : kMethods) {
    if (std::strcmp(m.name, method) == 0) found = &m;
  }
  if (!found) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "No method %s",
                                          method);
    return;
  }
  int64_t value = 0;
  std::string text;
  switch (found->request) {
    case MprisRequest::Seek:
      g_variant_get(parameters, "(x)", &value);
      break;
    case MprisRequest::SetPosition: {
      const gchar* track = nullptr;
      gint64 position = 0;
      g_variant_get(parameters, "(&ox)", &track, &position);
      // The track is borrowed from the parameters, so it is copied into the text that is handed
      // on.
      text = track;
      value = position;
      break;
    }
    case MprisRequest::OpenUri: {
      const gchar* uri = nullptr;
      g_variant_get(parameters, "(&s)", &uri);
      std::string path;
      // The path serves only as a test of the URI; the request carries the URI itself.
      if (!MprisFileUriToPath(uri, &path)) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                              "Only file URIs of absolute paths are opened");
        return;
      }
      text = uri;
      break;
    }
    default:
      break;
  }
  // A request that does not apply now is dropped, yet the caller still gets the empty reply below
  // and no error.
  if (s.request && MprisRequestApplies(found->request, value, text, s.snapshot)) {
    s.request(found->request, value, text, s.snapshot);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* name,
                      GError** error, gpointer) {
  GVariant* value = MprisPropertyValue(std::strcmp(interface, kRootInterface) == 0, name, S().snapshot);
  // GDBus requires an error to be set whenever null is returned.
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
  return value;
}

gboolean SetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GVariant* value,
                     GError** error, gpointer) {
  Server& s = S();
  if (std::strcmp(name, "Volume") == 0) {
    double volume = g_variant_get_double(value);
    // NaN and both infinities become 0, because rounding them to an integer has no defined result.
    if (!std::isfinite(volume)) volume = 0.0;
    volume = volume < 0.0 ? 0.0 : (volume > 1.0 ? 1.0 : volume);
    // Sent in millionths: 0.5 becomes 500000, and 1.7 is first limited to 1.0 and becomes 1000000.
    // The snapshot is not changed here, so readers see the new volume once MprisUpdate brings it.
    if (s.request) s.request(MprisRequest::SetVolume, std::llround(volume * 1e6), std::string(), s.snapshot);
    return TRUE;
  }
  if (std::strcmp(name, "Rate") == 0) return TRUE;  // the one rate there is
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY, "Property %s is read-only", name);
  return FALSE;
}

const GDBusInterfaceVTable kVTable = {MethodCall, GetProperty, SetProperty, {nullptr}};

// Works on a server that is empty or only partly set up, since Export calls it first and may
// itself stop halfway. The name goes before the objects, so the player is no longer offered by
// name when its interfaces vanish.
void Unexport() {
  Server& s = S();
  if (s.owner) g_bus_unown_name(s.owner);
  if (s.bus && s.rootObject) g_dbus_connection_unregister_object(s.bus, s.rootObject);
  if (s.bus && s.playerObject) g_dbus_connection_unregister_object(s.bus, s.playerObject);
  if (s.bus) {
    // Sends out signals still queued before the reference is dropped.
    g_dbus_connection_flush_sync(s.bus, nullptr, nullptr);
    g_object_unref(s.bus);
  }
  if (s.info) g_dbus_node_info_unref(s.info);
  // Clears the ids too, so a second call finds nothing to undo.
  s = Server{};
}

void Export(MprisRequestFunction request, const MprisSnapshot& first) {
  // A repeated start replaces the former registration instead of adding to it.
  Unexport();
  Server& s = S();
  s.request = request;
  s.snapshot = first;
  GDBusConnection* bus = DbusSessionBus();
  if (!bus) return;
  s.bus = G_DBUS_CONNECTION(g_object_ref(bus));
  s.info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  if (!s.info) return;
  s.rootObject = g_dbus_connection_register_object(s.bus, kMprisObjectPath,
                                                   g_dbus_node_info_lookup_interface(s.info, kRootInterface),
                                                   &kVTable, nullptr, nullptr, nullptr);
  s.playerObject = g_dbus_connection_register_object(s.bus, kMprisObjectPath,
                                                     g_dbus_node_info_lookup_interface(s.info, kPlayerInterface),
                                                     &kVTable, nullptr, nullptr, nullptr);
  // The name is requested last, so a client that sees it appear finds both interfaces already
  // there.
  s.owner = g_bus_own_name_on_connection(s.bus, kMprisBusName, G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                         nullptr, nullptr);
}

void EmitChanges(const MprisSnapshot& before, const MprisSnapshot& after) {
  Server& s = S();
  if (!s.bus) return;
  // Null when there is nothing to announce. Otherwise the "@" in the format below takes over the
  // floating value, so it is not released here.
  GVariant* changed = MprisChangedProperties(before, after);
  if (changed) {
    // The list is empty, holding just its terminator, because the new values are sent along.
    const gchar* const invalidated[] = {nullptr};
    g_dbus_connection_emit_signal(s.bus, nullptr, kMprisObjectPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(s@a{sv}^as)", kPlayerInterface, changed, invalidated), nullptr);
  }
  // A jump is told by its serial and not by comparing positions, which also differ after ordinary
  // playing.
  if (before.seekSerial != after.seekSerial) {
    g_dbus_connection_emit_signal(s.bus, nullptr, kMprisObjectPath, kPlayerInterface, "Seeked",
                                  g_variant_new("(x)", static_cast<gint64>(after.positionUs)), nullptr);
  }
}

}  // namespace

void MprisSetEnabled(bool on) { g_enabled = on; }
bool MprisEnabled() { return g_enabled; }

// Only looks for signs of a bus and does not connect: a non-empty address is enough, otherwise a
// socket must exist, such as /run/user/1000/bus when the runtime folder is /run/user/1000.
bool MprisSessionBusKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool MprisStart(MprisRequestFunction request, const MprisSnapshot& first) {
  if (!MprisEnabled() || !MprisSessionBusKnown() || !DbusStart()) return false;
  // The request and snapshot are captured by value, because Export runs on the D-Bus thread and
  // may do so after this function has returned.
  if (!DbusPost([request, first] { Export(request, first); })) return false;
  g_running = true;
  return true;
}

void MprisUpdate(const MprisSnapshot& snapshot) {
  if (!g_running) return;
  DbusPost([snapshot] {
    Server& s = S();
    // Copied before the new snapshot replaces it, as EmitChanges needs both to find the
    // differences.
    const MprisSnapshot before = s.snapshot;
    s.snapshot = snapshot;
    EmitChanges(before, snapshot);
  });
}

void MprisStop() {
  // The exchange lets only one of several calls do the teardown, and the flag falls first, so
  // updates made from then on are dropped.
  if (!g_running.exchange(false)) return;
  DbusCall(Unexport, 1000);
}

bool MprisRunning() { return g_running; }

}  // namespace plat
