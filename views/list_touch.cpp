// The finger on the list screens: what a press hits, and what a release means
// (the menu, the quit prompt, minimising, a tapped track or folder row).
#include <cstdint>
#include <string>

#include "core/log.h"
#include "core/window_timers.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "platform/window.h"
#include "playback/playback_state.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/view_state.h"

namespace {

constexpr int32_t ListBottomMargin = 100;  // the drag area ends this far above the screen bottom
constexpr int32_t TrackDragTop = 112;      // the track list's drag area starts below its header band
constexpr int32_t TrackRowsTop = 100;      // the first track row at offset 0, for hit tests
constexpr int32_t FolderRowsTop = 50;      // the folder title row at offset 0, for hit tests
constexpr int32_t RowBoxTop = 40;          // the row boxes are aligned to this line
constexpr int32_t FolderBoxLeft = 10;
constexpr int32_t FolderNameRight = 80;    // a folder row press needs x < ScreenWidth - 80
constexpr int32_t SubfolderMarkWidth = 40; // a tap in the rightmost 40 pixels enters the folder

// The menu's and the quit prompt's button rectangles.
bool OnMenuButton(int32_t x, int32_t y, int32_t left) { return MenuButtonRect(left).Holds(x, y); }

int32_t RowHeightNow() { return RowHeightOf(Screen().layout); }

// The top of the row box under y: aligned to the rows, one row high.
int32_t RowBoxTopFor(int32_t y) {
  const int32_t scroll = ListScreen().ListScroll;
  const int32_t r = RowHeightNow();
  return scroll + RowBoxTop + r * ((y - scroll - RowBoxTop) / r);
}

// The visible part of the folder panel, copied into a transition Surface.
void CopyVisibleFolderPanel(Surface& into) {
  const LayoutMetrics& m = Screen().layout;
  if (!SurfaceCopy(into, Skin().ListPanel, m.ScreenWidth, m.ScreenHeight, 0,
                   m.ScreenHeight / 2 - ListScreen().ListScroll, 0)) {
    SurfaceReset(into, false);
  }
}

void StopVerticalGlide() {
  KineticState& k = Kinetic();
  k.distanceY = 0;
  k.timeY = 0;
  ListScreen().ListBounce = false;
}

// The back button: from the track list to the folder view of the saved folder;
// in the folder view up one folder (the root stays the root).
void Back() {
  ListScreenState& in = ListScreen();
  LibraryState& library = Library();
  SkinState& skin = Skin();
  const int32_t h = Screen().layout.ScreenHeight;
  StopVerticalGlide();
  // The finger has left the button: the slide shows it released (its pressed
  // frame has no arrow and would slide by as a blank slab).
  in.backPressed = false;
  if (Views().ViewMode == TrackListView) {
    Views().ViewMode = FolderView;
    library.BrowseFolder = in.SavedFolder;
    SnapshotTrackList();
    LoadFolderView();
    SlideTransition(
        {.first = skin.ListPanel, .second = skin.ScreenSnapshot, .y1 = -h / 2, .direction = SlideFirstFromLeft});
    LogDebug(u"save ClipY %d", in.ListScroll);
    LogDebug(u"reset ClipY 1");
    in.ListScroll = 0;
    in.MenuShown = true;
  } else {
    const size_t cut = library.BrowseFolder.rfind(u'\\');
    library.BrowseFolder = cut == std::u16string::npos || cut == 0 ? u"\\" : library.BrowseFolder.substr(0, cut);
    CopyVisibleFolderPanel(skin.ScreenSnapshot);
    LoadFolderView();
    SlideTransition(
        {.first = skin.ListPanel, .second = skin.ScreenSnapshot, .y1 = -h / 2, .direction = SlideFirstFromLeft});
    LogDebug(u"reset ClipY 2");
    in.ListScroll = 0;
  }
  SurfaceReset(skin.ScreenSnapshot, false);
  in.ScrollIndicatorFade = 0;
  in.QuitPromptShown = QuitPromptClosed;
  in.backPressed = false;
}

// The now-playing button: the list slides out, the now-playing view comes in.
void ShowNowPlaying() {
  ListScreenState& in = ListScreen();
  ViewState& views = Views();
  SkinState& skin = Skin();
  in.RowHighlightBox.on = false;
  in.nowPlayingPressed = false;  // released: its label shows through the slide
  if (views.ViewMode == TrackListView) {
    SlideTrackListToNowPlaying(false);
  } else {
    SlideTransition({.first = skin.ListPanel,
                     .second = skin.ScreenSnapshot,
                     .y1 = in.ListScroll - Screen().layout.ScreenHeight / 2,
                     .menuFollows = SlideWithFirst,
                     .nowPlayingFollows = SlideWithSecond});
  }
  in.ListScroll = in.SavedTrackListScroll;
  views.TrackPanelBounce = false;
  views.PressedRowBox.on = false;
  views.ViewMode = NowPlayingView;
}

// A tapped folder row: row 0 opens the shown folder's track list; a subfolder's
// mark (the rightmost 40 pixels) enters it when it has subfolders; its name
// opens its track list.
void FolderTap(int32_t x, int32_t y) {
  ListScreenState& in = ListScreen();
  LibraryState& library = Library();
  SkinState& skin = Skin();
  const LayoutMetrics& m = Screen().layout;
  if (y < in.ListScroll + FolderRowsTop) return;
  in.SavedFolder = library.BrowseFolder;
  const int32_t row = (y - in.ListScroll - FolderRowsTop) / RowHeightNow();
  if (row == 0) {
    CopyVisibleFolderPanel(skin.TransitionSurface);
    OpenTrackList();
  } else if (row > 0 && row < in.FolderCount) {
    const SharedPath* entry = PathAt(library.MusicFolderList, row);
    if (!entry) return;
    library.BrowseFolder = library.BrowseFolder.size() == 1 ? entry->str() : library.BrowseFolder + entry->str();
    CopyVisibleFolderPanel(skin.TransitionSurface);
    LoadFolderView();
    if (x > m.ScreenWidth - SubfolderMarkWidth && in.FolderCount != 1) {
      SlideTransition({.first = skin.TransitionSurface, .second = skin.ListPanel, .y2 = -m.ScreenHeight / 2});
      LogDebug(u"reset ClipY 3");
      KineticState& k = Kinetic();
      k.distanceY = 0;
      k.timeY = 0;
      in.ListScroll = 0;
    } else {
      OpenTrackList();
    }
  }
  SurfaceReset(skin.ScreenSnapshot, false);
  SurfaceReset(skin.TransitionSurface, false);
  in.FolderHighlightBox.on = false;
}

}  // namespace

