// What a touch-down on the now-playing screen hits and what its release does.
#include "platform/registry.h"
#include "tests/library/fixtures.h"
#include "tests/support/temp_folder.h"
#include "tests/views/now_playing_fixture.h"
#include "views/list_screen.h"
#include "views/play_taps.h"
#include "views/track_panel.h"

namespace nowplaying_test {
namespace {

class NowPlayingTouch : public NowPlayingScreen {
 protected:
  void SetUp() override {
    NowPlayingScreen::SetUp();
    plat::RegistryOpen(config_.path);
    Views().ViewMode = NowPlayingView;
  }
  void TearDown() override {
    plat::RegistryClose();
    NowPlayingScreen::TearDown();
  }
  static uint32_t Stored(const char16_t* name) {
    plat::HKEY key;
    uint32_t value = 0xDEAD, type = 0, size = 4;
    if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, kSettingsKey, &key) != plat::ERROR_SUCCESS) return value;
    plat::RegQueryValueEx(key, name, &type, reinterpret_cast<uint8_t*>(&value), &size);
    plat::RegCloseKey(key);
    return value;
  }
  // The controls band up, as after a tap on the cover and six frames.
  void Controls() {
    Views().ControlsShown = true;
    for (int i = 0; i < 7; ++i) Frame();
  }
  TempFolder config_;
};

TEST_F(NowPlayingTouch, RepeatCyclesThroughItsThreeStatesAndStoresEach) {
  Controls();
  const uint8_t expected[] = {1, 2, 0, 1};
  for (uint8_t value : expected) {
    Tap(28, 160);
    EXPECT_EQ(AppSettings().RepeatAlbum, value);
    EXPECT_EQ(Stored(u"RepeatAlbum"), value);
  }
  EXPECT_TRUE(Views().ControlsShown);  // the taps did not toggle the band
  // Pressed on the icon, released off it: cancelled.
  Touch(28, 160, 50, 200, 160);
  EXPECT_EQ(AppSettings().RepeatAlbum, 1);
  // A stored value outside 0..2 starts the cycle over.
  AppSettings().RepeatAlbum = 9;
  Tap(28, 160);
  EXPECT_EQ(AppSettings().RepeatAlbum, 0);
}

TEST_F(NowPlayingTouch, ShuffleTogglesAndStores) {
  Controls();
  Tap(450, 160);
  EXPECT_EQ(AppSettings().PlayShuffle, 1);
  EXPECT_EQ(Stored(u"PlayShuffle"), 1u);
  Tap(450, 160);
  EXPECT_EQ(AppSettings().PlayShuffle, 0);
  EXPECT_EQ(Stored(u"PlayShuffle"), 0u);
  EXPECT_TRUE(Views().ControlsShown);
}

TEST_F(NowPlayingTouch, IconsAreInertWithoutTheBandAndATapOnTheCoverTogglesIt) {
  Tap(28, 160);  // no band: a tap on the cover, which brings the band
  EXPECT_EQ(AppSettings().RepeatAlbum, 0);
  EXPECT_TRUE(Views().ControlsShown);
  Playback().PlaybackPaused = 1;
  Playback().PlaybackPosition = 77;
  Tap(240, 400);
  EXPECT_FALSE(Views().ControlsShown);
  Tap(240, 400);
  EXPECT_TRUE(Views().ControlsShown);
  EXPECT_EQ(Playback().PlaybackPosition, 77);  // paused: the position is kept
  // Not taps: too short, or released 20 pixels away on either axis.
  struct Case {
    uint32_t ms;
    int dx, dy;
  } cases[] = {{30, 0, 0}, {50, 20, 0}, {50, 0, -20}, {10, 5, 5}};
  for (const Case& c : cases) {
    Touch(240, 400, c.ms, 240 + c.dx, 400 + c.dy);
    EXPECT_TRUE(Views().ControlsShown) << c.ms << " " << c.dx << " " << c.dy;
  }
  Touch(240, 400, 31, 259, 381);
  EXPECT_FALSE(Views().ControlsShown);
}

