// Entering and leaving the album flow with the zoom-turn, and the preparation of
// the four neighbours on the first two FlowPrepareTimer ticks.
#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/window_timers.h"
#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/program_skin.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/album_table.h"
#include "library/cover_cache.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "views/album_flow.h"
#include "views/flow_parts.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {

constexpr uint32_t FlowPreparePeriodMs = 51;
constexpr uint32_t ZoomFrameMs = 10;
constexpr int32_t ZoomFrames = 6;
constexpr int32_t ZoomAngleStep = 15;

plat::HWND Window() { return Screen().display.window; }

// The drawing angle, the display's orientation, the layout and the desktop
// window all turn to angle.
void TurnScreen(int32_t angle) {
  ProgramScreen& s = Screen();
  s.DrawAngle = angle;
  SetOrientation(s.display, angle);
  Relayout();
  plat::PhoneTurned(angle);
}

// The neighbour loads: an album not loaded yet is loaded on the window thread,
// then placed turned on its side (the second neighbours half a slot further out).
void LoadNeighbour(int32_t index, const char16_t* line, int32_t side, int32_t shift) {
  if (index <= 0 || !FlowTable()) return;
  AlbumEntry& e = FlowEntry(index);
  if (e.state.load() == AlbumNotLoaded) {
    LogDebug(line, e.path.str().c_str());
    LoadAlbumEntry(e);
  }
  PlaceFlowAlbum(index, FlowFullTurn, side);
  e.x += shift;
}

}  // namespace

void ZoomTurn(const Surface& cover, int32_t fromSize, int32_t toSize, int direction) {
  ProgramScreen& s = Screen();
  SkinState& skin = Skin();
  Display& display = s.display;
  int32_t w = cover.width, h = cover.height;
  // A size of 0 (no album-flow covers on a small screen) gives no growth.
  const double r = fromSize > 0 ? static_cast<double>(toSize) / fromSize : 1.0;
  const int32_t dw = static_cast<int32_t>(std::trunc(w * (r - 1) * 0.2));
  const int32_t dh = static_cast<int32_t>(std::trunc(h * (r - 1) * 0.2));
  SurfaceHandle scaled;
  for (int32_t frame = 1; frame <= ZoomFrames; ++frame) {
    const int32_t angle = direction == ZoomIncreasing ? ZoomAngleStep * frame : 360 - ZoomAngleStep * frame;
    Surface& turned = skin.FlowZoomSurface;
    const bool made = w > 0 && h > 0 && SurfaceHasPixels(cover) && SurfaceScale(scaled, cover, w, h, false) &&
                      SurfaceRotate(turned, scaled, angle, 0);
    BeginDraw(display);
    ClearBackBuffer(display, 0);
    if (made) {
      BlitSurface(turned, display, (s.layout.ScreenWidth - turned.width) >> 1,
                  (s.layout.ScreenHeight - turned.height) >> 1, OpCopy, 32);
    }
    DrawStatusBar();
    DrawHeaderPanel(0);
    EndDraw(display);
    Present(display);
    plat::Sleep(ZoomFrameMs);
    w += dw;
    h += dh;
  }
}

