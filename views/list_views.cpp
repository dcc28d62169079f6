// Loading the folder and track list screens, opening a track list, the slide to
// the now-playing view, and minimising.
#include "views/list_views.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/log.h"
#include "core/window_timers.h"
#include "gfx/image_load.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/scan.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/font.h"
#include "platform/window.h"
#include "views/header_lines.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/view_state.h"

namespace {

constexpr int32_t FolderTextX = 16;
// DrawListScreen places the panel at ListScroll - ScreenHeight / 2, so content starts at screen y
// 50 at offset 0, where the folder hit tests expect it.
constexpr int32_t FolderContentGap = 50;  // the panel's content starts ScreenHeight/2 + 50 from its top
constexpr int32_t ListTitleWeight = 700;
constexpr int32_t FolderRowTextHeight = 28;
constexpr int32_t FolderRowTextWeight = 500;

int32_t RowHeightNow() { return RowHeightOf(Screen().layout); }

// The resting minimum and the limits of a list of count rows: m = H/2 - count x
// row height; a list of fewer than H / row height - 3 rows fits and never scrolls.
int32_t SetListLimits(int32_t count) {
  ListScreenState& in = ListScreen();
  const int32_t h = Screen().layout.ScreenHeight;
  const int32_t r = RowHeightNow();
  // Worked in 64 bits so a long list cannot overflow; the clamp to INT32_MIN / 2 then leaves room
  // to subtract h / 4 below.
  const int64_t wide = int64_t(h / 2) - int64_t(count) * r;
  const int32_t m = static_cast<int32_t>(std::max<int64_t>(wide, INT32_MIN / 2));
  // With height 800 and rows of 50, up to 12 rows fit. ListScrollLow and ListScrollHigh keep their
  // earlier values here; the zero thumb length is what stops the indicator.
  if (count < h / r - 3) {
    in.ListMinOffset = 0;
    in.ScrollThumbLength = 0;
  } else {
    // For 30 such rows the resting minimum is 400 - 1500 = -1100, and the drag limits lie a
    // quarter screen further out, at -1300 and 200.
    in.ListMinOffset = m;
    in.ListScrollLow = m - h / 4;
    in.ListScrollHigh = h / 4;
    // The limit is negative, so the sign is turned: 800 x 800 / 1300 gives a thumb of 492.
    in.ScrollThumbLength = in.ListScrollLow != 0
                               ? static_cast<int32_t>(-(int64_t(h) * h / in.ListScrollLow))
                               : 0;
  }
  return m;
}

// The main window (the display's window) and its animation timer.
plat::HWND MainWindowOfDisplay() { return Screen().display.window; }

// A header text in the bold title font, broken into the lines a band of that
// height holds within width.
std::u16string HeaderText(const std::u16string& text, int32_t width, int32_t bandHeight) {
  plat::FontHandle font = CreateUiFont(Screen().layout.BoldTextHeight, ListTitleWeight);
  if (!font) return text;
  const LineWidth measure = [font](std::u16string_view piece) {
    int w = 0, h = 0;
    plat::GetTextExtent(font, piece.data(), static_cast<int>(piece.size()), &w, &h);
    return static_cast<int32_t>(w);
  };
  int w = 0, lineHeight = 0;
  plat::GetTextExtent(font, u"X", 1, &w, &lineHeight);
  const std::u16string lines = HeaderLines(text, width, lineHeight > 0 ? bandHeight / lineHeight : 1, measure);
  plat::DeleteFont(font);
  return lines;
}

}  // namespace

void LoadFolderView() {
  ListScreenState& in = ListScreen();
  LibraryState& library = Library();
  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();
  const int32_t w = screen.layout.ScreenWidth, h = screen.layout.ScreenHeight;
  const int32_t r = RowHeightNow();

  plat::SetWaitCursor(true);
  in.FolderCount = ListSubfolders();
  plat::SetWaitCursor(false);
  const int32_t m = SetListLimits(in.FolderCount);
  LogDebug(u"mY=%d bY=%d", m, screen.layout.MenuButtonTop);
  LogDebug(u"nF=%d mc=%d", in.FolderCount, in.ListMinOffset);

  const int64_t panelHeight = int64_t(h) + int64_t(r) * (int64_t(in.FolderCount) + 2);
  if (panelHeight > INT32_MAX ||
      !SurfaceScale(skin.ListPanel, skin.ListBackgroundImage, w, int32_t(panelHeight), false)) {
    SurfaceReset(skin.ListPanel, false);
  }
  const int32_t top = h / 2 + FolderContentGap;

  // The title row: the folder itself, bold, in the lines that fit between the
  // status bar and the first subfolder row (its centre lies r / 4 below the
  // content's top, which is FolderContentGap below the status bar's top).
  const int32_t titleBand = 2 * (FolderContentGap + r / 4 - StatusBarHeight);
  const std::u16string folderTitle = HeaderText(library.BrowseFolder, w - 32, titleBand);
  if (RenderText(skin.ScratchText, screen.display, screen.layout.BoldTextHeight, ListTitleWeight, DarkTextColour,
                 folderTitle.c_str(), TextWordWrap, w, h, -32, WhiteTextColour)) {
    BlitSurfaceTo(skin.ListPanel, screen.display, skin.ScratchText, FolderTextX,
                  top + (r / 2 - skin.ScratchText.height) / 2, 0, 0, 0, 0, OpKeyed, 32);
  }

  // The subfolder rows, each with its mark when it has subfolders of its own.
  plat::FontHandle font = CreateUiFont(FolderRowTextHeight, FolderRowTextWeight);
  const bool root = library.BrowseFolder.size() == 1;
  const PathNode* node = library.MusicFolderList.head ? library.MusicFolderList.head->next : nullptr;
  for (int32_t i = 0; node; ++i, node = node->next) {
    const int32_t v = top + (i + 1) * r;
    const std::u16string text = plat::Format(u"   %s", node->path.str().c_str());
    if (font && RenderTextWithFont(skin.ScratchText, screen.display, font, DarkTextColour, text.c_str(),
                                   TextSingleLine, 0, 0, 0, WhiteTextColour)) {
      BlitSurfaceTo(skin.ListPanel, screen.display, skin.ScratchText, FolderTextX,
                    v + (r / 2 - skin.ScratchText.height) / 2, 0, 0, 0, 0, OpKeyed, 32);
    }
    const std::u16string sub = root ? node->path.str() : library.BrowseFolder + node->path.str();
    if (HasSubfolders(sub.c_str())) {
      const Surface& mark = skin.SubButtonImage;
      BlitSurfaceTo(skin.ListPanel, screen.display, mark, w - mark.width - 16, v + (r / 2 - mark.height) / 2, 0, 0,
                    0, 0, OpKeyed, 32);
    }
  }
  if (font) plat::DeleteFont(font);
  LogDebug(u"loaded folder");
}

