// The folder and track list screens.
#pragma once

// Scans LibraryRoot, renders its title, sets the scroll limits.
void LoadTrackListView();
// Draws the folder or track list screen into the back buffer.
void DrawListView();
// Fades out, suspends the display and minimises the main window.
void MinimiseWindow();
// Turns an arrow key (37..40) with the system orientation and the drawing angle.
void MapArrowKey(unsigned& key);
