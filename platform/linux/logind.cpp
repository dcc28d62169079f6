// logind's inhibitor and its screen signals on the D-Bus thread.
#include "platform/linux/logind.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dbus.h"
#include "platform/linux/dbus_calls.h"
#include "platform/power_notify.h"

namespace plat {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
// The flags reported when the screen comes back, as opposed to POWER_STATE_IDLE when it goes off.
constexpr uint32_t kScreenOnFlags = POWER_STATE_PASSWORD | POWER_STATE_BACKLIGHTON | POWER_STATE_ON;

// D-Bus thread only, but inhibitorHeld.
struct Logind {
  // Empty until the install has asked logind, and still empty when logind knows no session.
  std::string sessionPath;
  // logind keeps the lock for as long as this descriptor is open; -1 means none is held.
  int inhibitorFd = -1;
  // Has a meaning only while screenSaverHeld is true; a separate flag is needed because 0 could be
  // a cookie too.
  uint32_t screenSaverCookie = 0;
  bool screenSaverHeld = false;
  GDBusConnection* followed = nullptr;  // the connection of the subscriptions (a reference)
  guint sleepSubscription = 0;
  guint sessionSubscription = 0;
  // The three reasons for a dark screen, kept apart so that the end of one does not hide another.
  // screenOff is their combined state as last taken over.
  bool sleeping = false, idle = false, locked = false;
  bool screenOff = false;
  // Atomic because LinuxInhibitorHeld reads it without going through the D-Bus thread.
  std::atomic<bool> inhibitorHeld{false};
};

Logind& State() {
  static Logind* s = new Logind;
  return *s;
}

GVariant* Call(GDBusConnection* bus, const char* dest, const char* path, const char* iface, const char* method,
               GVariant* args, const char* replyType) {
  // A null replyType accepts a reply of any shape. The reply is the caller's to release, and null
  // stands for every kind of failure.
  return g_dbus_connection_call_sync(bus, dest, path, iface, method, args,
                                     replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                     kCallTimeoutMs, nullptr, nullptr);
}

std::string FindSession(GDBusConnection* bus) {
  const char* id = std::getenv("XDG_SESSION_ID");
  // With XDG_SESSION_ID unset or empty, "auto" lets logind find the caller's session itself.
  GVariant* r = Call(bus, kLogind, kManagerPath, kManager, "GetSession", g_variant_new("(s)", id && *id ? id : "auto"),
                     "(o)");
  if (!r) return "";
  const gchar* path = nullptr;
  g_variant_get(r, "(&o)", &path);
  // The path is borrowed from the reply, so it is copied before the reply is released.
  std::string out = path ? path : "";
  g_variant_unref(r);
  return out;
}

bool ReadSessionBool(GDBusConnection* bus, const std::string& path, const char* property) {
  GVariant* r = Call(bus, kLogind, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                     g_variant_new("(ss)", kSession, property), "(v)");
  // An unanswered read gives false, so an unknown hint does not count as a dark screen.
  if (!r) return false;
  GVariant* v = nullptr;
  g_variant_get(r, "(v)", &v);
  const bool value = v && g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(v);
  if (v) g_variant_unref(v);
  g_variant_unref(r);
  return value;
}

// The screen follows sleep, idle and lock: one notification per change.
void ScreenFollows(Logind& s) {
  const bool off = s.sleeping || s.idle || s.locked;
  // If the session goes idle and is then locked, the second step changes nothing here and sends
  // nothing. Unlocking while still idle keeps the screen off; "on" follows when the last reason
  // has gone.
  if (off == s.screenOff) return;
  s.screenOff = off;
  // When several reasons hold at once, suspend is named before locked and locked before idle.
  if (off) PowerTransition(POWER_STATE_IDLE, s.sleeping ? u"suspend" : s.locked ? u"locked" : u"idle");
  else PowerTransition(kScreenOnFlags, u"on");
}

void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(parameters, "(b)", &sleeping);
  // logind sends true before the machine sleeps and false after it wakes.
  State().sleeping = sleeping;
  ScreenFollows(State());
}

void OnSessionProperties(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer) {
  const gchar* iface = nullptr;
  GVariant* changed = nullptr;
  if (!DbusChangedProperties(parameters, &iface, &changed)) return;
  Logind& s = State();
  if (iface && g_str_equal(iface, kSession)) {
    gboolean value = FALSE;
    // A property missing from the signal leaves its field as it was. Both are taken over before
    // ScreenFollows runs, so one signal causes at most one notification.
    if (g_variant_lookup(changed, "IdleHint", "b", &value)) s.idle = value;
    if (g_variant_lookup(changed, "LockedHint", "b", &value)) s.locked = value;
    ScreenFollows(s);
  }
  g_variant_unref(changed);
}

void Follow(Logind& s, GDBusConnection* bus) {
  // The subscription numbers belong to this connection, so a reference keeps it for the uninstall.
  // A non-null value also marks the install as done.
  s.followed = static_cast<GDBusConnection*>(g_object_ref(bus));
  s.sleepSubscription = g_dbus_connection_signal_subscribe(bus, kLogind, kManager, "PrepareForSleep", kManagerPath,
                                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep,
                                                           nullptr, nullptr);
  // Without a session the sleep signal is still followed; idle and lock are left false.
  if (s.sessionPath.empty()) return;
  s.sessionSubscription = g_dbus_connection_signal_subscribe(
      bus, kLogind, "org.freedesktop.DBus.Properties", "PropertiesChanged", s.sessionPath.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, OnSessionProperties, nullptr, nullptr);
  s.idle = ReadSessionBool(bus, s.sessionPath, "IdleHint");
  s.locked = ReadSessionBool(bus, s.sessionPath, "LockedHint");
  // Set directly, so the state found at the start is not announced as a change. If the session is
  // locked now, unlocking it later gives the "on" notification.
  s.screenOff = s.idle || s.locked;
}

