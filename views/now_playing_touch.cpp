// What a touch-down on the now-playing screen hits and what its release means.
#include <cstdlib>

#include "core/dispatch.h"
#include "core/settings.h"
#include "device/power.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "platform/clock.h"
#include "playback/playback_state.h"
#include "playback/player_host.h"
#include "views/album_flow.h"
#include "views/flip_transition.h"
#include "views/kinetic.h"
#include "views/list_screen.h"
#include "views/list_views.h"
#include "views/now_playing.h"
#include "views/now_playing_regions.h"
#include "views/now_playing_texts.h"
#include "views/play_taps.h"
#include "views/track_panel.h"
#include "views/view_state.h"

namespace {


// The track-panel row under y, or -1.
int32_t PanelRow(int32_t y, const NowPlayingRegions& r) {
  const int32_t rowHeight = Screen().layout.RowHeight;
  // A y above the panel must be refused before the division, which rounds towards zero: 10 pixels
  // above the panel would otherwise count as row 0.
  if (rowHeight <= 0 || y < r.panelTop) return -1;
  const int32_t row = (y - r.panelTop) / rowHeight;
  return row < Library().FolderTrackCount ? row : -1;
}

HighlightBox RowBox(int32_t row, const NowPlayingRegions& r) {
  return {true, TrackPanelRowRect(r, row, Screen().layout.RowHeight)};
}

// The icons are tested before the drag begins, so a press on repeat or shuffle neither scrolls nor
// marks a row. They count only while they can be seen, with the controls shown and the panel away.
void PressMiddle(int32_t x, int32_t y, const NowPlayingRegions& r) {
  ViewState& v = Views();
  if (v.ControlsShown && !v.TrackPanelShown) {
    if (r.repeat.Holds(x, y)) {
      v.pressed.repeat = true;
      return;
    }
    if (r.shuffle.Holds(x, y)) {
      v.pressed.shuffle = true;
      return;
    }
  }
  if (!r.middle.Holds(x, y)) return;
  BeginDrag(x, y, true);
  if (!v.TrackPanelShown) return;
  const int32_t row = PanelRow(y, r);
  // Below the last row or above the first there is nothing to mark, but the drag has already begun
  // and can still scroll the panel.
  if (row < 0) return;
  v.PressedRowBox = RowBox(row, r);
}

// Back to the track list: its screen slides in from the left over this view.
void BackToTrackList() {
  SkinState& skin = Skin();
  KineticState& kinetic = Kinetic();
  Views().ViewMode = TrackListView;
  // The kinetic state is shared by the panel and the list, so a glide left over from here would
  // carry on in the track list.
  kinetic.distanceY = 0;
  kinetic.timeY = 0;
  ListScreen().ListBounce = false;
  SnapshotTrackList();
  // The outgoing side is an empty Surface: this view is drawn live at that side's x in each frame,
  // by way of nowPlayingFollows.
  SurfaceReset(skin.ScratchText, false);
  SlideTransition({.first = skin.ScreenSnapshot,
                   .second = skin.ScratchText,
                   .direction = SlideFirstFromLeft,
                   .nowPlayingFollows = SlideWithSecond});
  SetTrackListLimits();
}

// The cover turns over into the track panel, or the panel back into the cover.
void FlipTrackPanel(const NowPlayingRegions& r) {
  ViewState& v = Views();
  SkinState& skin = Skin();
  // The panel is rendered lazily: a new folder only marks it invalid while it is hidden, and the
  // next flip draws it here.
  if (!v.TrackPanelValid) {
    RenderTrackPanel();
    v.TrackPanelValid = true;
  }
  const Surface& cover = NowPlayingCover(skin);
  const int32_t coverTop = Screen().layout.CoverTop;
  // Must outlive the flip, as the panel reference below may point to this copy.
  SurfaceHandle copy;
  // Passed by reference: for a tall panel scrolled above the screen's top, TrackPanelForFlip sets
  // it to 0 and starts the copy at the matching row.
  int32_t panelY = r.panelTop;
  const Surface& panel = TrackPanelForFlip(copy, panelY);
  if (v.TrackPanelShown) {
    FlipTransition(panel, cover, panelY, coverTop, false, true, FlipRightEdgeAway, false);
  } else {
    FlipTransition(cover, panel, coverTop, panelY, true, false, FlipLeftEdgeAway, false);
  }
}

// A release on the header band; true when the view changed.
bool ReleaseHeader(int32_t x, int32_t y, const NowPlayingRegions& r) {
  ViewState& v = Views();
  // The flags are copied and cleared before the hit tests, so a press released elsewhere is
  // forgotten and cannot fire at a later release.
  const bool back = v.pressed.back, panel = v.pressed.trackPanelButton;
  v.pressed.back = false;
  v.pressed.trackPanelButton = false;
  if (back && r.back.Holds(x, y)) {
    BackToTrackList();
    return true;
  }
  if (panel && r.trackPanelButton.Holds(x, y)) {
    FlipTrackPanel(r);
    return true;
  }
  // Reached also when the finger slid off a pressed button; a release that is no second tap leaves
  // the view as it is.
  if (!IsSecondTap(v.LastHeaderTap, x, y)) return false;
  Dispatch().EnterAlbumFlow(Orientation0);
  Kinetic().dragging = 0;
  return true;
}

// A button acts only when the press and the release both fall on it; sliding off before letting go
// cancels it.
void ReleaseControlBar(int32_t x, int32_t y, const NowPlayingRegions& r) {
  ViewState& v = Views();
  const bool play = v.pressed.play, forward = v.pressed.forward, backward = v.pressed.backward;
  v.pressed.play = v.pressed.forward = v.pressed.backward = false;
  if (play && r.play.Holds(x, y)) {
    Dispatch().TogglePause();
  } else if (forward && r.forward.Holds(x, y)) {
    if (OnPlayTaps().forwardTapped) OnPlayTaps().forwardTapped();
  } else if (backward && r.backward.Holds(x, y)) {
    if (OnPlayTaps().backwardTapped) OnPlayTaps().backwardTapped();
  }
}

// Repeat cycles off, the folder, the track; shuffle toggles; each is stored at once.
bool ReleaseRepeatOrShuffle(int32_t x, int32_t y, const NowPlayingRegions& r) {
  ViewState& v = Views();
  Settings& settings = AppSettings();
  const bool repeat = v.pressed.repeat, shuffle = v.pressed.shuffle;
  v.pressed.repeat = v.pressed.shuffle = false;
  if (repeat && r.repeat.Holds(x, y)) {
    // The step past the last mode equals RepeatModeCount and wraps to RepeatOff, as does a stored
    // value already beyond the range.
    const int next = settings.RepeatAlbum + 1;
    settings.RepeatAlbum = static_cast<uint8_t>(next >= RepeatModeCount ? RepeatOff : next);
    WriteSettingDword(u"RepeatAlbum", settings.RepeatAlbum);
    return true;
  }
  if (shuffle && r.shuffle.Holds(x, y)) {
    settings.PlayShuffle = settings.PlayShuffle ? 0 : 1;
    WriteSettingDword(u"PlayShuffle", settings.PlayShuffle);
    return true;
  }
  return false;
}

// A tapped track-panel row plays its track.
void PlayPanelRow(int32_t row, const NowPlayingRegions& r) {
  // The box is set again because the finger may have come up on another row than it went down on;
  // the row under the release is the one played.
  Views().PressedRowBox = RowBox(row, r);
  if (OnPlayTaps().folderRowTapped) OnPlayTaps().folderRowTapped(row);
}

void ToggleControls() {
  ViewState& v = Views();
  v.ControlsShown = !v.ControlsShown;
  if (!v.ControlsShown) return;
  PlaybackState& playback = Playback();
  // While paused the stored position stands; otherwise the player is asked, so that the texts are
  // right from the first frame the controls are shown.
  if (!playback.PlaybackPaused) playback.PlaybackPosition = static_cast<int32_t>(PlayerPosition());
  Dispatch().UpdateTimeTexts(playback.PlaybackPosition);
}

void ReleaseMiddle(int32_t x, int32_t y, const NowPlayingRegions& r) {
  const ViewState& v = Views();
  // Comes before the tap test, since a press on an icon returned without beginning a drag.
  if (v.ControlsShown && !v.TrackPanelShown && ReleaseRepeatOrShuffle(x, y, r)) return;
  if (!IsTap(x, y)) return;
  if (v.TrackPanelShown) {
    const int32_t row = PanelRow(y, r);
    // Needs a row marked by the press as well as a row under the release. With the panel shown, no
    // tap gets as far as toggling the controls.
    if (v.PressedRowBox.on && row >= 0) PlayPanelRow(row, r);
    return;
  }
  ToggleControls();
}

}  // namespace

