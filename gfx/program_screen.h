// The program's one Display with its layout metrics and angles: the screen the
// views draw on. Start-up opens it; shutdown fades it out and closes it.
#pragma once
#include <cstdint>

#include "gfx/display.h"
#include "gfx/layout.h"

struct ProgramScreen {
  Display display;
  LayoutMetrics layout;
  uint8_t OutputPath = OutputRaw;
  int32_t SystemOrientation = 0;  // the system's display orientation as last asked
  int32_t DrawAngle = Orientation0;  // an Orientation code: 0, 1 (90 degrees), 2 (180), 4 (270)
  bool displayOpen = false;
};

ProgramScreen& Screen();
void ResetProgramScreen();  // closes an open display first
