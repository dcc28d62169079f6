// Drawing the album flow: covers placed and projected, the neighbours, the still
// frame, the buttons and the captions.
#include <algorithm>

#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/album_table.h"
#include "playback/playback_state.h"
#include "views/album_flow.h"
#include "views/flip_transition.h"
#include "views/flow_panel.h"
#include "views/flow_parts.h"
#include "views/flow_state.h"
#include "views/view_state.h"

namespace {

FlowPlacement PlacementNow() {
  ProgramScreen& s = Screen();
  return {&s.display, &FlowEntry(0).cover, s.layout.ScreenWidth, s.layout.FlowSlotWidth, s.layout.FlowBaseline,
          AlbumFlow().FlowMinY};
}

// Renders a caption of the centre album: TextHeight, weight 400, white, one line.
void RenderCaption(Surface& surface, const char16_t* text) {
  ProgramScreen& s = Screen();
  RenderText(surface, s.display, s.layout.TextHeight, 400, WhiteTextColour, text, TextSingleLine, 0, 0, 0,
             BlackBackgroundColour);
}

}  // namespace

// Until an album is loaded its own cover is not used and entry 0's default cover stands in. The
// result refers into the album table, so it must not be kept across a rebuild of the table.
const Surface& FlowCoverOf(AlbumEntry& entry) {
  return entry.state.load() != AlbumNotLoaded ? entry.cover : FlowEntry(0).cover;
}

// Index 0 is the default cover and is never placed. The upper bound is not checked here, so
// callers must pass an index within the table.
void PlaceFlowAlbum(int32_t index, int32_t steps, int32_t side) {
  if (index <= 0 || !FlowTable()) return;
  AlbumEntry& e = FlowEntry(index);
  // The images are passed by pointer, but position and steps are copies, which is why they are
  // written back to the entry after PlaceFlowCover.
  FlowCover cover{&e.cover, e.state.load(), &e.projected, e.x, e.y, e.turnSteps};
  PlaceFlowCover(cover, steps, side, PlacementNow());
  e.x = cover.x;
  e.y = cover.y;
  e.turnSteps = static_cast<uint8_t>(cover.steps);
}

// Projects the cover onto its own rectangle with the reflection below. The zero turnSteps matters
// later: DrawFlowFrame reads it to choose a plain copy over a keyed one.
void ProjectFlowFlat(AlbumEntry& entry) {
  entry.turnSteps = 0;
  if (&entry == &FlowEntry(0)) return;  // entry 0's projection stays empty
  const Surface& cover = FlowCoverOf(entry);
  const int32_t w = cover.width, h = cover.height;
  if (!SurfaceProject(entry.projected, Screen().display, cover, 0, 0, w, 0, 0, h, w, h, FlowFillFlat, true))
    SurfaceReset(entry.projected, false);
}

// Takes over covers that the cover-cache thread has loaded. Only entries in
// AlbumLoadedInBackground are handled, and each then moves to AlbumLoadedOnWindow, so the costly
// projection is not repeated on every frame.
void ProjectFlowNeighbours() {
  if (!FlowTable()) return;
  const AlbumFlowState& f = AlbumFlow();
  const int32_t half = Screen().layout.FlowSlotWidth >> 1;
  const struct {
    int32_t index, side, shift;
  } order[] = {{f.FlowNeighbours[FlowNext], FlowRightSide, 0},
               {f.FlowNeighbours[FlowPrev], FlowLeftSide, 0},
               {f.FlowNeighbours[FlowPrev2], FlowLeftSide, -half},
               {f.FlowNeighbours[FlowNext2], FlowRightSide, half}};
  for (const auto& n : order) {
    if (n.index <= 0) continue;
    AlbumEntry& e = FlowEntry(n.index);
    if (e.state.load() != AlbumLoadedInBackground) continue;
    PlaceFlowAlbum(n.index, FlowFullTurn, n.side);
    // The shift must come after PlaceFlowAlbum, which overwrites e.x. With a slot width of 120 the
    // second neighbours move 60 further out, the left one by -60 and the right one by +60.
    e.x += n.shift;
    e.state.store(AlbumLoadedOnWindow);
  }
}

void DrawFlowAlbum(int32_t index, int32_t mode) {
  if (index <= 0 || !FlowTable()) return;
  const AlbumEntry& e = FlowEntry(index);
  BlitSurface(e.projected, Screen().display, e.x, e.y, mode, 32);
}

void DrawFlowNeighbours() {
  if (!FlowTable()) return;
  // Runs before the drawing so that a cover loaded since the last frame already appears in this
  // one.
  ProjectFlowNeighbours();
  const AlbumFlowState& f = AlbumFlow();
  // Drawn from the outside in, so the nearer albums cover the inner parts of the second ones.
  for (FlowNeighbourSlot slot : {FlowPrev2, FlowNext2, FlowPrev, FlowNext})
    DrawFlowAlbum(f.FlowNeighbours[slot], OpKeyed);
}

