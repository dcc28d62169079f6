// What the window procedure's keys, timers, commands and start-up set in motion in
// the layers below: one table, filled with those layers' functions when the
// program's hooks are installed. Tests put counting entries in front of them.
#pragma once
#include <cstdint>

#include "platform/window.h"

struct DispatchTargets {
  void (*TogglePause)() = nullptr;
  void (*SeekStep)(bool right, int n) = nullptr;
  void (*ShuffleAwareNext)() = nullptr;
  void (*PreviousTrack)() = nullptr;
  void (*ApplyPendingSeek)() = nullptr;
  void (*OnPlayerCommand)(uint32_t id, plat::LPARAM lParam) = nullptr;
  void (*ResumeLastTrack)() = nullptr;
  bool (*GetPlayerControls)() = nullptr;
};
DispatchTargets& Dispatch();
// The table of the program's own functions.
DispatchTargets ProgramDispatchTargets();
