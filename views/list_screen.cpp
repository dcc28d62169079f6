// Drawing the list screens from the row cache: rows, header bar, title, credits.
#include "views/list_screen.h"

#include <algorithm>

#include "device/status_bar.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_rows.h"
#include "views/view_state.h"

namespace {

constexpr int32_t RowsTop = 96;        // y of the first row at offset 0
constexpr int32_t RowsClipTop = 64;    // a row whose text top is not below this is hidden
constexpr int32_t RowTextX = 12;

}  // namespace

ListScreenState& ListScreen() {
  static ListScreenState state;
  return state;
}
void ResetListScreenState() { ListScreen() = {}; }

void DrawTrackListRows(int32_t a) {
  TextState& t = TextRendering();
  RowTextCache& c = t.rowCache;
  const ProgramScreen& screen = Screen();
  const SkinState& skin = Skin();
  const Display& display = screen.display;
  if (!display.backBuffer) return;
  // A cache that was never filled is filled for the top first, so the ring is never
  // read at slot -1 (the list pulled down before its first drawing).
  if (c.firstSlot < 0 && c.slotCount > 0) FillRowTextCache(0);

  const int32_t count = c.rows.count;
  const int32_t rest = ListRowHeight * (count - c.slotCount);
  if (rest < -a) {
    a += rest;
    if (c.firstIndex < count - c.slotCount) FillRowTextCache(rest);
  } else if (a <= 0) {
    FillRowTextCache(-a);
    a = a % ListRowHeight;
  }
  if (c.firstSlot >= 0) {
    int32_t y = a + RowsTop;
    for (int32_t k = 0; k < c.slotCount; ++k) {
      const int32_t slot = (c.firstSlot + k) % c.slotCount;
      const Surface& text = c.ring[size_t(slot)];
      const int32_t ty = y + (ListRowHeight - text.height) / 2;
      // Only the part the row's text reaches: the rest of the row is the key.
      const TextInk ink = RowCacheInk(slot);
      if (ty > RowsClipTop && ink.right > 0 && ink.bottom > ink.top)
        BlitSurface(text, display, RowTextX, ty + ink.top, ink.right, ink.bottom - ink.top, 0, ink.top, OpKeyed, 32);
      y += ListRowHeight;
    }
  }
  const int32_t screenWidth = screen.layout.ScreenWidth;
  BlitColumn(skin.HeaderBarColumn, display, 0, StatusBarHeight, screenWidth, ListHeaderBandHeight, OpCopy, 32);
  const Surface& title = skin.ListTitleText;
  // Centred on the band's line at y 62, but never above or below the band.
  const int32_t top = std::clamp((28 - title.height) / 2 + 48, StatusBarHeight,
                                 std::max(StatusBarHeight, StatusBarHeight + ListHeaderBandHeight - title.height));
  BlitSurface(title, display, (screenWidth - title.width) / 2, top, OpKeyed, 32);
}

void DrawListScreen() {
  ListScreenState& in = ListScreen();
  const ProgramScreen& screen = Screen();
  const SkinState& skin = Skin();
  const Display& display = screen.display;
  if (!display.backBuffer) return;
  const int32_t screenWidth = screen.layout.ScreenWidth, screenHeight = screen.layout.ScreenHeight;
  if (Views().ViewMode == FolderView) {
    BlitSurface(skin.ListPanel, display, 0, in.ListScroll - screenHeight / 2, OpCopy, 32);
  } else {
    DrawTrackListRows(in.ListScroll);
    in.SavedTrackListScroll = in.ListScroll;
  }
  DrawListScrollIndicator();
  DrawStatusBar();
  DrawListMenu(0);
  // The credits line stands still for 30 frames, then slides out to the left once.
  if (in.creditsX > -screenWidth) {
    BlitSurface(skin.CreditsText, display, static_cast<int32_t>(std::min(in.creditsX, 0.0)), screen.layout.CreditsY,
                OpKeyed, in.MenuFade);
    in.creditsX -= 1.0;
  }
}

void DrawListHighlights() {
  const ListScreenState& in = ListScreen();
  if (!in.FolderHighlightBox.on && !in.RowHighlightBox.on) return;
  ProgramScreen& screen = Screen();
  Display& display = screen.display;
  static Brush black{BrushKind, 0};  // black is 0 in both native formats
  Brush* previous = SelectBrush(display, &black);
  for (const HighlightBox* box : {&in.FolderHighlightBox, &in.RowHighlightBox}) {
    if (!box->on) continue;
    const Rect& r = box->rect;
    FillRect(display, r.left, r.top, r.right, r.bottom, RowHighlightAlpha, screen.DrawAngle);
  }
  if (previous) SelectBrush(display, previous);
}
