/*
 * Creates the one screen on first use and resets it in place, so references handed out earlier
 * stay valid.
 */
#include "gfx/program_screen.h"

namespace {
ProgramScreen* g_screen = nullptr;
}

ProgramScreen& Screen() {
  if (!g_screen) {
    g_screen = new ProgramScreen;
    DisplayInit(g_screen->display);
    LayoutMetricsInit(g_screen->layout);
  }
  return *g_screen;
}

void ResetProgramScreen() {
  ProgramScreen& s = Screen();
  if (s.displayOpen) DisplayClose(s.display);
  DisplayDestroy(s.display);
  // This also clears displayOpen, so a second reset does not close the display again.
  s = ProgramScreen{};
  DisplayInit(s.display);
  LayoutMetricsInit(s.layout);
}
