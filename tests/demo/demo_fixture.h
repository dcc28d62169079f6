// The demo library generated once for a test process, under a device root of its
// own, and the environment of a start-up.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/text.h"

// An environment variable set (or, with null, unset) for a test's lifetime.
struct EnvGuard {
  std::string name;
  std::optional<std::string> saved;
  EnvGuard(const char* variable, const char* value) : name(variable) {
    if (const char* old = std::getenv(variable)) saved = old;
    if (value) setenv(variable, value, 1);
    else unsetenv(variable);
  }
  ~EnvGuard() {
    if (saved) setenv(name.c_str(), saved->c_str(), 1);
    else unsetenv(name.c_str());
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
};

// The host folder standing for "\" (it is made the device root by every call) and
// the library in its folder "demo", generated at the first call.
struct GeneratedDemo {
  std::string root;
  std::string library;  // root + "/demo"
};
const GeneratedDemo& Demo();

// "\demo\" followed by the relative path (written with '/').
std::u16string DemoDevicePath(const std::string& relative);
std::string Utf8(const std::u16string& text);
