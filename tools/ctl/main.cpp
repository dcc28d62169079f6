// orvane-ctl: posts messages to the windows a running Orvane published.
//   orvane-ctl [--config-dir DIR] post CLASS MSG WPARAM LPARAM
//   orvane-ctl [--config-dir DIR] play-pause | next | previous | random |
//              ext-play-pause | ext-next | ext-previous | volume N | save-volume
//   orvane-ctl [--config-dir DIR] battery PERCENT [ac|battery]
//              sets the simulated battery of an instance that has no battery of
//              its own to read (platform/sim/power_status.h); without ac or
//              battery the power source stays as it is
//   orvane-ctl [--config-dir DIR] power screen-on|screen-off|unattended
//              the simulated phone's system switches the screen on or off, or
//              enters unattended mode (the screen off, programs running on)
//   orvane-ctl [--config-dir DIR] call offering|dialing|connected|disconnected [voice|data] [CALL]
//              a call of the simulated phone changes state (a voice call, call 1,
//              unless said otherwise)
//   orvane-ctl [--config-dir DIR] turn 0|1|2|3
//              the simulated phone turns (0 and 1 landscape, 2 and 3 upright; it
//              needs the G-sensor: orvane --gsensor)
//   orvane-ctl [--config-dir DIR] shake
//              the simulated phone is shaken (with the G-sensor)
// Exit codes: 0 posted, 1 no such window (or the post failed), 2 usage.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main/folders.h"
#include "platform/sim/phone_window.h"
#include "platform/sim/power_status.h"
#include "platform/sim/power_system.h"
#include "platform/sim/telephony.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

struct Shortcut {
  const char* name;
  uint32_t command;
};
// Only commands without an argument belong here, since main posts them with both parameters zero
// apart from the command number. Volume carries a value and is handled separately.
constexpr Shortcut kShortcuts[] = {
    {"play-pause", 101},     {"next", 102},     {"previous", 103},     {"random", 105},
    {"ext-play-pause", 301}, {"ext-next", 302}, {"ext-previous", 303}, {"save-volume", 305},
};
constexpr uint32_t kSetVolume = 304;

// The usage on out; exit code 0 when it was asked for (--help), else 2.
int Usage(FILE* out = stderr) {
  std::fprintf(out,
               "usage: orvane-ctl [--config-dir DIR] post CLASS MSG WPARAM LPARAM\n"
               "       orvane-ctl [--config-dir DIR] play-pause|next|previous|random|ext-play-pause|\n"
               "                  ext-next|ext-previous|save-volume|volume N\n"
               "       orvane-ctl [--config-dir DIR] battery PERCENT [ac|battery]\n"
               "       orvane-ctl [--config-dir DIR] call offering|dialing|connected|disconnected [voice|data] [CALL]\n"
               "       orvane-ctl [--config-dir DIR] turn 0|1|2|3\n"
               "       orvane-ctl [--config-dir DIR] shake\n"
               "       orvane-ctl [--config-dir DIR] power screen-on|screen-off|unattended\n");
  return out == stdout ? 0 : 2;
}

// Decimal (optionally negative) or 0x-hex; digits only (no blanks, no sign after "0x").
bool ParseNumber(const char* text, long long* out) {
  if (!text || !*text) return false;
  const char* digits = text + (text[0] == '-' ? 1 : 0);
  // strtoll would skip leading blanks and accept a plus sign; requiring a digit here rejects " 5",
  // "+5" and a lone "-".
  if (!std::isdigit(static_cast<unsigned char>(digits[0]))) return false;
  // strtoull has the same leniency after the prefix, so "0x-5" is turned away here. Reading
  // text[2] stays in bounds because text[1] is not the terminator.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      !std::isxdigit(static_cast<unsigned char>(text[2]))) {
    return false;
  }
  char* end = nullptr;
  // The conversion functions set errno on overflow but never clear it, so an old value would look
  // like a failure.
  errno = 0;
  const bool hex = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
  // Hex goes through the unsigned parser so that full 64-bit patterns fit: 0xFFFFFFFFFFFFFFFF
  // becomes -1. A leading zero does not mean octal, so "010" is 10. "-0x10" takes the decimal
  // path, stops at the x and is rejected below.
  long long v = hex ? static_cast<long long>(std::strtoull(text + 2, &end, 16)) : std::strtoll(text, &end, 10);
  if (errno || *end || (hex && !text[2])) return false;
  *out = v;
  return true;
}

// The window is looked up by class alone, with any title. A result of 0 means the message was
// queued, not that the receiver has acted on it.
int Post(const std::u16string& className, uint32_t message, plat::WPARAM w, plat::LPARAM l) {
  const plat::HWND window = plat::FindWindow(className.c_str(), nullptr);
  if (!window) {
    std::fprintf(stderr, "orvane-ctl: no window of class %s is running\n", plat::ToUtf8(className).c_str());
    return 1;
  }
  if (!plat::PostMessage(window, message, w, l)) {
    std::fprintf(stderr, "orvane-ctl: the message could not be delivered\n");
    return 1;
  }
  return 0;
}

// The simulated phone's power window is there (an instance using the machine's
// own battery and power services has none).
bool SimulatedPhoneRuns() {
  if (plat::FindWindow(plat::kSimPowerWindow, plat::kSimPowerWindow)) return true;
  std::fprintf(stderr, "orvane-ctl: no running instance simulates the phone's power (one that uses the machine's own "
                       "battery and power services cannot be set)\n");
  return false;
}

