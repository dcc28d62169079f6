// The info panel under the finger: the pressed row, and a tapped row playing its
// track (moving the play queue to it) or a tap beside the rows flipping back.
#include <cstdlib>

#include "core/log.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "views/flow_panel.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/play_taps.h"
#include "views/view_state.h"

namespace {

// A tapped row asks for its track; app/ plays it.
void PlayRow(int32_t row) {
  if (OnPlayTaps().albumRowTapped) OnPlayTaps().albumRowTapped(row);
}

}  // namespace

bool FlowPanelTouchDown(int32_t x, int32_t y) {
  BeginDrag(x, y, true);
  if (y < FlowPanelTop() + 2 * RowHeightOf(Screen().layout)) return true;
  const int32_t row = FlowPanelRowAt(y);
  if (row < Library().AlbumTrackCount) Kinetic().FlowPanelRowHighlight = {true, FlowPanelRowRect(row)};
  return false;
}

bool FlowPanelTap(int32_t x, int32_t y) {
  const ViewState& v = Views();
  const KineticState& k = Kinetic();
  const int32_t r = RowHeightOf(Screen().layout);
  if (k.FlowPanelRowHighlight.on) {
    if (y < FlowPanelTop()) return true;
    const int32_t row = FlowPanelRowAt(y);
    if (row >= 0 && row < Library().AlbumTrackCount) PlayRow(row);
  }
  if (v.FlowPanelShown) {
    const int32_t px = FlowPanelX(), top = FlowPanelTop();
    const Rect rows{px, top + 2 * r, Screen().layout.ScreenWidth - px, top + Skin().FlowInfoPanel.height};
    if (rows.Holds(k.downX, k.downY) || rows.Holds(x, y)) return true;
    CloseFlowPanel();
    return true;
  }
  return k.FlowPanelRowHighlight.on;
}
