// The folder and track list screens: loading them, the slides between the
// screens, the scrolling of the list and of the now-playing track panel, the
// finger's press and release on them, minimising, and the rotation mapping of
// touch points and arrow keys.
#pragma once
#include <cstdint>

#include "gfx/surface.h"
#include "views/view_state.h"

// Lists BrowseFolder into the folder panel (ListPanel) and sets the scroll limits.
void LoadFolderView();
// Scans LibraryRoot, renders its title, sets the scroll limits, ListScroll = 0.
void LoadTrackListView();
// The track list of BrowseFolder slides in from the right over the old screen,
// which the caller has copied into TransitionSurface.
void OpenTrackList();
// Draws the folder or track list screen into the back buffer.
void DrawListView();
// The track list screen (white, rows, header bar and title) drawn into the back
// buffer and copied into ScreenSnapshot.
void SnapshotTrackList();
// The track list's scroll limits for its track count, as its loading sets them.
void SetTrackListLimits();
// The track list slides out to the left with the menu and the now-playing view
// following from the right (the now-playing button; a tapped track, whose row
// highlight moves along).
void SlideTrackListToNowPlaying(bool moveHighlight);

// The list whose offset ScrollBy moves.
enum class ScrollArea : uint8_t { List, TrackPanel };
// Moves the list by -delta within its limits and detects the bounce: a list that
// fits never moves; past its resting range the bounce flag is set (and a glide
// turns back); a spring-back ends exactly at the end it returns to.
void ScrollBy(ScrollArea list, int32_t delta);

// A horizontal slide of two images. direction 1: second arrives from the right;
// 2: first arrives from the left. A position of 0 is the image's centred x (the
// arriving one shifted a screen width and a gap outside). menuFollows and
// nowPlayingFollows draw the menu and the now-playing view with first (1), with
// second (2), standing (0 menu, 3 now playing in direction 1 only) or not at all.
void SlideTransition(const Surface& first, const Surface& second, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     int direction, bool moveHighlight, uint32_t delayMs, bool fast, int menuFollows,
                     int nowPlayingFollows);

// Fades out, suspends the display and minimises the main window.
void MinimiseWindow();
// A release at (x, y) lies on the status bar's right end, which minimises.
bool InMinimiseCorner(int32_t x, int32_t y);
// Turns a touch point with the system orientation and the drawing angle.
void MapTouchPoint(int32_t& x, int32_t& y);
// Turns an arrow key (37..40) with the system orientation and the drawing angle.
void MapArrowKey(unsigned& key);

// The finger going down on a list screen at a logical point.
void ListTouchDown(int32_t x, int32_t y);
// The finger lifting on a list screen: the menu, the quit prompt, the folder
// taps. A tap on a track row returns that row, which the caller starts
// (StartFromBrowseList); otherwise -1.
int32_t ListTouchUp(int32_t x, int32_t y);
// Clears both row presses and the pressed menu and prompt buttons.
void ListClearPresses();
// The pressed-row boxes of the row under y at the current list offset: the
// track list's across the screen, the folder view's from x 10 to the mark.
HighlightBox TrackRowBox(int32_t y);
HighlightBox FolderRowBox(int32_t y);
