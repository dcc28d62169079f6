// The platform's own options of the orvane command line, accepted anywhere. A
// word starting with "--" that is not one of them, or with one "-" that is not
// the program's "-RegServer" or "-UnregServer", is a usage error; every other
// word is the program's command line.
#pragma once
#include <string>

struct RunOptions {
  bool help = false;  // --help or -h: print the usage and end
  bool headless = false;
  std::string script;
  bool virtualClock = false;
  bool clockGiven = false;
  std::string player;  // "gstreamer" or "sim" (default: follows the clock)
  std::string audio = "auto";
  std::string configDir;
  bool configGiven = false;
  std::string deviceRoot = "/";
  std::string programDir;
  int width = 480;
  int height = 640;
  double zoom = 0;  // --zoom: 0 when not given (1, or smaller where the window would not fit)
  int orientation = 0;  // 0, 1 (90), 2 (180), 4 (270)
  std::string musicFolder;  // --music-folder DIR: stored as LastFolder before the start
  bool cacheInCacheFolder = false;  // --cache-in-cache-folder: no music folder gets cache files
  bool demo = false;    // --demo: make the demo library anew and start on it
  // --device: the device services' back ends, "sim" (the simulated phone) or
  // "linux" (the machine's own services); empty: each service chooses (the
  // machine's where it answers, the simulated one otherwise).
  std::string device;
  std::string sysfsRoot = "/sys";  // --sysfs-root: where the sysfs readers look
  bool mpris = true;    // --mpris on|off: the media remote on the session bus
  bool gsensor = false;            // --gsensor: the simulated phone has a G-sensor
  std::string programCommandLine;
};

// false with a message in *error for a malformed or unknown option.
bool ParseRunOptions(int argc, char** argv, RunOptions* options, std::string* error);

// The usage text (several lines, ending with a newline).
const char* RunUsage();
