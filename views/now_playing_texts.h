// The now-playing texts of the current track: title, album and artist, the
// elapsed and remaining time, and the position in the folder, rendered into their
// Surfaces and placed; and the reactions to the transport's events that keep them
// up to date.
#pragma once
#include <cstdint>

struct StartedTrack;
struct PlayerTrackInfo;

// TitleText (white, centred, word wrap, ScreenWidth - 140 wide) and TitleLineText
// (white, one line, natural width).
void RenderTitleTexts(const char16_t* title);
// AlbumText and ArtistText: grey (180,180,180), centred, word wrap, ScreenWidth - 140
// wide; an empty text empties the Surface.
void RenderAlbumText(const char16_t* album);
void RenderArtistText(const char16_t* artist);
// Empties TitleText, AlbumText, ArtistText and TitleLineText.
void EmptyTrackTexts();
// Centres the four texts ((ScreenWidth - width) / 2), then lays the header out again.
void PlaceTrackTexts();
// Renders ElapsedText and RemainingText (TextHeight, weight 400, white, one line)
// for a position in seconds, against TrackDuration.
void UpdateTimeTexts(int seconds);
// ElapsedText ends 10 pixels left of the seek bar, RemainingText starts 8 pixels
// right of it.
void PlaceTimeTexts();
// "%d of %d" with TrackIndex + 1 and FolderTrackCount into TrackCountText (white,
// one line), centred.
void RenderTrackCountText();

// A track started: its album and artist (or empty texts for an untagged file),
// its title, the time texts at its start and its position in the folder.
void ShowStartedTrack(const StartedTrack& track);
// The player told the texts of an untagged track: each one it gave replaces the
// shown text.
void ShowPlayerTrackInfo(const PlayerTrackInfo& info);
// The position changed: the time texts follow while they are on screen (the
// controls shown, no seek drag, the display not suspended).
void ShowPlayPosition(int32_t seconds);