TEST_F(NowPlayingTouch, SeekKnobReleasedInItsBandSeeksAndOutsideLeavesThePosition) {
  Playback().TrackDuration = 240;
  Playback().PlaybackPosition = 60;
  Controls();
  const int32_t knob = Views().SeekKnobX;  // 130 + 55 - 10
  ASSERT_EQ(knob, 175);
  const int kx = knob + 10, ky = M().SeekKnobY + 10;

  // Held: the target starts at the playing position (a stale target is not sought).
  Playback().SeekTarget = 5;
  NowPlayingTouchDown(kx, ky);
  EXPECT_TRUE(Views().SeekDragging);
  EXPECT_EQ(Playback().SeekTarget, 60);
  EXPECT_EQ(Views().LastSeekDragX, -1);
  NowPlayingTouchUp(kx, ky);
  EXPECT_FALSE(Views().SeekDragging);
  EXPECT_EQ(Playback().PlaybackPosition, 60);

  // Moved (as the finger tracking does) and released in the band: the new position.
  NowPlayingTouchDown(kx, ky);
  Playback().SeekTarget = 200;
  Views().SeekKnobX = 130 + 183 - 10;
  Playback().PendingSeek = false;
  NowPlayingTouchUp(300, M().SeekKnobY + 2 * 20 - 1);
  EXPECT_EQ(Playback().PlaybackPosition, 200);
  EXPECT_TRUE(Playback().PendingSeek);

  // Released outside the band (just below it): nothing is sought, and the next
  // frame puts the knob back at the playing position.
  Playback().PendingSeek = false;
  NowPlayingTouchDown(130 + 183, ky);
  Playback().SeekTarget = 10;
  Views().SeekKnobX = 130;
  NowPlayingTouchUp(140, M().SeekKnobY + 2 * 20);
  EXPECT_FALSE(Views().SeekDragging);
  EXPECT_EQ(Playback().PlaybackPosition, 200);
  EXPECT_FALSE(Playback().PendingSeek);
  Frame();
  EXPECT_EQ(Views().SeekKnobX, 130 + 220 * 200 / 240 - 10);

  // Without the band the knob's place is the cover; with the track panel over
  // the band, the panel's first row.
  Views().ControlsShown = false;
  NowPlayingTouchDown(kx, ky);
  EXPECT_FALSE(Views().SeekDragging);
  EXPECT_TRUE(Kinetic().dragging);
  Kinetic().dragging = 0;
  Views().ControlsShown = true;
  Views().TrackPanelShown = true;
  Library().FolderTrackCount = 3;
  Views().SeekKnobX = knob;
  NowPlayingTouchDown(kx, ky);
  EXPECT_FALSE(Views().SeekDragging);
  EXPECT_TRUE(Views().PressedRowBox.on);
}

TEST_F(NowPlayingTouch, DoubleTapOnTheHeaderIsConsumedAndTheBackButtonIsNeverItsFirstTap) {
  ViewState& np = Views();
  plat::ClockAdvance(1000);
  Tap(200, 50);
  const uint32_t first = np.LastHeaderTap.tick;
  EXPECT_EQ(np.LastHeaderTap.x, 200);
  // The second tap, 50 ms later and 39 pixels away: the album flow opens, the
  // drag ends and the tap is not remembered.
  Kinetic().dragging = 1;
  NowPlayingTouchDown(239, 89);
  plat::ClockAdvance(50);
  NowPlayingTouchUp(239, 89);
  EXPECT_EQ(Kinetic().dragging, 0);
  EXPECT_EQ(np.LastHeaderTap.tick, first);
  EXPECT_EQ(np.LastHeaderTap.x, 200);
  // Too far or too late: a new first tap.
  plat::ClockAdvance(300);
  Tap(200, 50);
  EXPECT_EQ(np.LastHeaderTap.tick, plat::GetTickCount());
  Tap(241, 50);
  EXPECT_EQ(np.LastHeaderTap.x, 241);

  // The back button goes back to the track list and is not remembered.
  plat::ClockAdvance(300);
  Kinetic().distanceY = 40;
  Kinetic().timeY = 100;
  Tap(60, 50);
  EXPECT_EQ(Views().ViewMode, TrackListView);
  EXPECT_EQ(Kinetic().distanceY, 0);
  EXPECT_EQ(Kinetic().timeY, 0u);
  EXPECT_EQ(np.LastHeaderTap.x, 241);
  // The list screen was drawn on white and kept for the slide.
  EXPECT_EQ(Skin().ScreenSnapshot.width, 480);
  EXPECT_EQ(Skin().ScreenSnapshot.pixels[300 * 480 + 10], 0xFFFF);
  Views().ViewMode = NowPlayingView;
  Tap(90, 50);  // 30 pixels from the back tap, at once: only a first tap
  EXPECT_EQ(np.LastHeaderTap.x, 90);
  EXPECT_EQ(Views().ViewMode, NowPlayingView);
  // Pressed on back, released beside it: no back, an ordinary header tap.
  plat::ClockAdvance(300);
  Touch(60, 50, 50, 120, 50);
  EXPECT_EQ(Views().ViewMode, NowPlayingView);
  EXPECT_EQ(np.LastHeaderTap.x, 120);
}

