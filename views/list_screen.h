// The frame of the folder and track list screens: the rows from the row cache (or
// the folder panel), the header bar and title, the scroll indicator, the status
// bar, the menu and the credits line.
#pragma once
#include <cstdint>
#include <string>

#include "gfx/rect.h"
#include "views/view_state.h"

// The header band of the list screens, below the status bar: the title never
// draws outside it.
constexpr int32_t ListHeaderBandHeight = 72;

// The values of QuitPromptShown.
enum QuitPromptState : uint8_t { QuitPromptClosed = 0, QuitPromptOpen = 3 };

// The state of the folder and track list screens (window thread).
struct ListScreenState {
  int32_t ListScroll = 0;        // the list offset (0 at the top, negative scrolled down)
  int32_t ListMinOffset = 0;     // lowest resting offset; 0 when the list fits (it never scrolls)
  int32_t ListScrollLow = 0;     // limits while dragging or bouncing
  int32_t ListScrollHigh = 0;
  int32_t ScrollThumbLength = 0; // length of the scroll indicator; 0 when the list fits
  uint8_t ScrollIndicatorFade = 0;  // 0..12
  bool ListBounce = false;       // the list is beyond its resting range and springs back
  int32_t FolderCount = 0;       // rows of the folder view (subfolders + 1)
  std::u16string SavedFolder = u"\\";  // the browse folder when a track list was opened
  int32_t SavedTrackListScroll = 0;  // the track list offset at its last drawing
  bool MenuShown = true;         // the menu bar is requested
  uint8_t MenuFade = 0;          // the menu bar's opacity, 0..32
  uint8_t QuitPromptShown = QuitPromptClosed;  // a QuitPromptState
  // The held buttons of the menu and of the quit prompt.
  bool backPressed = false, nowPlayingPressed = false, quitPressed = false, okPressed = false,
       cancelPressed = false;
  HighlightBox RowHighlightBox;     // the pressed track row
  HighlightBox FolderHighlightBox;  // the pressed folder row
  double creditsX = 30.0;  // the credits line's position; never reset while running
};
ListScreenState& ListScreen();
void ResetListScreenState();

// The row cache over the library's browse list, with the layout's list capacity:
// run whenever the folder scan has filled a new browse list.
void InvalidateRowTextCacheForBrowseList();

// Draws the track list screen's rows, header bar and title from the cache; a <= 0
// means the list is moved up by -a pixels.
void DrawTrackListRows(int32_t a);
// One frame of the folder or track list screen, including the credits line.
void DrawListScreen();

// The scroll indicator and its fade.
void DrawListScrollIndicator();
// The menu bar or the quit prompt, moved by x, and its fade.
void DrawListMenu(int32_t x);

// A pressed row is laid over the list in black at this alpha, also while it
// slides out with a tapped track.
constexpr int32_t RowHighlightAlpha = 15;
// The pressed folder and track rows over the list screen.
void DrawListHighlights();
// The menu's and the quit prompt's button at x, as drawn and as touched.
Rect MenuButtonRect(int32_t left);
