// The frame drawn at every animation tick.
#include "app/main_window.h"
#include "app/touch.h"
#include "app/view_table.h"
#include "gfx/program_screen.h"
#include "views/album_flow.h"

void DrawCurrentView(ViewDrawing drawing) {
  if (const ViewEntry* view = CurrentView()) view->draw(drawing);
}

void RedrawFrame() {
  // The album flow draws its own turning frames.
  if (FlowTurnDirection() != 0 || FlowStepUnderWay()) return;
  Display& display = Screen().display;
  BeginDraw(display);
  DrawCurrentView(ViewDrawing::AnimationFrame);
  EndDraw(display);
  Present(display);
}