void LoadTrackListView() {
  ListScreenState& in = ListScreen();
  LibraryState& library = Library();
  ProgramScreen& screen = Screen();
  plat::SetWaitCursor(true);
  library.LibraryTrackCount = ScanLibrary(library.LibraryRoot);
  plat::SetWaitCursor(false);
  const int32_t m = SetListLimits(library.LibraryTrackCount);
  const std::u16string title =
      HeaderText(plat::Format(u"%s (%d)", library.LibraryRoot.c_str(), library.LibraryTrackCount),
                 screen.layout.ScreenWidth - 10, ListHeaderBandHeight);
  RenderText(Skin().ListTitleText, screen.display, screen.layout.BoldTextHeight, ListTitleWeight, WhiteTextColour,
             title.c_str(), TextCentredWrap, screen.layout.ScreenWidth, screen.layout.ScreenHeight, -10,
             BlackBackgroundColour);
  LogDebug(u"mY=%d bY=%d", m, screen.layout.MenuButtonTop);
  LogDebug(u"nBM=%d mc=%d", library.LibraryTrackCount, in.ListMinOffset);
  LogDebug(u"reset LastClipY");
  in.ListScroll = 0;
  in.SavedTrackListScroll = 0;
}

// Both list screens share one set of limits, so this recomputes the track list's from the stored
// count, without a new scan, after LoadFolderView has replaced them.
void SetTrackListLimits() { SetListLimits(Library().LibraryTrackCount); }

void SnapshotTrackList() {
  Display& display = Screen().display;
  // The rows are drawn keyed and do not cover their background, so the old frame has to be cleared
  // first.
  ClearBackBuffer(display, 0xFF);
  DrawTrackListRows(ListScreen().ListScroll);
  LoadImage(Skin().ScreenSnapshot, display, nullptr, FitNative, 0, 0);
}

void OpenTrackList() {
  LibraryState& library = Library();
  library.LibraryRoot = library.BrowseFolder;
  Views().ViewMode = TrackListView;
  LoadTrackListView();
  if (library.LibraryTrackCount > 0) {
    BuildBrowseList();
  } else {
    EmptyTrackList(library.BrowseList);
    // The row cache must not keep the nodes of the list just freed.
    InvalidateRowTextCacheForBrowseList();
  }
  plat::KillTimer(MainWindowOfDisplay(), AnimationTimer);
  SnapshotTrackList();
  SkinState& skin = Skin();
  SlideTransition({.first = skin.TransitionSurface, .second = skin.ScreenSnapshot});
  KineticState& k = Kinetic();
  k.distanceY = 0;
  k.timeY = 0;
}

void SlideTrackListToNowPlaying(bool moveHighlight) {
  SkinState& skin = Skin();
  SnapshotTrackList();
  SurfaceReset(skin.ScratchText, false);
  SlideTransition({.first = skin.ScreenSnapshot,
                   .second = skin.ScratchText,
                   .moveHighlight = moveHighlight,
                   .menuFollows = SlideWithFirst,
                   .nowPlayingFollows = SlideWithSecond});
}

void DrawListView() { DrawListScreen(); }

void MinimiseWindow() {
  Display& display = Screen().display;
  // The fade draws on the display, so it has to finish before the display is suspended.
  FadeOut(display, 4);
  SuspendDisplay(display);
  plat::ShowWindow(MainWindowOfDisplay(), plat::SW_MINIMIZE);
}

bool InMinimiseCorner(int32_t x, int32_t y) {
  return y < StatusBarHeight && x > Screen().layout.ScreenWidth - MinimiseCornerWidth;
}
