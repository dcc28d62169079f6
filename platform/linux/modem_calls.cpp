#include "platform/linux/modem_calls.h"

#include <gio/gio.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/dbus.h"
#include "platform/linux/dbus_calls.h"

namespace plat {

namespace {

constexpr const char* kMm = "org.freedesktop.ModemManager1";
constexpr const char* kMmPath = "/org/freedesktop/ModemManager1";
constexpr const char* kVoice = "org.freedesktop.ModemManager1.Modem.Voice";
constexpr const char* kCall = "org.freedesktop.ModemManager1.Call";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
// Calls followed at most (a modem never has more than a few).
constexpr size_t kMaxCalls = 64;

struct FollowedCall {
  CallHandle handle = 0;
  std::string modem;     // the modem that announced it
  uint32_t lineState = 0;  // the last state handed on
};

// The D-Bus thread's, but the handles issued (under the lock, for the window thread).
struct Modems {
  std::mutex lock;
  CallHandle lastHandle = 0;
  bool followed = false;
  GDBusConnection* bus = nullptr;
  guint subscriptions[5] = {};
  std::map<std::string, FollowedCall> calls;  // by object path
};

Modems& State() {
  static Modems* s = new Modems;
  return *s;
}

void Hand(FollowedCall& call, uint32_t lineState) {
  if (lineState == 0 || lineState == call.lineState) return;
  call.lineState = lineState;
  LineNotify(call.handle, LINE_CALLSTATE, lineState);
}

FollowedCall* Follow(Modems& s, const std::string& path, const std::string& modem) {
  auto found = s.calls.find(path);
  if (found != s.calls.end()) return &found->second;
  if (s.calls.size() >= kMaxCalls) return nullptr;
  FollowedCall call;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    call.handle = ++s.lastHandle;
  }
  call.modem = modem;
  return &s.calls.emplace(path, call).first->second;
}

void Forget(Modems& s, const std::string& path) {
  auto found = s.calls.find(path);
  if (found == s.calls.end()) return;
  Hand(found->second, LINECALLSTATE_DISCONNECTED);
  s.calls.erase(found);
}

// The call's State property, or MmCallUnknown.
int32_t ReadState(GDBusConnection* bus, const char* path) {
  GVariant* value = DbusGetProperty(bus, kMm, path, kCall, "State");
  const int32_t state =
      value && g_variant_is_of_type(value, G_VARIANT_TYPE_INT32) ? g_variant_get_int32(value) : MmCallUnknown;
  if (value) g_variant_unref(value);
  return state;
}

void CallAppeared(Modems& s, const std::string& path, const std::string& modem) {
  FollowedCall* call = Follow(s, path, modem);
  if (call) Hand(*call, LineStateOfModemCall(ReadState(s.bus, path.c_str())));
}

void OnVoiceSignal(GDBusConnection*, const gchar*, const gchar* modem, const gchar*, const gchar* member,
                   GVariant* parameters, gpointer) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(o)"))) return;
  const gchar* path = nullptr;
  g_variant_get(parameters, "(&o)", &path);
  Modems& s = State();
  if (g_str_equal(member, "CallAdded")) CallAppeared(s, path, modem);
  else if (g_str_equal(member, "CallDeleted")) Forget(s, path);
}

void OnCallStateChanged(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                        GVariant* parameters, gpointer) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(iiu)"))) return;
  gint32 previous = 0, now = 0;
  guint32 reason = 0;
  g_variant_get(parameters, "(iiu)", &previous, &now, &reason);
  Modems& s = State();
  auto found = s.calls.find(path);
  if (found != s.calls.end()) Hand(found->second, LineStateOfModemCall(now));
}

void OnPropertiesChanged(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                         GVariant* parameters, gpointer) {
  const gchar* iface = nullptr;
  GVariant* changed = nullptr;
  if (!DbusChangedProperties(parameters, &iface, &changed)) return;
  gint32 state = 0;
  Modems& s = State();
  auto found = s.calls.find(path);
  if (g_str_equal(iface, kCall) && found != s.calls.end() && g_variant_lookup(changed, "State", "i", &state))
    Hand(found->second, LineStateOfModemCall(state));
  g_variant_unref(changed);
}

// A modem gone takes its calls with it; a call object gone is a deleted call.
void OnInterfacesRemoved(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oas)"))) return;
  const gchar* path = nullptr;
  g_variant_get(parameters, "(&oas)", &path, nullptr);
  Modems& s = State();
  Forget(s, path);
  for (auto it = s.calls.begin(); it != s.calls.end();) {
    const std::string callPath = it->first;
    ++it;
    if (s.calls.at(callPath).modem == path) Forget(s, callPath);
  }
}

guint Subscribe(GDBusConnection* bus, const char* iface, const char* member, const char* arg0,
                GDBusSignalCallback callback) {
  return g_dbus_connection_signal_subscribe(bus, kMm, iface, member, nullptr, arg0, G_DBUS_SIGNAL_FLAGS_NONE, callback,
                                            nullptr, nullptr);
}