TEST_F(NowPlayingTouch, TransportButtonsAreHeldUntilTheReleaseAndTheVolumeKnobStoresTheVolume) {
  ViewState& np = Views();
  np.HeaderPanelFade = 32;
  Frame();
  struct Case {
    int x;
    bool NowPlayingPresses::* flag;
  } cases[] = {{240, &NowPlayingPresses::play},
               {350, &NowPlayingPresses::forward},
               {120, &NowPlayingPresses::backward}};
  for (const Case& c : cases) {
    NowPlayingTouchDown(c.x, 560);
    EXPECT_TRUE(np.pressed.*c.flag) << c.x;
    NowPlayingTouchUp(c.x, 700);  // released off the button: cancelled
    EXPECT_FALSE(np.pressed.*c.flag) << c.x;
  }
  // The volume knob (at 90 + 240 - 13 for 80) is held from its band to the bottom.
  ASSERT_EQ(np.VolumeKnobX, 317);
  NowPlayingTouchDown(317 + 30, 620);
  EXPECT_TRUE(np.VolumeDragging);
  AppSettings().MusicVolume = 33;  // as the drag sets it
  NowPlayingTouchUp(100, 300);
  EXPECT_FALSE(np.VolumeDragging);
  EXPECT_EQ(Stored(u"MusicVolume"), 33u);
  NowPlayingTouchDown(317 - 27, 620);  // left of the knob's region
  EXPECT_FALSE(np.VolumeDragging);
}

TEST_F(NowPlayingTouch, PanelRowsArePressedAndATapPlaysTheRow) {
  SkinState& k = Skin();
  Solid(k.TrackPanel, 480, 4 * 56, kPanel);
  Library().FolderTrackCount = 4;
  Library().TrackIndex = 0;
  Views().TrackPanelShown = true;
  ViewState& np = Views();
  np.TrackPanelScroll = -20;
  const int top = H() - 20 + 64;
  NowPlayingTouchDown(200, top + 2 * 56 + 3);
  EXPECT_TRUE(np.PressedRowBox.on);
  EXPECT_EQ(np.PressedRowBox.rect.top, top + 2 * 56);
  EXPECT_EQ(np.PressedRowBox.rect.bottom, top + 3 * 56);
  EXPECT_EQ(np.PressedRowBox.rect.right, 480);
  EXPECT_TRUE(Kinetic().dragging);
  static std::vector<int32_t> tapped;
  tapped.clear();
  OnPlayTaps().folderRowTapped = [](int32_t row) { tapped.push_back(row); };
  plat::ClockAdvance(40);
  NowPlayingTouchUp(205, top + 2 * 56 + 8);
  EXPECT_EQ(tapped, std::vector<int32_t>{2});  // app/ plays it
  EXPECT_FALSE(Views().ControlsShown);  // the panel's taps never toggle the band
  Kinetic().dragging = 0;

  // Below the last row, or above the first: no row.
  NowPlayingTouchDown(200, top + 4 * 56 + 3);
  plat::ClockAdvance(40);
  NowPlayingTouchUp(200, top + 4 * 56 + 3);
  NowPlayingTouchDown(200, top - 1);
  plat::ClockAdvance(40);
  NowPlayingTouchUp(200, top - 1);
  EXPECT_EQ(tapped, std::vector<int32_t>{2});
  OnPlayTaps() = {};
}

