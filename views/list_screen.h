// The frame of the folder and track list screens: the rows from the row cache (or
// the folder panel), the header bar and title, the scroll indicator, the status
// bar, the menu and the credits line.
#pragma once
#include <cstdint>

// What the list screens read of the list views' state; the list views fill it in.
// The display and screen size come from the program screen, the header bar column,
// the title, the folder panel and the credits text from the skin, the screen shown
// from the view mode.
struct ListScreenState {
  int32_t listScroll = 0;  // the list offset (0 at the top, negative scrolled down)
  int32_t menuFade = 32;   // the menu's current fade alpha, 0..32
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
