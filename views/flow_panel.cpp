// The info panel's rendering, drawing and scrolling.
#include "views/album_flow.h"
#include "views/flow_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/album_cache_files.h"
#include "library/album_table.h"
#include "library/scan.h"
#include "library/track_list_cache.h"
#include "platform/text.h"
#include "playback/playback_state.h"
#include "views/flip_transition.h"
#include "views/flow_parts.h"
#include "views/flow_state.h"
#include "views/kinetic.h"
#include "views/view_state.h"

namespace {

// Renders an album's track list once into the off-screen FlowInfoPanel and afterwards only copies
// that surface to the screen. Opening ends a running carousel step, builds the panel for the
// centre album and flips the cover over to it. Building also sets the scroll limits and the track
// count, which scrolling and the touch code rely on, so it has to come first. Drawing places the
// panel at its scroll offset and adds the pressed row and the playing mark on the screen itself.
constexpr int32_t PanelMargin = 40;       // the panel is CoverSize - 40 wide
constexpr int32_t HeaderRows = 2;         // the header is two rows high
constexpr int32_t RowTextBand = 28;       // a row's texts are centred in its first 28 pixels
constexpr int32_t SmallCoverBox = 84;     // trunc(1.5 x 56)
constexpr int32_t TitleRowsShown = 60;    // pixel rows of a wrapped title that are shown
constexpr int32_t ArtistTextHeight = 28;
constexpr int32_t HeaderTextWeight = 500;

int32_t RowHeight() { return RowHeightOf(Screen().layout); }

// Renders text into ScratchText with font and copies the first maxRows pixel rows
// (all for 0) into the panel at x, and at y or, with band > 0, centred in the
// band below y.
void PanelText(plat::FontHandle font, const char16_t* text, uint32_t flags, int32_t boxWidth, int32_t x, int32_t y,
               int32_t band, int32_t maxRows) {
  ProgramScreen& s = Screen();
  SkinState& skin = Skin();
  Surface& scratch = skin.ScratchText;
  if (!font || !RenderTextWithFont(scratch, s.display, font, WhiteTextColour, text, flags, boxWidth,
                                   s.layout.ScreenHeight, 0, BlackBackgroundColour))
    return;
  // Centring uses the clipped height: a text 20 pixels high in a band of 28 moves down by 4, while
  // a title clipped to 60 starts 16 pixels above the band.
  const int32_t h = maxRows > 0 ? std::min(scratch.height, maxRows) : scratch.height;
  if (band > 0) y += (band - h) / 2;
  BlitSurfaceTo(skin.FlowInfoPanel, s.display, scratch, x, y, 0, h, 0, 0, OpKeyed, 32);
}

void PanelHeader(AlbumEntry& entry) {
  ProgramScreen& s = Screen();
  SkinState& skin = Skin();
  const int32_t boxWidth = s.layout.ScreenWidth;
  plat::FontHandle artist = CreateUiFont(ArtistTextHeight, HeaderTextWeight);
  PanelText(artist, entry.artist.c_str(), TextLinesOnly, boxWidth, 6, 10, 0, 0);
  // PanelText leaves the artist's rendering in ScratchText, so the height has to be read before
  // the album's text replaces it.
  const int32_t artistHeight = artist ? skin.ScratchText.height : 0;
  if (artist) plat::DeleteFont(artist);
  plat::FontHandle album = CreateUiFont(FlowHeadingTextHeight, HeaderTextWeight);
  PanelText(album, entry.album.c_str(), TextLinesOnly, boxWidth, 6, artistHeight + 14, 0, 0);
  if (album) plat::DeleteFont(album);

  SurfaceHandle small;
  if (SurfaceScale(small, FlowCoverOf(entry), SmallCoverBox, SmallCoverBox, true))
    BlitSurfaceTo(skin.FlowInfoPanel, s.display, small, skin.FlowInfoPanel.width - small.width - 1, 1, 0, 0, 0, 0,
                  OpCopy, 32);
}

void PanelRows(const std::vector<TrackListRow>& rows) {
  const LayoutMetrics& m = Screen().layout;
  const int32_t width = Skin().FlowInfoPanel.width;
  const int32_t r = RowHeight();
  plat::FontHandle font = CreateUiFont(m.ListTextHeight, ListRowTextWeight);
  if (!font) return;
  for (size_t k = 0; k < rows.size(); ++k) {
    const int32_t top = HeaderRows * r + r * static_cast<int32_t>(k);
    char16_t text[16];
    plat::FormatText(text, 16, u"%d", static_cast<int>(k + 1));
    PanelText(font, text, TextLinesOnly, 0, 6, top, RowTextBand, 0);
    // The title box ends two pixels before the time: in a panel 440 wide it spans x 70 to 374, and
    // the time starts at 376.
    PanelText(font, rows[k].title, TextWordWrap, width - 136, 70, top, RowTextBand, TitleRowsShown);
    FormatTrackTime(rows[k].seconds, text);
    if (text[0]) PanelText(font, text, TextLinesOnly, 0, width - 64, top, RowTextBand, 0);
  }
  plat::DeleteFont(font);
}

}  // namespace