// The calls there are already (the modems' ListCalls).
void ReadExistingCalls(Modems& s) {
  GVariant* reply = g_dbus_connection_call_sync(s.bus, kMm, kMmPath, kObjectManager, "GetManagedObjects", nullptr,
                                                G_VARIANT_TYPE("(a{oa{sa{sv}}})"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                kCallTimeoutMs, nullptr, nullptr);
  if (!reply) return;
  GVariantIter* objects = nullptr;
  g_variant_get(reply, "(a{oa{sa{sv}}})", &objects);
  const gchar* path = nullptr;
  GVariant* interfaces = nullptr;
  while (g_variant_iter_next(objects, "{&o@a{sa{sv}}}", &path, &interfaces)) {
    GVariant* voice = g_variant_lookup_value(interfaces, kVoice, nullptr);
    GVariant* calls = voice ? g_variant_lookup_value(voice, "Calls", G_VARIANT_TYPE("ao")) : nullptr;
    if (calls) {
      GVariantIter it;
      g_variant_iter_init(&it, calls);
      const gchar* call = nullptr;
      while (g_variant_iter_next(&it, "&o", &call)) CallAppeared(s, call, path);
      g_variant_unref(calls);
    }
    if (voice) g_variant_unref(voice);
    g_variant_unref(interfaces);
  }
  g_variant_iter_free(objects);
  g_variant_unref(reply);
}

void Install(Modems& s) {
  if (s.followed) return;
  GDBusConnection* bus = DbusSystemBus();
  if (!bus) return;
  s.bus = static_cast<GDBusConnection*>(g_object_ref(bus));
  s.subscriptions[0] = Subscribe(bus, kVoice, "CallAdded", nullptr, OnVoiceSignal);
  s.subscriptions[1] = Subscribe(bus, kVoice, "CallDeleted", nullptr, OnVoiceSignal);
  s.subscriptions[2] = Subscribe(bus, kCall, "StateChanged", nullptr, OnCallStateChanged);
  s.subscriptions[3] = Subscribe(bus, "org.freedesktop.DBus.Properties", "PropertiesChanged", kCall, OnPropertiesChanged);
  s.subscriptions[4] = Subscribe(bus, kObjectManager, "InterfacesRemoved", nullptr, OnInterfacesRemoved);
  s.followed = true;
  ReadExistingCalls(s);
}

void Uninstall(Modems& s) {
  if (s.bus) {
    for (guint& id : s.subscriptions) {
      if (id) g_dbus_connection_signal_unsubscribe(s.bus, id);
      id = 0;
    }
    g_object_unref(s.bus);
    s.bus = nullptr;
  }
  s.calls.clear();
  s.followed = false;
}

long Initialize(uint32_t requested, uint32_t* lineCount, uint32_t* granted) {
  *lineCount = 1;
  *granted = requested < 0x00020000 ? requested : 0x00020000;
  return 0;
}
long Shutdown() { return 0; }
long Negotiate(uint32_t device, uint32_t, uint32_t high, uint32_t* version) {
  if (device != 0) return LINEERR_BADDEVICEID;
  *version = high < 0x00020000 ? high : 0x00020000;
  return 0;
}
long Open(uint32_t device, uint32_t, uint32_t, uint32_t, LineHandle* line) {
  if (device != 0) return LINEERR_BADDEVICEID;
  *line = 1;
  return 0;
}
long Close(LineHandle) { return 0; }

long GetCallInfo(CallHandle call, uint8_t* record, uint32_t totalSize) {
  {
    Modems& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (call == 0 || call > s.lastHandle) return LINEERR_INVALCALLHANDLE;
  }
  std::memset(record + 4, 0, kCallInfoFixedSize - 4);
  const uint32_t sizes[2] = {kCallInfoFixedSize, totalSize < kCallInfoFixedSize ? totalSize : kCallInfoFixedSize};
  std::memcpy(record + 4, sizes, sizeof sizes);
  const uint32_t voice = LINEMEDIAMODE_INTERACTIVEVOICE;
  std::memcpy(record + kCallInfoMediaModeOffset, &voice, sizeof voice);
  return 0;
}

const TelephonyBackend kBackend{Initialize, Shutdown, Negotiate, Open, Close, GetCallInfo};

}  // namespace

uint32_t LineStateOfModemCall(int32_t mmState) {
  switch (mmState) {
    case MmCallRingingIn:
    case MmCallWaiting:
      return LINECALLSTATE_OFFERING;
    case MmCallDialing:
    case MmCallRingingOut:
      return LINECALLSTATE_DIALING;
    case MmCallActive:
      return LINECALLSTATE_CONNECTED;
    case MmCallTerminated:
      return LINECALLSTATE_DISCONNECTED;
    default:
      return 0;
  }
}

bool ModemManagerAnswers() { return DbusNameOwned(kMm); }

const TelephonyBackend* LinuxTelephonyInstall() {
  if (DbusStart()) DbusCall([] { Install(State()); }, kCallTimeoutMs * 2);
  return &kBackend;
}

void LinuxTelephonyUninstall() {
  if (DbusRunning()) DbusCall([] { Uninstall(State()); }, kCallTimeoutMs);
}

}  // namespace plat
