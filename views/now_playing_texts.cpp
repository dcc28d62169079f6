/*
 * Renders the current track's texts into the skin's Surfaces and keeps their x positions in the
 * layout. Rendering comes first and placing second, because the positions are worked out from the
 * rendered widths. The Show functions at the end run these steps for a started track, for texts
 * told by the player and for a changed position.
 */
#include "views/now_playing_texts.h"

#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/scan.h"
#include "platform/text.h"
#include "playback/playback_state.h"
#include "playback/time_text.h"
#include "playback/transport_events.h"
#include "views/now_playing.h"
#include "views/view_state.h"

namespace {

constexpr int32_t kTextWeight = 400;
constexpr int32_t kTextMargin = 140;  // the wrapped texts are ScreenWidth - 140 wide

void RenderWrapped(Surface& surface, uint32_t colour, const char16_t* text) {
  ProgramScreen& screen = Screen();
  RenderText(surface, screen.display, screen.layout.TextHeight, kTextWeight, colour, text, TextCentredWrap,
             screen.layout.ScreenWidth - kTextMargin, screen.layout.ScreenHeight, 0, BlackBackgroundColour);
}

void RenderLine(Surface& surface, const char16_t* text) {
  ProgramScreen& screen = Screen();
  RenderText(surface, screen.display, screen.layout.TextHeight, kTextWeight, WhiteTextColour, text, TextSingleLine,
             0, 0, 0, BlackBackgroundColour);
}

// A null or empty text leaves an empty Surface, so the previous track's album or artist does not
// stay on screen.
void RenderGreyOrEmpty(Surface& surface, const char16_t* text) {
  if (text && *text) {
    RenderWrapped(surface, GreyTextColour, text);
  } else {
    SurfaceReset(surface, false);
  }
}

// A line wider than the screen gets a negative x and runs out equally at both sides: 600 wide on a
// screen of 480 gives -60.
int32_t Centred(const Surface& surface) { return (Screen().layout.ScreenWidth - surface.width) / 2; }

bool Given(const char16_t* text) { return text && text[0]; }

}  // namespace

void RenderTitleTexts(const char16_t* title) {
  SkinState& skin = Skin();
  RenderWrapped(skin.TitleText, WhiteTextColour, title);
  RenderLine(skin.TitleLineText, title);
}

void RenderAlbumText(const char16_t* album) { RenderGreyOrEmpty(Skin().AlbumText, album); }
void RenderArtistText(const char16_t* artist) { RenderGreyOrEmpty(Skin().ArtistText, artist); }

void EmptyTrackTexts() {
  SkinState& skin = Skin();
  SurfaceReset(skin.TitleText, false);
  SurfaceReset(skin.AlbumText, false);
  SurfaceReset(skin.ArtistText, false);
  SurfaceReset(skin.TitleLineText, false);
}

void PlaceTrackTexts() {
  const SkinState& skin = Skin();
  LayoutMetrics& m = Screen().layout;
  m.TitleTextX = Centred(skin.TitleText);
  m.AlbumTextX = Centred(skin.AlbumText);
  m.ArtistTextX = Centred(skin.ArtistText);
  m.TitleLineTextX = Centred(skin.TitleLineText);
  // Must follow the rendering of the texts, as the header's height depends on theirs.
  LayoutHeader();
}

void UpdateTimeTexts(int seconds) {
  SkinState& skin = Skin();
  char16_t text[32];
  FormatTimeText(seconds, text, 32);
  RenderLine(skin.ElapsedText, text);
  FormatTimeText(RemainingSeconds(seconds, Playback().TrackDuration), text, 32);
  RenderLine(skin.RemainingText, text);
}

void PlaceTimeTexts() {
  const SkinState& skin = Skin();
  LayoutMetrics& m = Screen().layout;
  m.ElapsedTextX = m.SeekBarX - skin.ElapsedText.width - 10;
  m.RemainingTextX = m.SeekBarX + skin.SmallBarOnImage.width + 8;
}

void RenderTrackCountText() {
  const LibraryState& lib = Library();
  char16_t text[64];
  plat::FormatText(text, 64, u"%d of %d", lib.TrackIndex + 1, lib.FolderTrackCount);
  Surface& surface = Skin().TrackCountText;
  RenderLine(surface, text);
  Screen().layout.TrackCountTextX = Centred(surface);
}

void ShowStartedTrack(const StartedTrack& track) {
  // Stands in for missing tags, so that the code below needs no null test; static, as the
  // reference to it lives through the whole call.
  static const TagInfo kNoTags{};
  const TagInfo& tags = track.tags ? *track.tags : kNoTags;
  if (track.tagged) {
    RenderAlbumText(tags.album);
    RenderArtistText(tags.artist);
  } else {
    // Empties the title as well, which is why the title is rendered only after this branch.
    EmptyTrackTexts();
  }
  RenderTitleTexts(tags.title);
  PlaceTrackTexts();
  UpdateTimeTexts(track.startSeconds);
  // ElapsedText is placed by its right end, so its new width must be known by now.
  PlaceTimeTexts();
  RenderTrackCountText();
}

void ShowPlayerTrackInfo(const PlayerTrackInfo& info) {
  if (Given(info.title)) RenderTitleTexts(info.title);
  if (Given(info.album)) RenderAlbumText(info.album);
  if (Given(info.artist)) RenderArtistText(info.artist);
  PlaceTrackTexts();
}

void ShowPlayPosition(int32_t seconds) {
  const ViewState& v = Views();
  // During a seek drag the time texts belong to the seek target; a playing position written here
  // would overwrite it. Hidden controls need no rendering either, since ToggleControls renders the
  // times when it shows them.
  if (Screen().display.suspended || !v.ControlsShown || v.SeekDragging) return;
  UpdateTimeTexts(seconds);
}