// The order of the tests decides who gets a press where areas overlap: the seek knob, the header
// band, the volume knob, then the middle or the control bar. Only state is set here; the actions
// wait for the release.
void NowPlayingTouchDown(int x, int y) {
  ViewState& v = Views();
  const LayoutMetrics& m = Screen().layout;
  const NowPlayingRegions r = CurrentNowPlayingRegions();
  // The knob is held only where it can be seen: the track panel hides the band
  // (and its first row lies where the knob would be).
  if (v.ControlsShown && !v.TrackPanelShown && r.seekKnob.Holds(x, y)) {
    // The target starts at the playing position, so a knob released without a
    // move seeks nowhere; the first move always sets it.
    v.SeekDragging = true;
    v.LastSeekDragX = -1;
    Playback().SeekTarget = Playback().PlaybackPosition;
    return;
  }
  // The header band takes the press even between its buttons. Nothing is marked then, but the
  // release can still count as a header tap.
  if (y < NowPlayingHeaderBand) {
    if (r.back.Holds(x, y)) {
      v.pressed.back = true;
    } else if (r.trackPanelButton.Holds(x, y)) {
      v.pressed.trackPanelButton = true;
    }
    return;
  }
  if (y > m.VolumeKnobY && r.volumeKnob.Holds(x, y)) {
    v.VolumeDragging = true;
    return;
  }
  // With NoSoftKey set, presses in the control bar go to the middle too, so the three buttons
  // below are never marked.
  if (y <= m.ControlBarTop || AppSettings().NoSoftKey) {
    PressMiddle(x, y, r);
    return;
  }
  if (r.play.Holds(x, y)) {
    v.pressed.play = true;
  } else if (r.forward.Holds(x, y)) {
    v.pressed.forward = true;
  } else if (r.backward.Holds(x, y)) {
    v.pressed.backward = true;
  }
}