bool SimulatedPhoneWindowRuns() {
  if (plat::FindWindow(plat::kSimPhoneWindow, plat::kSimPhoneWindow)) return true;
  std::fprintf(stderr, "orvane-ctl: no running instance simulates the phone (one on this machine's own services "
                       "cannot be called, turned or shaken)\n");
  return false;
}

// call STATE [voice|data] [CALL]: the message's parameters, false for other words.
bool ParseCall(const std::vector<const char*>& words, plat::WPARAM* call, plat::LPARAM* state) {
  static constexpr std::pair<const char*, uint32_t> kStates[] = {
      {"offering", plat::LINECALLSTATE_OFFERING},
      {"dialing", plat::LINECALLSTATE_DIALING},
      {"connected", plat::LINECALLSTATE_CONNECTED},
      {"disconnected", plat::LINECALLSTATE_DISCONNECTED},
  };
  if (words.size() < 2 || words.size() > 4) return false;
  uint32_t value = 0;
  for (const auto& [name, code] : kStates)
    if (std::strcmp(words[1], name) == 0) value = code;
  if (value == 0) return false;
  long long handle = 1;
  for (size_t i = 2; i < words.size(); ++i) {
    if (std::strcmp(words[i], "voice") == 0) continue;
    if (std::strcmp(words[i], "data") == 0) {
      value |= plat::kSimCallData;
    } else if (!ParseNumber(words[i], &handle) || handle <= 0 || handle > 0xFFFFFFFFll) {
      return false;
    }
  }
  *call = static_cast<plat::WPARAM>(handle);
  *state = static_cast<plat::LPARAM>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string configDir;
  bool configGiven = false;
  std::vector<const char*> words;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return Usage(stdout);
    if (std::strcmp(argv[i], "--config-dir") == 0) {
      if (i + 1 >= argc) return Usage();
      configDir = argv[++i];
      configGiven = true;
    } else {
      words.push_back(argv[i]);
    }
  }
  if (words.empty()) return Usage();

  plat::SystemFolders folders;
  folders.configDir = orvane_main::AbsoluteDir(configGiven ? configDir : orvane_main::DefaultConfigDir());
  folders.runtimeDir = orvane_main::RuntimeDirFor(folders.configDir, configGiven);
  plat::SystemSetFolders(folders);

  const std::string verb = words[0];
  if (verb == "post") {
    long long message = 0, w = 0, l = 0;
    if (words.size() != 5 || !ParseNumber(words[2], &message) || !ParseNumber(words[3], &w) ||
        !ParseNumber(words[4], &l) || message < 0 || message > 0xFFFFFFFFll) {
      return Usage();
    }
    return Post(plat::FromUtf8(words[1]), static_cast<uint32_t>(message), static_cast<plat::WPARAM>(w),
                static_cast<plat::LPARAM>(l));
  }
  if (verb == "volume") {
    long long volume = 0;
    if (words.size() != 2 || !ParseNumber(words[1], &volume) || volume < -0x80000000ll || volume > 0x7FFFFFFFll) {
      return Usage();
    }
    return Post(u"Orvane", plat::WM_COMMAND, kSetVolume, static_cast<plat::LPARAM>(volume));
  }
  if (verb == "power") {
    if (words.size() != 2) return Usage();
    const std::string what = words[1];
    plat::SimScreenEvent event;
    if (what == "screen-on") event = plat::SimScreenEvent::ScreenOn;
    else if (what == "screen-off") event = plat::SimScreenEvent::ScreenOff;
    else if (what == "unattended") event = plat::SimScreenEvent::Unattended;
    else return Usage();
    if (!SimulatedPhoneRuns()) return 1;
    return Post(plat::kSimPowerWindow, plat::kSimScreenMessage, static_cast<plat::WPARAM>(event), 0);
  }
  if (verb == "battery") {
    long long percent = 0;
    if (words.size() < 2 || words.size() > 3 || !ParseNumber(words[1], &percent) || percent < 0 || percent > 100) {
      return Usage();
    }
    plat::LPARAM line = plat::kSimPowerLineUnchanged;
    if (words.size() == 3) {
      const std::string source = words[2];
      if (source == "ac") line = plat::AC_LINE_ONLINE;
      else if (source == "battery") line = plat::AC_LINE_OFFLINE;
      else return Usage();
    }
    if (!SimulatedPhoneRuns()) return 1;
    return Post(plat::kSimPowerWindow, plat::kSimPowerSetMessage, static_cast<plat::WPARAM>(percent), line);
  }
  if (verb == "call") {
    plat::WPARAM call = 0;
    plat::LPARAM state = 0;
    if (!ParseCall(words, &call, &state)) return Usage();
    if (!SimulatedPhoneWindowRuns()) return 1;
    return Post(plat::kSimPhoneWindow, plat::kSimPhoneCallMessage, call, state);
  }
  if (verb == "turn") {
    long long code = 0;
    if (words.size() != 2 || !ParseNumber(words[1], &code) || code < 0 || code > 3) return Usage();
    if (!SimulatedPhoneWindowRuns()) return 1;
    return Post(plat::kSimPhoneWindow, plat::kSimPhoneTurnMessage, static_cast<plat::WPARAM>(code), 0);
  }
  if (verb == "shake") {
    if (words.size() != 1) return Usage();
    if (!SimulatedPhoneWindowRuns()) return 1;
    return Post(plat::kSimPhoneWindow, plat::kSimPhoneShakeMessage, 0, 0);
  }
  for (const Shortcut& s : kShortcuts) {
    if (verb == s.name) {
      if (words.size() != 1) return Usage();
      return Post(u"Orvane", plat::WM_COMMAND, s.command, 0);
    }
  }
  return Usage();
}
