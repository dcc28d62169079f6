// The folders and settings of one run of the real program.
#pragma once
#include <string>
#include <vector>

#include "tests/e2e/process.h"

namespace e2e {

struct RunFolders {
  TempDir dir;
  std::string config() const { return dir.path + "/cfg"; }
  std::string program() const { return dir.path + "/prog"; }
  std::string log() const { return program() + "/orvane.log"; }
  RunFolders();
  // The platform's options of a run in these folders.
  std::vector<std::string> Args(bool headless) const;
  // Writes the settings key so that the run is not a first run: DebugOn as given,
  // LastFolder the device root.
  void PresetSettings(int debugOn) const;
  // One text setting (REG_SZ) in the settings key.
  void SetTextSetting(const char16_t* name, const std::u16string& value) const;
  // One number setting (REG_DWORD) in the settings key.
  void SetNumberSetting(const char16_t* name, uint32_t value) const;
  // The build's skin pictures as gfx/ of the program folder (a link to <build>/gfx).
  void LinkSkin() const;
  // The music folder "\Music" with track resumed at position (seconds) at the start.
  void PresetResume(const char16_t* track, uint32_t position) const;
};

// The text after "name"= in the program's settings key of a hive file, as
// written there ("dword:00000001", "\"01\""); "" when missing.
std::string HiveValue(const std::string& hive, const std::string& name);

// The lines of a program's output that start with "orvane: ".
std::vector<std::string> NoteLines(const std::string& output);

// The always-written start-up lines on this machine, with the version line of the
// player: GStreamer (a real-clock run) or the simulated player (the virtual clock).
enum class Player { GStreamer, Simulated };
std::vector<std::string> AlwaysWrittenStartLines(Player player = Player::GStreamer);

}  // namespace e2e