void NowPlayingTouchUp(int x, int y) {
  ViewState& v = Views();
  const LayoutMetrics& m = Screen().layout;
  if (InMinimiseCorner(x, y)) {
    MinimiseWindow();
    return;
  }
  const NowPlayingRegions r = CurrentNowPlayingRegions();
  if (v.SeekDragging) {
    v.SeekDragging = false;
    // Only the height counts, so the finger may be anywhere along the bar. With SeekKnobY 600 and
    // a knob 20 high, a release from y 581 to 639 seeks; one outside drops the target and playing
    // goes on unchanged.
    if (y > r.seekBandTop && y < r.seekBandBottom) {
      PlaybackState& playback = Playback();
      playback.PlaybackPosition = playback.SeekTarget;
      playback.PendingSeek = true;
      Dispatch().ApplyPendingSeek();
    }
    return;
  }
  // A header release that changes no view falls through, so a volume drag let go up here is still
  // ended and stored.
  if (y < NowPlayingHeaderBand && ReleaseHeader(x, y, r)) return;
  if (v.VolumeDragging) {
    v.VolumeDragging = false;
    WriteSettingDword(u"MusicVolume", static_cast<uint32_t>(AppSettings().MusicVolume));
  }
  // The same boundary as at the press: ControlBarTop itself still belongs to the middle.
  if (y > m.ControlBarTop) {
    ReleaseControlBar(x, y, r);
    return;
  }
  ReleaseMiddle(x, y, r);
}

// Forgets the marked buttons, the marked row and a volume drag without running their actions or
// storing the volume. SeekDragging keeps its value.
void NowPlayingClearPresses() {
  ViewState& v = Views();
  v.pressed = NowPlayingPresses{};
  v.PressedRowBox.on = false;
  v.VolumeDragging = false;
}
