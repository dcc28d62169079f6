/*
 * Reads the command line from left to right into RunOptions, checking values with small parsers
 * that accept a text only as a whole. Words that are not options are gathered, in their order,
 * into the command line handed on to the program. The first mistake ends the reading with false
 * and a message in *error; fields set before it keep their new values, so the options are usable
 * only after true. An option given twice takes its last value. The player's default is settled
 * after the loop, since it depends on the clock chosen anywhere on the line.
 */
#include "app/main/options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Writes *out only on success, so the caller's default survives a bad text. A number too large for
// long comes back from strtol as the largest long, which the callers' upper limits (8192 and 270)
// turn away.
bool ParseInt(const char* text, int lo, int hi, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // *end is the first character not read: "90x" stops at the x and is refused instead of passing
  // as 90.
  if (*end || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// A zoom: a decimal number from 0.1 to 8 ("0.5", "1.25", "2").
bool ParseZoom(const char* text, double* out) {
  // The first character must be a digit or a point because strtod alone would also take leading
  // blanks, signs, "inf" and "nan".
  if (!text || !*text || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // Written as a negated range so that a NaN, for which every comparison is false, would fail as
  // well.
  if (*end || !(v >= 0.1 && v <= 8.0)) return false;
  *out = v;
  return true;
}

// Splits at the first x: "480x640" gives 480 and 640, while in "480x640x2" the second part is
// "640x2" and ParseInt refuses it. The width may already be written when the height fails.
bool ParseSize(const char* text, int* w, int* h) {
  const char* x = text ? std::strchr(text, 'x') : nullptr;
  if (!x) return false;
  const std::string first(text, x);
  return ParseInt(first.c_str(), 16, 8192, w) && ParseInt(x + 1, 16, 8192, h);
}

// "-RegServer" or "-UnregServer" in any letter case: the program's own words.
bool ProgramSwitch(const std::string& arg) {
  // The search starts behind the dash, so arg must not be empty; the caller makes sure of two
  // characters or more. In "-RegServer /s" the blank is at 10, and the 9 characters from 1 on are
  // the word.
  const size_t end = arg.find_first_of(" \t", 1);  // the word ends at a blank or a tab
  const std::string word = arg.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  auto is = [&word](const char* name) {
    if (word.size() != std::strlen(name)) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(word[i])) != std::tolower(static_cast<unsigned char>(name[i])))
        return false;
    return true;
  };
  return is("RegServer") || is("UnregServer");
}

}  // namespace

// Printed by main to stdout for --help and to stderr after a mistake. An option added to
// ParseRunOptions needs its line here too.
const char* RunUsage() {
  return "usage: orvane [--headless --script FILE] [--clock virtual|real] [--player gstreamer|sim]\n"
         "              [--audio auto|none|file:PATH] [--config-dir DIR] [--device-root DIR] [--program-dir DIR]\n"
         "              [--screen WxH] [--zoom N] [--rotate 0|90|180|270] [--demo] [--device sim|linux]\n"
         "              [--sysfs-root DIR] [--mpris on|off] [--gsensor] [--cache-in-cache-folder]\n"
         "              [--music-folder DIR] [-RegServer | -UnregServer]\n"
         "       orvane --help\n"
         "  --headless          no window: an in-memory screen, input from --script FILE\n"
         "  --script FILE       the headless input, one command a line; the run ends at its end\n"
         "  --clock             virtual (time moves only through waits and timers) or real (default)\n"
         "  --player, --audio   media back end (default: sim with the virtual clock) and sound output;\n"
         "                      file:PATH writes what GStreamer plays to the WAVE file PATH in real time\n"
         "  --config-dir DIR    the folder of the settings (default $XDG_CONFIG_HOME/orvane, ~/.config/orvane)\n"
         "  --device-root DIR   the host folder the device path \\ stands for (default /)\n"
         "  --program-dir DIR   the folder of orvane.log, lang.ini and gfx/ (default: the executable's folder)\n"
         "  --screen WxH        the device screen size (default 480x640)\n"
         "  --zoom N            scale the desktop window N times (0.1 to 8, fractions too; by default 1,\n"
         "                      or smaller so that the window fits the display)\n"
         "  --rotate DEGREES    the display orientation found at start\n"
         "  --demo              make the demo library anew and start on it\n"
         "  --music-folder DIR  play the music of this host folder from now on (stored as LastFolder)\n"
         "  --cache-in-cache-folder  keep the cache files and covers made for music folders in\n"
         "                      $XDG_CACHE_HOME/orvane (~/.cache/orvane), not in the folders\n"
         "  --device sim|linux  the simulated phone (orvane-ctl) or this machine's services (logind,\n"
         "                      UPower …) for power, backlight and battery (default: the machine's where\n"
         "                      they answer)\n"
         "  --sysfs-root DIR    the folder read as /sys (batteries, backlights, accelerometer)\n"
         "  --mpris             on (default) or off: media keys, headsets and desktop media controls\n"
         "                      reach the player over MPRIS on the D-Bus session bus\n"
         "  --gsensor           the simulated phone has a G-sensor (orvane-ctl turn and shake)\n"
         "  -RegServer, -UnregServer  record or remove the class registration and end\n"
         "The music folder is the setting LastFolder (a device path); see README.md.\n";
}

