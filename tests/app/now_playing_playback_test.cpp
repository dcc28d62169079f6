// The now-playing screen over a generated library on the simulated player, with
// the default skin and the real finger: a track tapped in the list, the transport
// buttons, the volume and seek drags, the controls band's times and a tapped row
// of the track panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "library/scan.h"
#include "platform/media/sim/sim_media.h"
#include "platform/text.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "tests/app/finger.h"
#include "tests/app/playback_fixture.h"
#include "views/view_state.h"

namespace {

using finger::Down;
using finger::Move;
using finger::Tap;
using finger::Up;

int TrackRowY(int row) { return 100 + 56 * row + 20; }

bool Called(const std::string& call) {
  const std::vector<std::string> calls = pb::Calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Library: \Music\A 01 02 03 (entries 0-2), B 01 02 (3-4), C 01 02 (5-6).
class NowPlayingPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    pb::LibrarySetup setup;
    setup.prepare = [] { finger::CopyDefaultSkin(); };
    ASSERT_TRUE(pb::Start(setup));
    harness::RunFor(300);
    ASSERT_EQ(Views().ViewMode, TrackListView);
  }
  void TearDown() override { harness::Stop(); }
  static const LayoutMetrics& M() { return Screen().layout; }
  static int32_t H() { return Skin().HeaderBarColumn.height; }
  // Taps row in the track list and lets the slide and the first frames run.
  static void StartRow(int row) {
    Tap(200, TrackRowY(row));
    harness::RunFor(300);
    ASSERT_EQ(Views().ViewMode, NowPlayingView);
  }
  static int PlayX() { return M().PlayButtonX + Skin().PlayImage.width / 2; }
  static int ForwardX() { return M().ForwardButtonX + Skin().ForwardImage.width / 2; }
  static int BackwardX() { return M().BackwardButtonX + Skin().BackwardImage.width / 2; }
  static int ButtonY() { return M().ControlBarTop + Skin().PlayImage.height / 2; }
};

TEST_F(NowPlayingPlayback, TappedTrackShowsItsCoverAndTextsWithTheControlsHidden) {
  // The controls were up when the list was left.
  Views().ControlsShown = true;
  Views().ControlsFade = 30;
  Views().TrackPanelShown = true;
  StartRow(1);
  EXPECT_EQ(pb::Index(), 1);
  EXPECT_FALSE(Views().ControlsShown);
  EXPECT_FALSE(Views().TrackPanelShown);
  EXPECT_GT(Skin().TitleText.width, 0);  // "02" from the file name
  // The default cover is shown at its place with the header over the band.
  const SkinState& skin = Skin();
  EXPECT_EQ(harness::Pixel(M().CoverX + 240, M().CoverTop + 240),
            skin.DefaultCoverImage.pixels[240 * skin.DefaultCoverImage.width + 240]);
}

TEST_F(NowPlayingPlayback, TransportButtonsPauseAndChangeTheTrackOnlyWhenReleasedOnThem) {
  StartRow(0);
  Tap(PlayX(), ButtonY());
  EXPECT_EQ(Playback().PlaybackPaused, 1);
  EXPECT_EQ(plat::SimMediaCurrent().state, plat::PlayStatePaused);
  EXPECT_EQ(pb::Dword(u"Status"), 1u);
  Tap(PlayX(), ButtonY());
  EXPECT_EQ(Playback().PlaybackPaused, 0);

  Tap(ForwardX(), ButtonY());
  EXPECT_EQ(pb::Index(), 1);
  Down(ForwardX(), ButtonY());
  Up(ForwardX(), M().CoverTop + 100, 50);  // lifted off the button: cancelled
  EXPECT_EQ(pb::Index(), 1);
  Tap(BackwardX(), ButtonY());  // within the first seconds: the previous track
  EXPECT_EQ(pb::Index(), 0);
}

TEST_F(NowPlayingPlayback, VolumeKnobDragSetsThePlayersVolumeAndStoresItOnRelease) {
  StartRow(0);
  const int knob = Views().VolumeKnobX + Skin().BarKnobImage.width / 2;
  const int y = M().VolumeKnobY + 5;
  Down(knob, y);
  ASSERT_TRUE(Views().VolumeDragging);
  Move(M().VolumeBarX + Skin().BarOnImage.width / 4, y, 20);
  EXPECT_EQ(AppSettings().MusicVolume, 25);
  EXPECT_EQ(plat::SimMediaCurrent().volume, 25);
  Move(M().VolumeBarX - 40, y, 20);  // past the start
  EXPECT_EQ(AppSettings().MusicVolume, 0);
  Up(M().VolumeBarX - 40, y, 20);
  EXPECT_EQ(pb::Dword(u"MusicVolume"), 0u);
  EXPECT_FALSE(Views().VolumeDragging);
}

TEST_F(NowPlayingPlayback, ControlsShowThePlayersPositionAndTheSeekKnobSeeksThePlayer) {
  StartRow(0);
  harness::RunFor(5000);
  Tap(240, M().CoverTop + 200);
  ASSERT_TRUE(Views().ControlsShown);
  EXPECT_GE(Playback().PlaybackPosition, 5);
  harness::RunFor(7 * 66);

  Playback().TrackDuration = 180;  // the generated files carry no length of their own
  harness::RunFor(66);
  const int knob = Views().SeekKnobX + Skin().SmallBarKnobImage.width / 2, y = M().SeekKnobY + 2;
  pb::ClearCalls();
  Down(knob, y);
  Move(M().SeekBarX + Skin().SmallBarOnImage.width / 2, y, 20);
  Up(M().SeekBarX + Skin().SmallBarOnImage.width / 2, y, 20);
  harness::RunFor(0);
  EXPECT_EQ(Playback().PlaybackPosition, 90);
  EXPECT_TRUE(Called("seek 90")) << "the player was asked to seek to the knob's time";
}

TEST_F(NowPlayingPlayback, TappedTrackPanelRowPlaysThatTrackOfTheFolder) {
  StartRow(0);
  Tap(M().ScreenWidth - 40, 60);
  ASSERT_TRUE(Views().TrackPanelShown);
  ASSERT_EQ(Skin().TrackPanel.height, 3 * 56);  // the folder's three tracks
  pb::ClearCalls();
  Playback().PlaybackPaused = 1;
  Playback().PendingSeek = true;
  Tap(240, H() + Views().TrackPanelScroll + 64 + 2 * 56 + 20);
  EXPECT_EQ(Playback().PlaybackPaused, 0);  // a tapped row plays from its start
  EXPECT_FALSE(Playback().PendingSeek);
  EXPECT_EQ(pb::Index(), 2);
  EXPECT_EQ(Library().TrackIndex, 2);
  EXPECT_EQ(pb::Current(), pb::Track('A', 3));
  EXPECT_TRUE(Called("open " + plat::ToUtf8(pb::Track('A', 3))));
  EXPECT_TRUE(Views().TrackPanelShown);
  // Back to the first row: the cursor moves back as far.
  Tap(240, H() + Views().TrackPanelScroll + 64 + 20);
  EXPECT_EQ(pb::Index(), 0);
  EXPECT_EQ(Library().TrackIndex, 0);
}

}  // namespace