void BuildFlowInfoPanel(AlbumEntry& entry) {
  ViewState& v = Views();
  AlbumFlowState& f = AlbumFlow();
  LibraryState& lib = Library();
  SkinState& skin = Skin();
  const LayoutMetrics& m = Screen().layout;
  v.FlowPanelOffset = 0;
  // The test compares positions and ignores entry. A kept panel also keeps its scroll limits.
  if (f.FlowPanelAlbum == f.FlowPosition) return;
  LogDebug(u"start load af af");
  f.FlowPanelAlbum = f.FlowPosition;

  const std::u16string& folder = entry.path.str();
  EmptyPathList(lib.AlbumTrackList);
  const int32_t n = ListFolderTracks(folder, lib.AlbumTrackList);
  SortPathList(lib.AlbumTrackList);
  // The touch code accepts only rows below this count.
  lib.AlbumTrackCount = n;

  const int32_t h = m.ScreenHeight, r = RowHeight();
  // At this offset the last row ends near mid-screen: with h 800, r 50 and 20 tracks it is 400 -
  // 1000 - 5 = -605, and the 1100-pixel panel ends at 495 plus the status bar.
  v.FlowPanelBase = h / 2 - n * r - 5;
  // With the same h and r the limit is 13: 12 tracks and the header take 700 of the 800 pixels. A
  // base of 0 makes ScrollFlowPanel return before it reads the offset limits, which are not set in
  // this case.
  if (n < h / r - 3) {
    v.FlowPanelBase = 0;  // the panel fits
  } else {
    v.FlowPanelMinOffset = v.FlowPanelBase - h / 4;
    v.FlowPanelMaxOffset = h / 4;
  }

  SurfaceReset(skin.FlowInfoPanel, false);
  // FlowPanelTap takes the panel's lower edge from this height, and FlowPanelX centres by this
  // width.
  SurfaceScale(skin.FlowInfoPanel, skin.PanelBackgroundImage, m.CoverSize - PanelMargin, r * (n + HeaderRows),
               false);
  PanelHeader(entry);

  std::vector<TrackListRow> rows;
  bool torn = false;
  if (ReadTrackListFile(folder, static_cast<size_t>(n), &rows, &torn)) {
    LogDebug(u"has af cache");
    for (size_t k = 0; k < rows.size(); ++k) LogDebug(u"draw %d", static_cast<int>(k));
  } else {
    LogDebug(u"no af cache");
    rows = ProbeTrackListRows(folder, lib.AlbumTrackList, n, torn);
  }
  PanelRows(rows);
  LogDebug(u"end load af af");
}

