// The now-playing texts of the current track: title, album and artist, the
// elapsed and remaining time, and the position in the folder.
#pragma once
#include <cstddef>

// TitleText (white, centred, word wrap, ScreenWidth - 140 wide) and TitleLineText
// (white, one line, natural width).
void RenderTitleTexts(const char16_t* title);
// AlbumText and ArtistText: grey (180,180,180), centred, word wrap, ScreenWidth - 140
// wide; an empty text empties the Surface.
void RenderAlbumText(const char16_t* album);
void RenderArtistText(const char16_t* artist);
// Empties TitleText, AlbumText, ArtistText and TitleLineText.
void EmptyTrackTexts();
// Centres the four texts ((ScreenWidth - width) / 2), then the header is laid out again.
void PlaceTrackTexts();

// The time text of a number of seconds: "m:ss", with a leading "-" below 0.
void FormatTimeText(int seconds, char16_t* out, size_t capacity);
// The remaining seconds shown at a position: (seconds - duration) - 0.9, truncated.
// (UpdateTimeTexts of playback/transport.h renders both texts.)
int RemainingSeconds(int seconds, int duration);
// ElapsedText ends 10 pixels left of the seek bar, RemainingText starts 8 pixels
// right of it.
void PlaceTimeTexts();
// "%d of %d" with TrackIndex + 1 and FolderTrackCount into TrackCountText (white,
// one line), centred.
void RenderTrackCountText();