bool ParseRunOptions(int argc, char** argv, RunOptions* o, std::string* error) {
  std::string rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again. The value may itself begin with a dash: "--script --demo" names a script "--demo".
    auto value = [&](const char** out) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      // Reading goes on after --help, so a mistake further along still ends in an error instead of
      // the help.
      o->help = true;
    } else if (arg == "--headless") {
      o->headless = true;
    } else if (arg == "--demo") {
      o->demo = true;
    } else if (arg == "--mpris") {
      if (!value(&v)) return false;
      if (std::string(v) != "on" && std::string(v) != "off") {
        *error = "--mpris takes on or off";
        return false;
      }
      o->mpris = std::string(v) == "on";
    } else if (arg == "--music-folder") {
      if (!value(&v)) return false;
      o->musicFolder = v;
    } else if (arg == "--cache-in-cache-folder") {
      o->cacheInCacheFolder = true;
    } else if (arg == "--script") {
      if (!value(&v)) return false;
      o->script = v;
    } else if (arg == "--clock") {
      if (!value(&v)) return false;
      // strcmp gives 0 for equal texts, so the condition holds when the value is neither of the
      // two words.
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
      // "file:" alone is refused. v[5] is read only once the five characters before it have
      // matched, so it is at worst the terminator.
      if (std::strcmp(v, "auto") && std::strcmp(v, "none") && (std::strncmp(v, "file:", 5) || !v[5])) {
        *error = "--audio takes auto, none or file:PATH.wav";
        return false;
      }
      o->audio = v;
    } else if (arg == "--config-dir") {
      if (!value(&v)) return false;
      o->configDir = v;
      // Kept apart from the path because main also places the runtime folder by it: inside a
      // config folder that was given, otherwise under $XDG_RUNTIME_DIR where that is set.
      o->configGiven = true;
    } else if (arg == "--device-root") {
      if (!value(&v)) return false;
      o->deviceRoot = v;
    } else if (arg == "--device") {
      if (!value(&v)) return false;
      if (std::strcmp(v, "sim") && std::strcmp(v, "linux")) {
        *error = "--device takes sim or linux";
        return false;
      }
      // Without --device the field is left as it was; an empty one lets each device service choose
      // its side by whether the machine answers.
      o->device = v;
    } else if (arg == "--sysfs-root") {
      if (!value(&v)) return false;
      if (!*v) {
        *error = "--sysfs-root needs a folder";
        return false;
      }
      o->sysfsRoot = v;
    } else if (arg == "--gsensor") {
      o->gsensor = true;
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
      if (!ParseZoom(v, &o->zoom)) {
        *error = "--zoom takes a number from 0.1 to 8";
        return false;
      }
    } else if (arg == "--rotate") {
      if (!value(&v)) return false;
      int degrees = -1;
      // The remainder test leaves just the four quarter turns of the range: 45 gives 45 and is
      // refused, 180 gives 0.
      if (!ParseInt(v, 0, 270, &degrees) || degrees % 90) {
        *error = "--rotate takes 0, 90, 180 or 270";
        return false;
      }
      // The orientation values are not a plain count of quarter turns: 270 becomes 4, not 3.
      o->orientation = degrees == 90 ? 1 : degrees == 180 ? 2 : degrees == 270 ? 4 : 0;
    } else if (arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || !ProgramSwitch(arg))) {
      *error = "unknown option " + arg;
      return false;
    } else {
      // Plain words, a lone "-" and the two registration switches arrive here. They are joined by
      // one blank, without quotes around a word that holds blanks itself.
      if (!rest.empty()) rest += ' ';
      rest += arg;
    }
  }
  // Done after the loop so that "--player sim --clock real" and the reverse order mean the same: a
  // player that was named stays, whatever the clock.
  if (o->player.empty()) o->player = o->virtualClock ? "sim" : "gstreamer";
  o->programCommandLine = rest;
  return true;
}