void HoldInhibitor(Logind& s) {
  GDBusConnection* bus = DbusSystemBus();
  // The logind lock and the desktop's screen saver are asked for separately, and either may fail
  // alone. What is already held is not requested again, so repeated calls do not pile up locks.
  if (s.inhibitorFd < 0 && bus) {
    GUnixFDList* fds = nullptr;
    GVariant* r = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, kLogind, kManagerPath, kManager, "Inhibit",
        g_variant_new("(ssss)", "idle:sleep", "Orvane", "Playing music", "block"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &fds, nullptr, nullptr);
    if (r) {
      gint32 index = -1;
      g_variant_get(r, "(h)", &index);
      // The reply carries an index into the descriptor list, not a descriptor. g_unix_fd_list_get
      // returns a duplicate, which stays open after the list is released; its failure value of -1
      // again means that no lock is held.
      if (fds && index >= 0 && index < g_unix_fd_list_get_length(fds)) s.inhibitorFd = g_unix_fd_list_get(fds, index, nullptr);
      g_variant_unref(r);
    }
    if (fds) g_object_unref(fds);
  }
  // Tells of the logind lock alone; a screen saver held by itself leaves this false.
  s.inhibitorHeld.store(s.inhibitorFd >= 0);
  GDBusConnection* session = DbusSessionBus();
  if (!s.screenSaverHeld && session) {
    GVariant* r = Call(session, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                       "org.freedesktop.ScreenSaver", "Inhibit", g_variant_new("(ss)", "Orvane", "Playing music"), "(u)");
    if (r) {
      g_variant_get(r, "(u)", &s.screenSaverCookie);
      s.screenSaverHeld = true;
      g_variant_unref(r);
    }
  }
}

void ReleaseInhibitor(Logind& s) {
  // Closing the descriptor is what gives the lock back to logind; no bus call is needed.
  if (s.inhibitorFd >= 0) close(s.inhibitorFd);
  s.inhibitorFd = -1;
  s.inhibitorHeld.store(false);
  GDBusConnection* session = s.screenSaverHeld ? DbusSessionBus() : nullptr;
  if (session) {
    GVariant* r = Call(session, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                       "org.freedesktop.ScreenSaver", "UnInhibit", g_variant_new("(u)", s.screenSaverCookie), nullptr);
    if (r) g_variant_unref(r);
  }
  // Cleared whatever the answer was, so the next HoldInhibitor asks for a new cookie.
  s.screenSaverHeld = false;
}

uint32_t GetState(char16_t* name, uint32_t nameChars, uint32_t* flags) {
  *flags = POWER_STATE_ON;
  if (name && nameChars) {
    const char16_t on[] = u"on";
    uint32_t i = 0;
    // Room is kept for the terminator: with nameChars 2 the name becomes "o", with 1 it is empty.
    for (; i + 1 < nameChars && on[i]; ++i) name[i] = on[i];
    name[i] = 0;
  }
  return 0;
}
uint32_t SetState(const char16_t*, uint32_t, uint32_t) { return 0; }
bool PolicyNotify(uint32_t, uint32_t) { return true; }
void IdleReset() {}  // the inhibitor held while playing is what keeps the machine awake
void KeepAwake(bool playing) {
  // The inhibitor fields belong to the D-Bus thread, so the change is posted there, where the
  // blocking bus calls run as well.
  DbusPost([playing] { playing ? HoldInhibitor(State()) : ReleaseInhibitor(State()); });
}

// The functions are matched to the backend's fields by position, so their order here must follow
// the struct's.
const PowerManagerBackend kBackend{GetState, SetState, PolicyNotify, IdleReset, KeepAwake};

}  // namespace

bool LogindAnswers() { return DbusNameOwned(kLogind); }

const PowerManagerBackend* LinuxPowerManagerInstall() {
  // The backend is returned even without D-Bus.
  if (!DbusStart()) return &kBackend;
  DbusCall(
      [] {
        Logind& s = State();
        GDBusConnection* bus = DbusSystemBus();
        // A second install finds followed set and leaves the existing subscriptions as they are.
        if (!bus || s.followed) return;
        // The session has to be known before Follow, which builds the second subscription on its
        // path. Waiting without a limit means the path is settled when the install returns, as the
        // backlight code needs.
        s.sessionPath = FindSession(bus);
        Follow(s, bus);
      },
      kInfinite);
  return &kBackend;
}

void LinuxPowerManagerUninstall() {
  DbusCall(
      [] {
        Logind& s = State();
        ReleaseInhibitor(s);
        if (s.followed) {
          // A number of 0 means that the subscription was not made, as for the session signal when
          // no session was found.
          if (s.sleepSubscription) g_dbus_connection_signal_unsubscribe(s.followed, s.sleepSubscription);
          if (s.sessionSubscription) g_dbus_connection_signal_unsubscribe(s.followed, s.sessionSubscription);
          g_object_unref(s.followed);
          s.followed = nullptr;
        }
        s.sleepSubscription = s.sessionSubscription = 0;
        s.sessionPath.clear();
        // Reset without a notification, so that a later install starts from the hints it reads
        // then.
        s.sleeping = s.idle = s.locked = s.screenOff = false;
      },
      kInfinite);
}

// A reference to the D-Bus thread's own string, not a copy, so it is to be read in work on that
// thread, as the backlight code does.
const std::string& LogindSessionPath() { return State().sessionPath; }

bool LinuxInhibitorHeld() { return State().inhibitorHeld.load(); }

}  // namespace plat
