// A private D-Bus daemon for one test, and python3-dbusmock services on it.
//
// PrivateBus starts `dbus-daemon` on a socket in a fresh folder and points both
// DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS of this process at it (the
// previous values come back with the destructor), so the program's back ends meet
// only what the test put there. MockService starts one of dbusmock's templates
// (Debian's /usr/bin/python3, which sees python3-dbusmock) on that bus and waits
// until its name is owned. The test's own connection (Bus()) drives the mocks
// through their org.freedesktop.DBus.Mock interface.
#pragma once
#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace testbus {

inline pid_t SpawnQuiet(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (FILE* null = std::fopen("/dev/null", "w")) {
      dup2(fileno(null), 1);
      dup2(fileno(null), 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

inline void EndProcess(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
      *pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(*pid, SIGKILL);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

// Waits (real time) until done() holds; false after timeoutMs.
template <typename Done>
bool WaitUntil(Done done, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class PrivateBus {
 public:
  PrivateBus() {
    address_ = "unix:path=" + folder_ / "bus";
    daemon_ = SpawnQuiet({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_});
    for (const char* name : {"DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"}) {
      const char* old = getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, address_.c_str(), 1);
    }
    WaitUntil([&] {
      bus_ = g_dbus_connection_new_for_address_sync(
          address_.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      return bus_ != nullptr;
    });
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  ~PrivateBus() {
    if (bus_) {
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    EndProcess(&daemon_);
    for (const auto& [name, old] : saved_) {
      if (old) setenv(name.c_str(), old->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  bool Up() const { return bus_ != nullptr; }
  GDBusConnection* Bus() const { return bus_; }
  const std::string& Address() const { return address_; }

  bool NameOwned(const char* name) const {
    GVariant* r = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                              G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!r) return false;
    gboolean owned = FALSE;
    g_variant_get(r, "(b)", &owned);
    g_variant_unref(r);
    return owned;
  }

 private:
  TempFolder folder_;
  std::string address_;
  pid_t daemon_ = -1;
  GDBusConnection* bus_ = nullptr;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One dbusmock template on the bus (the addresses PrivateBus set): "logind",
// "upower", "iio-sensors-proxy" … with its parameters as a Python dict literal.
class MockService {
 public:
  MockService(const PrivateBus& bus, const std::string& templ, const std::string& name, bool system = true,
              const std::string& parameters = "")
      : bus_(bus), name_(name) {
    std::vector<std::string> args = {"/usr/bin/python3", "-m", "dbusmock", system ? "--system" : "--session",
                                     "--template", templ};
    if (!parameters.empty()) args.insert(args.end(), {"--parameters", parameters});
    pid_ = SpawnQuiet(args);
    up_ = WaitUntil([&] { return bus_.NameOwned(name_.c_str()); }, 15000);
  }
  // A mock without a template: name, its first object and that object's
  // interface; objectManager also serves org.freedesktop.DBus.ObjectManager there.
  struct Plain {
    std::string path;
    std::string interface;
    bool objectManager = false;
  };
  MockService(const PrivateBus& bus, const std::string& name, const Plain& plain, bool system = true)
      : bus_(bus), name_(name) {
    std::vector<std::string> args = {"/usr/bin/python3", "-m", "dbusmock", system ? "--system" : "--session"};
    if (plain.objectManager) args.push_back("-m");
    args.insert(args.end(), {name, plain.path, plain.interface});
    pid_ = SpawnQuiet(args);
    up_ = WaitUntil([&] { return bus_.NameOwned(name_.c_str()); }, 15000);
  }
  MockService(const MockService&) = delete;
  MockService& operator=(const MockService&) = delete;
  ~MockService() { EndProcess(&pid_); }
  bool Up() const { return up_; }

  // Calls method of interface at path on the mock; the reply (null on failure) is the caller's.
  GVariant* Call(const char* path, const char* interface, const char* method, GVariant* args) const {
    return g_dbus_connection_call_sync(bus_.Bus(), name_.c_str(), path, interface, method, args, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  }
  bool CallOk(const char* path, const char* interface, const char* method, GVariant* args) const {
    GVariant* r = Call(path, interface, method, args);
    if (r) g_variant_unref(r);
    return r != nullptr;
  }
  // The mock's Properties.Set, which also emits PropertiesChanged.
  bool SetProperty(const char* path, const char* interface, const char* property, GVariant* value) const {
    return CallOk(path, "org.freedesktop.DBus.Properties", "Set", g_variant_new("(ssv)", interface, property, value));
  }
  // org.freedesktop.DBus.Mock.EmitSignal(interface, name, signature, args).
  bool EmitSignal(const char* path, const char* interface, const char* name, const char* signature,
                  GVariant* args /* an "av" array */) const {
    return CallOk(path, "org.freedesktop.DBus.Mock", "EmitSignal", g_variant_new("(sss@av)", interface, name, signature, args));
  }
  // The calls of method the mock recorded on path (org.freedesktop.DBus.Mock.GetMethodCalls):
  // each call's arguments as GVariant text.
  std::vector<std::string> MethodCalls(const char* path, const char* method) const {
    std::vector<std::string> calls;
    GVariant* r = Call(path, "org.freedesktop.DBus.Mock", "GetMethodCalls", g_variant_new("(s)", method));
    if (!r) return calls;
    GVariantIter* iter = nullptr;
    g_variant_get(r, "(a(tav))", &iter);
    guint64 stamp = 0;
    GVariantIter* argIter = nullptr;
    while (g_variant_iter_next(iter, "(tav)", &stamp, &argIter)) {
      std::string text;
      GVariant* arg = nullptr;
      while (g_variant_iter_next(argIter, "v", &arg)) {
        gchar* printed = g_variant_print(arg, FALSE);
        if (!text.empty()) text += ", ";
        text += printed;
        g_free(printed);
        g_variant_unref(arg);
      }
      g_variant_iter_free(argIter);
      calls.push_back(text);
    }
    g_variant_iter_free(iter);
    g_variant_unref(r);
    return calls;
  }

 private:
  const PrivateBus& bus_;
  std::string name_;
  pid_t pid_ = -1;
  bool up_ = false;
};

}  // namespace testbus
