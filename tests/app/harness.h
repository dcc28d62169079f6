// The scenario harness: the whole program in-process on the headless front end
// with the virtual clock. Each Start begins from a fresh program in fresh
// folders (config, program folder, device root); Stop closes it like a user
// would and resets every subsystem.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/window.h"

namespace harness {

struct Options {
  int width = 480;
  int height = 640;
  int orientation = 0;
  // Runs after the registry is open, before the program starts: preset values here.
  std::function<void()> prepare;
  std::string commandLine;
};

// The calls of the dispatch into other subsystems that the tests count (counting
// entries of the dispatch table, in front of the program's own functions).
struct Calls {
  int togglePause = 0;
  int shuffleAwareNext = 0;
  int previousTrack = 0;
  int applyPendingSeek = 0;
  int resumeLastTrack = 0;
  // Set before Start: the player's controls cannot be obtained.
  bool failPlayerControls = false;
  std::vector<std::pair<bool, int>> seekSteps;
  std::vector<uint32_t> commands;
};
Calls& Counted();

// Starts the program: true when the main window exists and the loop may run.
bool Start(const Options& options = Options{});
// The exit code AppStart gave when Start returned false.
int StartExitCode();
// Closes the main window, runs until the quit message, closes the log, resets.
void Stop();
// The whole entry point with an input script, as the orvane executable runs it:
// returns its exit code. The program's state is left as the process would end
// with it; the next Start or Stop resets it.
int RunEntryPoint(const Options& options, const std::string& script);
// True once the program's message loop saw the quit message.
bool Quit();

plat::HWND MainWindow();
// Runs the message loop for ms of virtual time (0: until nothing is due now).
void RunFor(uint32_t ms);
void Post(uint32_t message, plat::WPARAM w = 0, plat::LPARAM l = 0);
void Tap(int x, int y);
void Drag(int x1, int y1, int x2, int y2, uint32_t ms);
void KeyDown(uint32_t vk);
void KeyUp(uint32_t vk);
void Key(uint32_t vk);

// Folders of the current run.
const std::string& Root();        // host folder of the device root "\"
const std::string& ConfigDir();
const std::string& ProgramDir();  // host folder of the program (orvane.log)
// Creates a host folder (and parents) under the device root; device path "\a\b".
void MakeDeviceFolder(const std::u16string& devicePath);
void MakeDeviceFile(const std::u16string& devicePath, const std::string& bytes);

// Settings presets (for prepare) and registry reads.
void WriteSettingDword(const char16_t* name, uint32_t value);
void WriteSettingString(const char16_t* name, const char16_t* value);
bool ReadDword(plat::HKEY root, const char16_t* key, const char16_t* name, uint32_t* value, uint32_t* size = nullptr);
bool ReadString(plat::HKEY root, const char16_t* key, const char16_t* name, std::u16string* value);

// The message texts of orvane.log, in order.
std::vector<std::string> LogMessages();
// Pixels of the presented frame.
uint16_t Pixel(int x, int y);
// Frames the front end presented (a frame equal to the last one is not presented).
int PresentCount();
// Frames the program finished drawing, presented or not: the animation ticks and fade passes.
int FrameCount();

}  // namespace harness
