// orvane-inspect settings: loads the settings exactly as start-up does (first-run
// notices and the defaults written back included) and prints the Settings record.
#include <cstdlib>
#include <cstdio>

#include "core/settings.h"
#include "platform/registry.h"
#include "platform/system.h"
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
    return InspectError("cannot open the config folder");
  }
  ResetSettings();
  LoadSettings();
  const Settings& s = AppSettings();
  JsonLine line;
  for (int i = 0; i < kSettingRowCount; ++i) {
    const SettingRow& row = kSettingRows[i];
    std::string name;
    for (const char16_t* c = row.name; *c; ++c) name += static_cast<char>(*c);
    if (row.kind == SettingKind::Text) line.Add(name.c_str(), std::u16string(s.*row.textField));
    else line.Add(name.c_str(), SettingNumber(s, row));
  }
  line.Add("TimeFormat", std::u16string(s.TimeFormat));
  line.Print();
  plat::RegistryClose();
  return 0;
}

}  // namespace

ORVANE_INSPECT_COMMAND("settings", "", "[--config-dir DIR] [--device-root DIR]", RunSettings);
