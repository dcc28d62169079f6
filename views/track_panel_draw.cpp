// The now-playing track panel drawn from the rows of the playing track's folder.
// Only the rows near the screen are rendered (the rows on screen and a margin of
// half a screen on each side), into TrackPanel, whose first pixel row shows the
// panel's row TrackPanelFirstRow: a folder of any size takes the memory of a few
// screens, and what the panel shows is pixel for pixel the whole panel's.
#include <algorithm>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/scan.h"
#include "library/track_list_cache.h"
#include "platform/text.h"
#include "views/now_playing_regions.h"
#include "views/track_panel.h"
#include "views/view_state.h"

namespace {

// The most pixel rows of a title the panel shows.
constexpr int32_t kTitleRowsShown = 60;
// Rows drawn beyond the window on each side: a row's texts reach into its neighbours.
constexpr int32_t kOverhangRows = 2;

// Renders text into ScratchText and copies it into the panel at (x, y) with the
// background colour as the key; h > 0 keeps only the first h pixel rows.
void DrawText(Surface& panel, plat::FontHandle font, const char16_t* text, uint32_t flags, int32_t boxWidth,
              int32_t boxHeight, int32_t x, int32_t top, int32_t half, int32_t maxHeight) {
  ProgramScreen& screen = Screen();
  Surface& scratch = Skin().ScratchText;
  if (!RenderTextWithFont(scratch, screen.display, font, WhiteTextColour, text, flags, boxWidth, boxHeight, 0,
                          BlackBackgroundColour))
    return;
  const int32_t h = maxHeight > 0 ? std::min(scratch.height, maxHeight) : scratch.height;
  BlitSurfaceTo(panel, screen.display, scratch, x, top + (half - h) / 2, 0, h, 0, 0, OpKeyed, 32);
}

// The portrait's width, also while the album flow is drawn in landscape; the
// portrait of a display turned by 180 degrees (drawn at angle 2) is upright too.
int32_t PanelWidth() {
  const ProgramScreen& screen = Screen();
  return IsLandscapeAngle(screen.DrawAngle) ? screen.layout.ScreenHeight : screen.layout.ScreenWidth;
}

int32_t PanelRows() { return std::max(Library().FolderTrackCount, 0); }

// Renders the panel's rows [first, end) into TrackPanel: the background as the
// whole panel's scaled background has it there, then the texts of those rows
// and of the rows next to them, in the whole panel's order.
void RenderWindow(int32_t first, int32_t end) {
  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();
  ViewState& v = Views();
  const LayoutMetrics& m = screen.layout;
  const int32_t width = PanelWidth();
  SurfaceReset(skin.TrackPanel, false);
  SurfaceScaleRows(skin.TrackPanel, skin.PanelBackgroundImage, width, m.RowHeight * PanelRows(), first * m.RowHeight,
                   (end - first) * m.RowHeight);
  v.TrackPanelFirstRow = first;
  v.TrackPanelEndRow = end;
  const std::vector<TrackListRow>& rows = v.TrackPanelRows;
  if (rows.empty()) return;

  plat::FontHandle font = CreateUiFont(m.ListTextHeight, ListRowTextWeight);
  if (!font) return;
  const int32_t half = m.RowHeight / 2;
  const int32_t last = std::min<int32_t>(int32_t(rows.size()), end + kOverhangRows);
  for (int32_t i = std::max(0, first - kOverhangRows); i < last; ++i) {
    const TrackListRow& row = rows[size_t(i)];
    const int32_t top = 16 + (i - first) * m.RowHeight;
    char16_t text[16];
    plat::FormatText(text, 16, u"%d", row.position);
    DrawText(skin.TrackPanel, font, text, TextLinesOnly, 0, 0, 6, top, half, 0);
    DrawText(skin.TrackPanel, font, row.title, TextWordWrap, width - 136, m.ScreenHeight, 70, top, half,
             kTitleRowsShown);
    FormatTrackTime(row.seconds, text);
    if (text[0]) DrawText(skin.TrackPanel, font, text, TextLinesOnly, 0, 0, width - 62, top, half, 0);
  }
  plat::DeleteFont(font);
}

// The panel rows [first, end) that must be rendered for the pixel rows
// [fromY, toY) of the panel, with the margin around them.
void RowsAround(int64_t fromY, int64_t toY, int32_t* first, int32_t* end) {
  const LayoutMetrics& m = Screen().layout;
  const int32_t count = PanelRows();
  const int32_t margin = m.ScreenHeight / m.RowHeight / 2 + 1;
  const int64_t top = std::max<int64_t>(0, fromY / m.RowHeight - margin);
  const int64_t bottom = std::min<int64_t>(count, (toY + m.RowHeight - 1) / m.RowHeight + margin);
  *first = int32_t(std::min<int64_t>(top, count));
  *end = int32_t(std::max<int64_t>(bottom, *first));
}

}  // namespace

void RenderTrackPanel() {
  ViewState& v = Views();
  v.TrackPanelRows = FolderTrackRows(Library().FolderTrackList, PanelRows());
  const int32_t panelTop = CurrentNowPlayingRegions().panelTop;
  int32_t first = 0, end = 0;
  RowsAround(-int64_t(panelTop), -int64_t(panelTop) + Screen().layout.ScreenHeight * 9 / 8 + 1, &first, &end);
  RenderWindow(first, end);
}

void TrackPanelCover(int64_t fromY, int64_t toY) {
  const ViewState& v = Views();
  const LayoutMetrics& m = Screen().layout;
  if (m.RowHeight <= 0) return;
  fromY = std::max<int64_t>(fromY, 0);
  toY = std::min<int64_t>(toY, int64_t(PanelRows()) * m.RowHeight);
  if (toY <= fromY) return;
  if (int64_t(v.TrackPanelFirstRow) * m.RowHeight <= fromY && toY <= int64_t(v.TrackPanelEndRow) * m.RowHeight) return;
  int32_t first = 0, end = 0;
  RowsAround(fromY, toY, &first, &end);
  RenderWindow(first, end);
}

const Surface& TrackPanelForFlip(SurfaceHandle& copy, int32_t& y) {
  const ViewState& v = Views();
  const LayoutMetrics& m = Screen().layout;
  Surface& panel = Skin().TrackPanel;
  const int32_t count = PanelRows();
  const int64_t fullHeight = int64_t(count) * m.RowHeight;
  const bool whole = v.TrackPanelFirstRow == 0 && v.TrackPanelEndRow == count;
  if (fullHeight <= m.ScreenHeight || m.RowHeight <= 0) {
    if (!whole) RenderWindow(0, count);
    return panel;
  }
  if (whole) return panel;
  // The rows the flip's working copy of the whole panel holds: from -y on when y
  // is negative (which then becomes 0), at most an eighth of a screen more than
  // the screen's height.
  int64_t first = 0;
  if (y < 0) {
    first = std::min(-int64_t(y), fullHeight);
    y = 0;
  }
  const int64_t rows = std::min<int64_t>(m.ScreenHeight + m.ScreenHeight / 8, fullHeight - first);
  TrackPanelCover(first, first + rows);
  const int32_t width = std::min(m.ScreenWidth, panel.width);
  if (rows <= 0 || width <= 0) {
    SurfaceReset(copy, false);
    return copy;
  }
  SurfaceCopy(copy, panel, width, int32_t(rows), 0, int32_t(first - int64_t(v.TrackPanelFirstRow) * m.RowHeight), 0);
  return copy;
}