namespace {

// The presses on the quit prompt and the menu bar, on both list screens.
void MenuTouchDown(int32_t x, int32_t y) {
  ListScreenState& in = ListScreen();
  const LayoutMetrics& m = Screen().layout;
  if (in.QuitPromptShown) {
    if (OnMenuButton(x, y, m.QuitOkButtonX)) {
      in.okPressed = true;
    } else if (OnMenuButton(x, y, m.QuitCancelButtonX)) {
      in.cancelPressed = true;
    }
  }
  if (y >= m.MenuButtonTop) {
    in.backPressed = in.nowPlayingPressed = in.quitPressed = false;
    if (OnMenuButton(x, y, m.MenuLeftButtonX)) {
      in.backPressed = true;
    } else if (OnMenuButton(x, y, m.MenuRightButtonX)) {
      in.quitPressed = true;
    } else if (Playback().TrackLoaded && OnMenuButton(x, y, m.MenuMiddleButtonX)) {
      in.nowPlayingPressed = true;
    }
  }
}

int32_t ListBottom() { return Screen().layout.ScreenHeight - ListBottomMargin; }

// A release on the minimising corner, the quit prompt or the menu bar; true
// when it was one of them.
bool MenuTouchUp(int32_t x, int32_t y) {
  ListScreenState& in = ListScreen();
  const LayoutMetrics& m = Screen().layout;
  if (InMinimiseCorner(x, y)) {
    MinimiseWindow();
    return true;
  }
  if (in.QuitPromptShown) {
    if (in.okPressed && OnMenuButton(x, y, m.QuitOkButtonX)) {
      Kinetic().dragging = 0;
      plat::SetTimer(Screen().display.window, QuitTimer, 0);
    } else if (in.cancelPressed && OnMenuButton(x, y, m.QuitCancelButtonX)) {
      in.QuitPromptShown = QuitPromptClosed;
    }
    return true;
  }
  if (y >= m.MenuButtonTop && in.MenuShown) {
    if (in.backPressed && OnMenuButton(x, y, m.MenuLeftButtonX)) {
      Back();
    } else if (in.nowPlayingPressed && OnMenuButton(x, y, m.MenuMiddleButtonX)) {
      ShowNowPlaying();
    } else if (in.quitPressed && OnMenuButton(x, y, m.MenuRightButtonX)) {
      in.QuitPromptShown = QuitPromptOpen;
    }
    return true;
  }
  return false;
}

// A release on the list forgets where the finger went down.
void ForgetTouchDown() {
  KineticState& k = Kinetic();
  k.downX = 0;
  k.downY = 0;
}

}  // namespace