void OpenFlowPanel() {
  // Ending a step changes FlowCentre and FlowPosition, so it has to happen before the centre entry
  // is taken.
  FlowStepToEnd();
  // SetFlowCentre never goes below 1, so with an empty table the centre exceeds the count of 0 and
  // nothing opens.
  if (!FlowTable() || Views().FlowCentre > AlbumCount()) return;
  ViewState& v = Views();
  AlbumEntry& centre = FlowCentreEntry();
  BuildFlowInfoPanel(centre);
  FlipTransition(centre.projected, Skin().FlowInfoPanel, centre.y, FlowPanelTop(), false, false,
                 FlipLeftEdgeAway, true);
  v.FlowPanelShown = true;
}

void CloseFlowPanel() {
  if (!FlowTable()) return;
  ViewState& v = Views();
  AlbumEntry& centre = FlowCentreEntry();
  // The flip starts from the panel's current scroll position; the offset is reset only by the next
  // build.
  FlipTransition(Skin().FlowInfoPanel, centre.projected, FlowPanelTop(), centre.y, false, false,
                 FlipRightEdgeAway, true);
  v.FlowPanelShown = false;
}

void DrawFlowPanel() {
  ProgramScreen& s = Screen();
  SkinState& skin = Skin();
  const AlbumFlowState& f = AlbumFlow();
  const HighlightBox& row = Kinetic().FlowPanelRowHighlight;
  const Rect& box = row.rect;
  const int32_t px = FlowPanelX(), r = RowHeight();
  BlitSurface(skin.FlowInfoPanel, s.display, px, FlowPanelTop(), OpCopy, 32);
  if (row.on) {
    Brush* previous = SelectBrush(s.display, &skin.BlueBrush);
    FillRect(s.display, box.left, box.top, box.right, box.bottom, 32, s.DrawAngle);
    if (previous) SelectBrush(s.display, previous);
    // The row's strip again over the blue, its background keyed away.
    BlitSurface(skin.FlowInfoPanel, s.display, px, box.top, 0, r, 0, box.top - FlowPanelTop(),
                OpKeyed, 32);
  }
  const int32_t track = Library().TrackIndex;
  if (f.PlayingFlowPosition == f.FlowPosition && track >= 0) {
    const Surface& mark = Playback().PlaybackPaused ? skin.SmallPauseImage : skin.SmallPlayImage;
    // Drawn on the screen and not into the panel, so a new track or a pause needs no new
    // rendering. Track 0 lands two rows below the panel's top.
    BlitSurface(mark, s.display, px + 36, FlowPanelTop() + (track + HeaderRows) * r, OpCopy, 32);
  }
}

void ScrollFlowPanel(int delta) {
  ViewState& v = Views();
  KineticState& k = Kinetic();
  if (v.FlowPanelBase == 0) return;  // the panel fits
  // A positive delta moves the panel up. With limits -805 and 200, offset -700 and delta 150 give
  // -850, which is held at -805.
  v.FlowPanelOffset = std::max(v.FlowPanelMinOffset, std::min(v.FlowPanelOffset - delta, v.FlowPanelMaxOffset));
  if (!k.dragging && v.FlowPanelBounce) {
    // The spring-back ends at the end it returns to.
    bool ended = false;
    // The sign of distanceY tells which end is being returned to: positive lowers the offset to 0,
    // negative raises it to FlowPanelBase.
    if (k.distanceY > 0 && v.FlowPanelOffset < 0) {
      v.FlowPanelOffset = 0;
      ended = true;
    } else if (k.distanceY < 0 && v.FlowPanelOffset > v.FlowPanelBase) {
      v.FlowPanelOffset = v.FlowPanelBase;
      ended = true;
    }
    if (ended) {
      k.distanceY = 0;
      k.timeY = 0;
      v.FlowPanelBounce = false;
    }
    // Returning here keeps the check below from reversing distanceY again while the offset is
    // still past the end.
    return;
  }
  if (v.FlowPanelOffset < v.FlowPanelBase || v.FlowPanelOffset > 0) {
    v.FlowPanelBounce = true;
    if (!k.dragging) k.distanceY = -k.distanceY;  // the glide turns back
  } else {
    v.FlowPanelBounce = false;
  }
}
