#include "views/track_panel_seams.h"

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"

void TrackPanelInvalidate() {}
void TrackPanelSetScroll(int, int, int, int) {}

void TrackCountTextRender(const char16_t* text) {
  ProgramScreen& screen = Screen();
  Surface& surface = Skin().TrackCountText;
  RenderText(surface, screen.display, screen.layout.TextHeight, 400, WhiteTextColour, text, TextSingleLine, 0, 0, 0,
             BlackBackgroundColour);
  // Centred; its y (2 x the header band's height + 30 - its height) follows from
  // the Surfaces wherever it is drawn.
  screen.layout.TrackCountTextX = (screen.layout.ScreenWidth - surface.width) / 2;
}

void TrackPanelRefreshIfShown() {}