void FolderTouchDown(int32_t x, int32_t y) {
  ListScreenState& in = ListScreen();
  const LayoutMetrics& m = Screen().layout;
  MenuTouchDown(x, y);
  if (!Rect{0, StatusBarHeight, m.ScreenWidth, ListBottom()}.Holds(x, y)) return;
  BeginDrag(x, y, false);
  if (y >= in.ListScroll + FolderRowsTop && (y - in.ListScroll - FolderRowsTop) / RowHeightNow() < in.FolderCount &&
      x < m.ScreenWidth - FolderNameRight) {
    in.FolderHighlightBox = FolderRowBox(y);
  }
}

void TrackListTouchDown(int32_t x, int32_t y) {
  ListScreenState& in = ListScreen();
  MenuTouchDown(x, y);
  if (!Rect{0, TrackDragTop, Screen().layout.ScreenWidth, ListBottom()}.Holds(x, y)) return;
  BeginDrag(x, y, false);
  if (y >= TrackRowsTop + in.ListScroll &&
      (y - TrackRowsTop - in.ListScroll) / RowHeightNow() < Library().LibraryTrackCount) {
    in.RowHighlightBox = TrackRowBox(y);
  }
}

void FolderTouchUp(int32_t x, int32_t y) {
  if (MenuTouchUp(x, y)) return;
  if (IsTap(x, y)) FolderTap(x, y);
  ForgetTouchDown();
}

int32_t TrackListTouchUp(int32_t x, int32_t y) {
  if (MenuTouchUp(x, y)) return -1;
  ListScreenState& in = ListScreen();
  int32_t started = -1;
  if (IsTap(x, y) && y >= TrackRowsTop + in.ListScroll) {
    const int32_t row = (y - TrackRowsTop - in.ListScroll) / RowHeightNow();
    LogDebug(u"pressed music");
    if (row < Library().LibraryTrackCount) {
      in.RowHighlightBox = TrackRowBox(y);
      started = row;
    }
  }
  ForgetTouchDown();
  return started;
}

HighlightBox TrackRowBox(int32_t y) {
  const int32_t t = RowBoxTopFor(y);
  return {true, {0, t, Screen().layout.ScreenWidth, t + RowHeightNow()}};
}

HighlightBox FolderRowBox(int32_t y) {
  const int32_t t = RowBoxTopFor(y);
  return {true, {FolderBoxLeft, t, Screen().layout.ScreenWidth - Skin().SubButtonImage.width - 16, t + RowHeightNow()}};
}

void ListClearPresses() {
  ListScreenState& in = ListScreen();
  in.backPressed = in.nowPlayingPressed = in.quitPressed = in.okPressed = in.cancelPressed = false;
  in.RowHighlightBox.on = false;
  in.FolderHighlightBox.on = false;
}