TEST_F(NowPlayingTouch, TrackPanelButtonFlipsAndPacesItsTurningFrames) {
  Solid(Skin().TrackPanel, 480, 3 * 56, kPanel);
  ViewState& np = Views();
  np.TrackPanelValid = true;  // rendered for this folder: kept
  np.HeaderPanelFade = 32;
  plat::ClockAdvance(100);  // the previous paced frame is long ago
  const uint32_t start = plat::GetTickCount();
  Tap(440, 60);
  // 14 turning frames, each 25 ms after the one before (the first at once).
  EXPECT_EQ(plat::GetTickCount() - start, 50u + 13u * 25u);
  EXPECT_TRUE(Views().TrackPanelShown);
  EXPECT_TRUE(np.TrackPanelValid);
  // The last frame: the panel at its place (full size again), the header over it.
  const int top = H() + 64;
  EXPECT_EQ(At(240, top + 40), kPanel);
  EXPECT_EQ(At(240, 100), Blend(kTopBar, 0, 20));
  EXPECT_EQ(At(470, 60), kDefaultSmallCover);

  AppSettings().NoSoftKey = 1;  // no control bar over the reflection
  Tap(440, 60);
  EXPECT_FALSE(Views().TrackPanelShown);
  // The cover back at its place, one pixel lower at the end of the grow, with its
  // reflection below.
  EXPECT_EQ(At(240, M().CoverTop), 0);
  EXPECT_EQ(At(240, M().CoverTop + 1), kCover);
  EXPECT_EQ(At(240, M().CoverTop + 480), kCover);
  const uint16_t reflection = At(240, M().CoverTop + 1 + 480 + 2);
  EXPECT_NE(reflection, 0);
  EXPECT_NE(reflection, kCover);
}

TEST_F(NowPlayingTouch, ListingTheFolderAsksForANewPanelAndSetsItsScrollRange) {
  TempRoot root;
  for (int i = 0; i < 12; ++i) root.File("t" + std::to_string(10 + i) + ".mp3");
  ViewState& np = Views();
  np.TrackPanelValid = true;
  np.TrackPanelScroll = -100;
  ShowFolderTrackList(true);
  EXPECT_FALSE(np.TrackPanelValid);  // the next flip renders it for this folder
  EXPECT_EQ(np.TrackPanelScroll, 0);
  EXPECT_EQ(np.TrackPanelMinOffset, 640 / 2 - 12 * 56 - 5);
  EXPECT_EQ(np.TrackPanelScrollLow, np.TrackPanelMinOffset - 160);
  EXPECT_EQ(np.TrackPanelScrollHigh, 160);
  // The first flip renders it: a row for each track.
  Solid(Skin().PanelBackgroundImage, 64, 64, kPanel, false);
  Tap(440, 60);
  EXPECT_TRUE(Views().TrackPanelShown);
  EXPECT_TRUE(np.TrackPanelValid);
  EXPECT_EQ(Skin().TrackPanel.height, 12 * 56);
  // An open panel is rendered again at once for a new folder listing.
  SurfaceReset(Skin().TrackPanel, false);
  ShowFolderTrackList(true);
  EXPECT_TRUE(np.TrackPanelValid);
  EXPECT_EQ(Skin().TrackPanel.height, 12 * 56);
}

TEST_F(NowPlayingTouch, KeySeekStepsFiveSecondsFromThePositionWithinTheTrack) {
  Playback().TrackDuration = 240;
  Playback().PlaybackPosition = 100;
  for (int n = 0; n < 40; ++n) {
    SeekStep(true, n);
    const int32_t target = std::min(100 + 5 * n + 5, 240);
    ASSERT_EQ(Playback().SeekTarget, target) << n;
    EXPECT_EQ(Views().SeekKnobX, 130 + target * 220 / 240 - 10) << n;
  }
  EXPECT_TRUE(Views().SeekDragging);
  Playback().PlaybackPosition = 12;
  SeekStep(false, 0);
  EXPECT_EQ(Playback().SeekTarget, 7);
  SeekStep(false, 1);
  EXPECT_EQ(Playback().SeekTarget, 2);
  SeekStep(false, 2);
  EXPECT_EQ(Playback().SeekTarget, 0);
  EXPECT_EQ(Views().SeekKnobX, 120);
  // Without a duration the knob stays at the bar's start; a huge count is still a count.
  Playback().TrackDuration = 0;
  SeekStep(true, 3);
  EXPECT_EQ(Playback().SeekTarget, 0);
  EXPECT_EQ(Views().SeekKnobX, 120);
  Playback().TrackDuration = 240;
  SeekStep(true, INT32_MAX);
  EXPECT_EQ(Playback().SeekTarget, 240);
  SeekStep(false, INT32_MAX);
  EXPECT_EQ(Playback().SeekTarget, 0);
}

}  // namespace
}  // namespace nowplaying_test
