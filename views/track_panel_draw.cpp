// The now-playing track panel drawn from the rows of the playing track's folder.
#include <algorithm>

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/scan.h"
#include "library/track_list_cache.h"
#include "platform/text.h"
#include "views/track_panel.h"

namespace {

// The most pixel rows of a title the panel shows.
constexpr int32_t kTitleRowsShown = 60;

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

}  // namespace

void RenderTrackPanel() {
  const LibraryState& lib = Library();
  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();
  const LayoutMetrics& m = screen.layout;
  const int count = std::max(lib.FolderTrackCount, 0);
  const int32_t width = screen.DrawAngle == 0 ? m.ScreenWidth : m.ScreenHeight;
  SurfaceReset(skin.TrackPanel, false);
  SurfaceScale(skin.TrackPanel, skin.PanelBackgroundImage, width, m.RowHeight * count, false);
  const std::vector<TrackListRow> rows = FolderTrackRows(lib.FolderTrackList, count);
  if (rows.empty()) return;

  plat::FontHandle font = CreateUiFont(m.ListTextHeight, ListRowTextWeight);
  if (!font) return;
  const int32_t half = m.RowHeight / 2;
  int32_t top = 16;
  for (const TrackListRow& row : rows) {
    char16_t text[16];
    plat::FormatText(text, 16, u"%d", row.position);
    DrawText(skin.TrackPanel, font, text, TextLinesOnly, 0, 0, 6, top, half, 0);
    DrawText(skin.TrackPanel, font, row.title, TextWordWrap, width - 136, m.ScreenHeight, 70, top, half,
             kTitleRowsShown);
    FormatTrackTime(row.seconds, text);
    if (text[0]) DrawText(skin.TrackPanel, font, text, TextLinesOnly, 0, 0, width - 62, top, half, 0);
    top += m.RowHeight;
  }
  plat::DeleteFont(font);
}
