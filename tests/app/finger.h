// A finger for the scenario tests: touch-down, moves and touch-up posted to the
// main window at chosen virtual times, the animation tick run by hand, and the
// start of a program with the default skin on a generated music library.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "platform/window.h"
#include "tests/app/harness.h"

namespace finger {

inline std::string BuildDir() {
  const char* env = std::getenv("ORVANE_BUILD_DIR");
  return env && *env ? env : ORVANE_DEFAULT_BUILD_DIR;
}

// The default skin the build renders, copied into the program folder.
inline void CopyDefaultSkin() {
  namespace fs = std::filesystem;
  fs::create_directories(harness::ProgramDir() + "/gfx");
  for (const auto& entry : fs::directory_iterator(BuildDir() + "/gfx")) {
    if (entry.path().extension() == ".png")
      fs::copy_file(entry.path(), harness::ProgramDir() + "/gfx/" + entry.path().filename().string(),
                    fs::copy_options::overwrite_existing);
  }
}

// Empty music files "<folder>\NN track.mp3" (the scan reads names only).
inline void Tracks(const std::u16string& folder, int count) {
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(100 + i).substr(1) + " track.mp3";
    harness::MakeDeviceFile(folder + u"\\" + std::u16string(name.begin(), name.end()), "");
  }
}

// Starts the program with the default skin, LastFolder = root and the library
// made by build (in the device root, before the start); runs the first frames.
inline bool StartOn(const std::u16string& root, const std::function<void()>& build) {
  harness::Options o;
  o.prepare = [root, build] {
    CopyDefaultSkin();
    if (build) build();
    harness::WriteSettingString(u"LastFolder", root.c_str());
  };
  if (!harness::Start(o)) return false;
  harness::RunFor(300);
  return true;
}

inline void Post(uint32_t message, int x, int y) {
  harness::Post(message, message == plat::WM_LBUTTONUP ? 0 : 1, plat::MakeLParam(x, y));
  harness::RunFor(0);
}
inline void Down(int x, int y) { Post(plat::WM_LBUTTONDOWN, x, y); }
// Waits ms of virtual time, then moves or lifts the finger.
inline void Move(int x, int y, uint32_t afterMs) {
  harness::RunFor(afterMs);
  Post(plat::WM_MOUSEMOVE, x, y);
}
inline void Up(int x, int y, uint32_t afterMs) {
  harness::RunFor(afterMs);
  Post(plat::WM_LBUTTONUP, x, y);
}
inline void Tap(int x, int y, uint32_t holdMs = 50) {
  Down(x, y);
  Up(x, y, holdMs);
}

// The animation timer stopped, so that each Tick is exactly one frame and one
// glide step; the finger's times still move with the virtual clock.
inline void StopTicks() { plat::KillTimer(harness::MainWindow(), AnimationTimer); }
inline void Tick() {
  harness::Post(plat::WM_TIMER, AnimationTimer, 0);
  harness::RunFor(0);
}

}  // namespace finger
