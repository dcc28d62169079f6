// The program's actions as one table that every layer calls through: what the
// window procedure's keys, timers, commands and start-up set in motion, what the
// finger sets in motion beyond its view, and what one view asks of the player
// or of another view. The table holds no function until app/ fills it with the
// program's own (app/dispatch_targets.h) when it installs the hooks, so a test's
// spy put in front of an entry sees every call of that action, whoever makes it.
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
  // What the finger sets in motion beyond its view (the views' own touch
  // handlers are their entries of the view table, app/view_table.h): a tapped
  // track, the volume and seek drags, the album swipes, the carousel.
  void (*StartFromBrowseList)(int row) = nullptr;
  void (*SetVolume)(int volume) = nullptr;
  void (*UpdateTimeTexts)(int seconds) = nullptr;
  void (*PreviousAlbum)() = nullptr;
  void (*NextAlbum)() = nullptr;
  void (*ScrollFlowPanel)(int delta) = nullptr;
  void (*FlowSettle)() = nullptr;
  void (*FlowStepForward)(bool fast) = nullptr;
  void (*FlowStepBackward)(bool fast) = nullptr;
  void (*EnterAlbumFlow)(int angle) = nullptr;
  void (*LeaveAlbumFlow)() = nullptr;
};
DispatchTargets& Dispatch();
