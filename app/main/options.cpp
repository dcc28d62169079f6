#include "app/main/options.h"

#include <cstdlib>
#include <cstring>

namespace {

bool ParseInt(const char* text, int lo, int hi, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseSize(const char* text, int* w, int* h) {
  const char* x = text ? std::strchr(text, 'x') : nullptr;
  if (!x) return false;
  const std::string first(text, x);
  return ParseInt(first.c_str(), 16, 8192, w) && ParseInt(x + 1, 16, 8192, h);
}

}  // namespace

bool ParseRunOptions(int argc, char** argv, RunOptions* o, std::string* error) {
  std::string rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char** out) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--headless") {
      o->headless = true;
    } else if (arg == "--script") {
      if (!value(&v)) return false;
      o->script = v;
    } else if (arg == "--clock") {
      if (!value(&v)) return false;
      if (std::strcmp(v, "virtual") && std::strcmp(v, "real")) {
        *error = "--clock takes virtual or real";
        return false;
      }
      o->virtualClock = std::strcmp(v, "virtual") == 0;
      o->clockGiven = true;
    } else if (arg == "--player") {
      if (!value(&v)) return false;
      if (std::strcmp(v, "gstreamer") && std::strcmp(v, "sim")) {
        *error = "--player takes gstreamer or sim";
        return false;
      }
      o->player = v;
    } else if (arg == "--audio") {
      if (!value(&v)) return false;
      if (std::strcmp(v, "auto") && std::strcmp(v, "none")) {
        *error = "--audio takes auto or none";
        return false;
      }
      o->audio = v;
    } else if (arg == "--config-dir") {
      if (!value(&v)) return false;
      o->configDir = v;
      o->configGiven = true;
    } else if (arg == "--device-root") {
      if (!value(&v)) return false;
      o->deviceRoot = v;
    } else if (arg == "--program-dir") {
      if (!value(&v)) return false;
      o->programDir = v;
    } else if (arg == "--screen") {
      if (!value(&v)) return false;
      if (!ParseSize(v, &o->width, &o->height)) {
        *error = "--screen takes WxH (16 to 8192 each)";
        return false;
      }
    } else if (arg == "--zoom") {
      if (!value(&v)) return false;
      if (!ParseInt(v, 1, 8, &o->zoom)) {
        *error = "--zoom takes 1 to 8";
        return false;
      }
    } else if (arg == "--rotate") {
      if (!value(&v)) return false;
      int degrees = -1;
      if (!ParseInt(v, 0, 270, &degrees) || degrees % 90) {
        *error = "--rotate takes 0, 90, 180 or 270";
        return false;
      }
      o->orientation = degrees == 90 ? 1 : degrees == 180 ? 2 : degrees == 270 ? 4 : 0;
    } else {
      if (!rest.empty()) rest += ' ';
      rest += arg;
    }
  }
  if (o->player.empty()) o->player = o->virtualClock ? "sim" : "gstreamer";
  o->programCommandLine = rest;
  return true;
}
