/*
 * Derives the panel's screen position and its rows' hit areas from the current scroll offset.
 */
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "views/flow_panel.h"
#include "views/view_state.h"

namespace {
// Has to equal HeaderRows in flow_panel.cpp, or the hit areas shift against the drawn rows.
constexpr int32_t HeaderRows = 2;
constexpr int32_t RowsGap = 20;  // the rows' hit areas start 20 pixels below the header's two rows

int32_t RowsTop() { return Views().FlowPanelOffset + HeaderRows * RowHeightOf(Screen().layout) + RowsGap; }
}  // namespace

int32_t FlowPanelX() { return (Screen().layout.ScreenWidth - Skin().FlowInfoPanel.width) / 2; }

int32_t FlowPanelTop() { return Views().FlowPanelOffset + StatusBarHeight; }

// With rows 50 high, 120 pixels below RowsTop is row 2.
int32_t FlowPanelRowAt(int32_t y) { return (y - RowsTop()) / RowHeightOf(Screen().layout); }

Rect FlowPanelRowRect(int32_t row) {
  const int32_t r = RowHeightOf(Screen().layout);
  return RectSized(FlowPanelX(), RowsTop() + row * r, Skin().FlowInfoPanel.width, r);
}
