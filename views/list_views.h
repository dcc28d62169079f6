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

// A horizontal slide of two images.
enum SlideDirection : int { SlideSecondFromRight = 1, SlideFirstFromLeft = 2 };
// What the menu and the now-playing view do during a slide: move with the first
// or the second image; SlideStill leaves the menu standing at 0 and does not draw
// the now-playing view; SlideStanding draws the now-playing view standing at 0
// (direction 1 only).
enum SlideFollower : int { SlideStill = 0, SlideWithFirst = 1, SlideWithSecond = 2, SlideStanding = 3 };
constexpr uint32_t SlideFrameDelayMs = 15;
struct Slide {
  const Surface& first;
  const Surface& second;
  // A position of 0 is the image's centred x (the arriving one shifted a screen
  // width and a gap outside).
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  SlideDirection direction = SlideSecondFromRight;
  bool moveHighlight = false;  // the pressed row's highlight leaves with the first image
  uint32_t delayMs = SlideFrameDelayMs;  // before each frame
  bool fast = false;                     // 4 frames of a quarter screen, else 8 of an eighth
  SlideFollower menuFollows = SlideStill;
  SlideFollower nowPlayingFollows = SlideStill;
};
void SlideTransition(const Slide& slide);

// Fades out, suspends the display and minimises the main window.
void MinimiseWindow();
// A release at (x, y) lies on the status bar's right end, which minimises.
bool InMinimiseCorner(int32_t x, int32_t y);
// Turns a touch point with the system orientation and the drawing angle.
void MapTouchPoint(int32_t& x, int32_t& y);
// Turns an arrow key (37..40) with the system orientation and the drawing angle.
void MapArrowKey(unsigned& key);

// The finger going down on the folder view or the track list at a logical point:
// the menu bar, the quit prompt, a drag of the list and its pressed row.
void FolderTouchDown(int32_t x, int32_t y);
void TrackListTouchDown(int32_t x, int32_t y);
// The finger lifting: the minimising corner, the menu, the quit prompt, a tapped
// row. A tapped track row is returned, for the caller to start
// (StartFromBrowseList); otherwise -1.
void FolderTouchUp(int32_t x, int32_t y);
int32_t TrackListTouchUp(int32_t x, int32_t y);
// Clears both row presses and the pressed menu and prompt buttons.
void ListClearPresses();
// The pressed-row boxes of the row under y at the current list offset: the
// track list's across the screen, the folder view's from x 10 to the mark.
HighlightBox TrackRowBox(int32_t y);
HighlightBox FolderRowBox(int32_t y);
