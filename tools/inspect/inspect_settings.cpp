// orvane-inspect settings: loads the settings exactly as start-up does (first-run
// notices and the defaults written back included) and prints the Settings record.
#include <cstdlib>
#include <cstdio>

#include "app/core/settings.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "playback/playback_state.h"
#include "tools/inspect/inspect.h"

namespace {

int RunSettings(const InspectArgs& args) {
  // Opened here also when --config-dir was given, so that a folder that cannot be
  // used is reported instead of loading into a registry that is stored nowhere.
  std::string dir = args.Has("config-dir") ? args.Get("config-dir") : plat::SystemGetFolders().configDir;
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) dir = std::string(xdg) + "/orvane";
    else if (home && *home) dir = std::string(home) + "/.config/orvane";
  }
  if (dir.empty() || !plat::RegistryOpen(dir)) {
    JsonLine().Add("error", "cannot open the config folder").Print();
    return 1;
  }
  ResetSettings();
  ResetPlaybackState();
  LoadSettings();
  const Settings& s = AppSettings();
  JsonLine line;
  line.Add("DebugOn", s.DebugOn)
      .Add("LastFolder", std::u16string(s.LastFolder))
      .Add("LastMusic", std::u16string(s.LastMusic))
      .Add("MusicVolume", static_cast<int64_t>(s.MusicVolume))
      .Add("OffLCD", s.OffLCD)
      .Add("ACOffLCD", s.ACOffLCD)
      .Add("RepeatAlbum", s.RepeatAlbum)
      .Add("PlayShuffle", s.PlayShuffle)
      .Add("AlwaysLoadEmbedAlbumPic", s.AlwaysLoadEmbedAlbumPic)
      .Add("SaveLastMusic", s.SaveLastMusic)
      .Add("LastPaused", s.LastPaused)
      .Add("LastDuration", static_cast<int64_t>(Playback().SeekTarget))
      .Add("SafeMode", s.SafeMode)
      .Add("ResumeAfterCall", s.ResumeAfterCall)
      .Add("FullScreenAlbum", s.FullScreenAlbum)
      .Add("FastAlbumPic", s.FastAlbumPic)
      .Add("NoSoftKey", s.NoSoftKey)
      .Add("AlbumLayout", s.AlbumLayout)
      .Add("ShakeAction", s.ShakeAction)
      .Add("TimeFormat", std::u16string(s.TimeFormat));
  line.Print();
  plat::RegistryClose();
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("settings", "", "[--config-dir DIR] [--device-root DIR]", RunSettings);