void EnterAlbumFlow(int angle) {
  ProgramScreen& s = Screen();
  SkinState& skin = Skin();
  ViewState& v = Views();
  KineticState& k = Kinetic();
  AlbumFlowState& f = AlbumFlow();
  plat::KillTimer(Window(), AnimationTimer);
  StatusBar().StatusBarShown = 0;
  k.dragging = 0;
  v.HeaderPanelShown = false;
  v.FlowPanelShown = false;
  // The table is asked for with the play queue and built here, when first needed;
  // a flow opened before any queue shows the music folders all the same.
  if (!FlowTable()) BuildAlbumFlow();
  f.turnedCentre = FlowNone;

  FindPlayingAlbum();
  SetFlowCentre(f.FlowPosition + 1);
  // A position kept from a longer table stays the centre's own in this one.
  f.FlowPosition = v.FlowCentre - 1;
  const bool hasAlbum = v.FlowCentre <= AlbumCount();
  AlbumEntry& centre = FlowCentreEntry();
  if (hasAlbum && centre.state.load() == AlbumNotLoaded) LoadAlbumEntry(centre);

  f.PlayingFlowPosition = f.FlowPosition;
  f.FlowPanelAlbum = -1;
  if (hasAlbum) ProjectFlowFlat(centre);

  const int32_t turn = IsLandscapeAngle(angle) ? angle : Orientation0;
  if (turn != Orientation0) {
    ZoomTurn(NowPlayingCover(skin), s.layout.CoverSize, s.layout.FlowCoverSize,
             turn == Orientation270 ? ZoomIncreasing : ZoomDecreasing);
  }
  TurnScreen(turn);
  StatusBar().StatusBarShown = 1;

  const LayoutMetrics& m = s.layout;
  const Surface& cover = FlowCoverOf(centre);
  centre.x = (m.ScreenWidth - cover.width) >> 1;
  // The centre cover stands on the bottom band, never above the status bar's bottom.
  centre.y = std::max(m.ScreenHeight - skin.HeaderBarColumn.height - cover.height, StatusBarHeight);
  f.FlowMinY = centre.y;

  plat::SetTimer(Window(), AnimationTimer, AnimationPeriodMs);
  plat::SetTimer(Window(), FlowPrepareTimer, FlowPreparePeriodMs);
  f.FlowPrepareCount = 0;

  RenderText(skin.FlowTitleText, s.display, m.TextHeight, 400, WhiteTextColour, centre.album.c_str(), TextSingleLine, 0, 0,
             0, BlackBackgroundColour);
  RenderText(skin.FlowArtistText, s.display, m.TextHeight, 400, WhiteTextColour, centre.artist.c_str(), TextSingleLine, 0,
             0, 0, BlackBackgroundColour);
  s.layout.FlowTitleTextX = (m.ScreenWidth - skin.FlowTitleText.width) >> 1;
  s.layout.FlowArtistTextX = (m.ScreenWidth - skin.FlowArtistText.width) >> 1;

  k.distanceX = k.distanceY = 0;
  k.timeX = k.timeY = 0;
  k.flowTurn = FlowNone;
  k.dragging = 0;
  v.ViewMode = AlbumFlowView;
}

void LeaveAlbumFlow() {
  FlowStepToEnd();
  ProgramScreen& s = Screen();
  ViewState& v = Views();
  KineticState& k = Kinetic();
  const AlbumFlowState& f = AlbumFlow();
  plat::KillTimer(Window(), AnimationTimer);
  StatusBar().StatusBarShown = 0;
  if (FlowTable() && IsLandscapeAngle(s.DrawAngle)) {
    ZoomTurn(FlowCoverOf(FlowCentreEntry()), s.layout.FlowCoverSize, s.layout.CoverSize,
             s.DrawAngle == Orientation90 ? ZoomIncreasing : ZoomDecreasing);
  }
  TurnScreen(Orientation0);
  k.distanceY = 0;
  StatusBar().StatusBarShown = 1;
  v.HeaderPanelShown = true;
  v.ViewMode = NowPlayingView;
  k.timeY = 0;
  k.distanceX = 0;
  k.flowTurn = FlowNone;
  k.timeX = 0;
  k.dragging = 0;
  // Browsed away from the playing album: the screen fades before the now-playing view returns.
  if (f.PlayingFlowPosition != f.FlowPosition) FadeOut(s.display, 4);
  CoverCache().CoverCacheAbort.store(1);
  plat::SetTimer(Window(), AnimationTimer, AnimationPeriodMs);
}

void LoadPrevAF() { LoadNeighbour(AlbumFlow().FlowNeighbours[FlowPrev], u"LoadPrevAF %s", FlowLeftSide, 0); }
void LoadNextAF() { LoadNeighbour(AlbumFlow().FlowNeighbours[FlowNext], u"LoadNextAF %s", FlowRightSide, 0); }
void LoadPPAF() {
  const int32_t shift = -(Screen().layout.FlowSlotWidth >> 1);
  LoadNeighbour(AlbumFlow().FlowNeighbours[FlowPrev2], u"LoadPPAF %s", FlowLeftSide, shift);
}
void LoadNNAF() {
  const int32_t shift = Screen().layout.FlowSlotWidth >> 1;
  LoadNeighbour(AlbumFlow().FlowNeighbours[FlowNext2], u"LoadNNAF %s", FlowRightSide, shift);
}

void FlowPrepareFirstStep() {
  LoadPrevAF();
  LoadNextAF();
}

void FlowPrepareSecondStep() {
  LoadPPAF();
  LoadNNAF();
}
