// The headless front end's input script, one command a line, '#' comments:
//   wait MS · down X Y · move X Y · up X Y · tap X Y · drag X1 Y1 X2 Y2 MS ·
//   key VK · keydown VK · keyup VK · post MSG WPARAM LPARAM · shot FILE.png · quit
// Numbers are decimal or 0x-hex; coordinates are physical screen pixels. The
// script is outside input: a malformed line is reported and skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace plat {

enum class ScriptOp : uint8_t { Wait, Down, Move, Up, Tap, Drag, Key, KeyDown, KeyUp, Post, Shot, Quit };

struct ScriptCommand {
  ScriptOp op = ScriptOp::Wait;
  int line = 0;
  int64_t a[5] = {0, 0, 0, 0, 0};
  std::string file;  // shot
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;  // "line N: reason"
};
ScriptParse ParseScript(std::string_view text);

// A tap holds the finger down this long; a drag moves in steps of this period.
constexpr uint32_t kScriptTapMs = 50;
constexpr uint32_t kScriptMoveStepMs = 16;

// Loads the script (reporting malformed lines on standard error) and installs
// the input pump that plays it, starting at the first pump call. Input and
// posts go to the window the target function names (default: the foreground
// window); "quit" posts WM_CLOSE to it (or the quit message when there is none).
// A script without "quit" quits at its end (after its last wait).
bool ScriptLoadFile(const std::string& path);
void ScriptLoadText(std::string_view text);
void ScriptSetTarget(HWND (*target)());
uint32_t ScriptPump(uint32_t nowTicks);
bool ScriptFinished();
void ScriptReset();

}  // namespace plat