void DrawFlowFrame() {
  if (!FlowTable()) return;
  DrawFlowNeighbours();
  if (Views().FlowPanelShown) {
    DrawFlowPanel();
    return;
  }
  const int32_t centre = Views().FlowCentre;
  // In an empty library the centre index is 1 while AlbumCount() is 0, so no cover is drawn,
  // though the captions are. A turned cover leaves parts of its rectangle unfilled and needs the
  // keyed blit; a flat one fills it.
  if (centre <= AlbumCount()) DrawFlowAlbum(centre, FlowCentreEntry().turnSteps != 0 ? OpKeyed : OpCopy);
  DrawFlowTexts();
}

void DrawFlowButtons() {
  const SkinState& skin = Skin();
  const ProgramScreen& s = Screen();
  const LayoutMetrics& m = s.layout;
  const ViewState& v = Views();
  const int32_t alpha = StatusBar().StatusBarFade;
  // The button shows what a press will do: the play image while paused, the pause image while
  // playing.
  const Surface& play = Playback().PlaybackPaused ? skin.FlowPlayImage : skin.FlowPauseImage;
  BlitSurface(play, s.display, m.FlowPlayButtonX, m.FlowButtonsY, OpCopy, alpha);
  if (v.FlowPlayPressed)
    BlitSurface(skin.FlowPressedImage, s.display, m.FlowPlayButtonX, m.FlowButtonsY, OpCopy, alpha);
  BlitSurface(skin.FlowInfoImage, s.display, m.FlowInfoButtonX, m.FlowButtonsY, OpCopy, alpha);
  if (v.FlowInfoPressed)
    BlitSurface(skin.FlowPressedImage, s.display, m.FlowInfoButtonX, m.FlowButtonsY, OpCopy, alpha);
}

void RenderFlowTexts() {
  if (!FlowTable()) return;
  SkinState& skin = Skin();
  LayoutMetrics& m = Screen().layout;
  AlbumEntry& centre = FlowCentreEntry();
  if (centre.state.load() != AlbumNotLoaded) {
    RenderCaption(skin.FlowTitleText, centre.album.c_str());
    RenderCaption(skin.FlowArtistText, centre.artist.c_str());
  } else {
    // An album that isn't loaded has no names to show yet, so its folder path serves as the title,
    // and the artist surface is reset so that the previous album's artist doesn't remain.
    RenderCaption(skin.FlowTitleText, centre.path.str().c_str());
    SurfaceReset(skin.FlowArtistText, false);
  }
  // Centred only after rendering, as the widths have just changed. On a 320 wide screen a 100 wide
  // text starts at 110, and a 400 wide one at -40, cut equally on both sides.
  m.FlowTitleTextX = (m.ScreenWidth - skin.FlowTitleText.width) >> 1;
  m.FlowArtistTextX = (m.ScreenWidth - skin.FlowArtistText.width) >> 1;
}

void DrawFlowTexts() {
  const SkinState& skin = Skin();
  const ProgramScreen& s = Screen();
  const LayoutMetrics& m = s.layout;
  const AlbumFlowState& f = AlbumFlow();
  const int32_t b = skin.HeaderBarColumn.height;
  const int32_t alpha = StatusBar().StatusBarFade;
  struct Line {
    const Surface* text;
    int32_t x;
  };
  Line lines[3];
  int count = 0;
  lines[count++] = {&skin.FlowArtistText, m.FlowArtistTextX};
  // The playing album's caption has the playing track's title between artist and album.
  if (f.PlayingFlowPosition == f.FlowPosition) lines[count++] = {&skin.TitleLineText, m.TitleLineTextX};
  lines[count++] = {&skin.FlowTitleText, m.FlowTitleTextX};
  int32_t heights = 0;
  for (int i = 0; i < count; ++i) heights += lines[i].text->height;
  // Centres the lines in the bottom band, 4 pixels lower. With a screen height of 480, a band of
  // 80 and 60 of text, y is 10 + 480 - 80 + 4 = 414. Text taller than the band gets no negative
  // offset and starts at 404.
  int32_t y = (std::max(0, b - heights) >> 1) + m.ScreenHeight - b + 4;
  for (int i = 0; i < count; ++i) {
    BlitSurface(*lines[i].text, s.display, lines[i].x, y, OpKeyed, alpha);
    y += lines[i].text->height;
  }
}

void BeginFlowFrame() {
  Display& d = Screen().display;
  BeginDraw(d);
  ClearBackBuffer(d, 0);
}

// Closes the frame opened by BeginFlowFrame. Status bar, buttons and captions are drawn last so
// that they lie over the covers, and PresentPaced may sleep here to hold the 25 ms pace.
void EndFlowFrame() {
  Display& d = Screen().display;
  DrawStatusBar();
  DrawFlowButtons();
  DrawFlowTexts();
  EndDraw(d);
  PresentPaced(d);
}
