// The now-playing screen in the running program with the default skin, on the
// virtual clock: the frames the animation timer presents, the keys, the finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dispatch_targets.h"
#include "core/settings.h"
#include "core/window_timers.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "library/cover_art.h"
#include "views/now_playing_cover.h"
#include "library/scan.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/script.h"
#include "platform/window.h"
#include "playback/playback_state.h"
#include "tests/app/finger.h"
#include "platform/media/sim/sim_media.h"
#include "tests/app/harness.h"
#include "views/kinetic.h"
#include "views/now_playing.h"
#include "views/album_flow.h"
#include "views/view_state.h"

namespace {

constexpr uint32_t VK_LEFT = 0x25, VK_RIGHT = 0x27;
constexpr uint32_t Tick = AnimationPeriodMs;

using finger::Down;
using finger::Move;
using finger::Tap;
using finger::Up;

// A tap whose release draws frames of its own: their count.
int FramesOfTap(int x, int y) {
  Down(x, y);
  harness::RunFor(plat::kScriptTapMs);
  const int before = harness::FrameCount();
  Up(x, y, 0);
  return harness::FrameCount() - before;
}

void Shot(const std::string& name) {
  const std::string folder = finger::BuildDir() + "/shots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(plat::WriteFramePng(folder + "/" + name, plat::HeadlessPresentedFrame()));
}

// What the finger set in motion in the transport and the album flow.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class NowPlayingScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Options o;
    o.prepare = [] {
      // The default skin beside the program; a last track, so the first showing
      // opens the now-playing screen.
      finger::CopyDefaultSkin();
      harness::WriteSettingDword(u"SaveLastMusic", 1);
      harness::WriteSettingString(u"LastFolder", u"\\Music");
      harness::WriteSettingString(u"LastMusic", u"\\Music\\a.mp3");
      harness::MakeDeviceFile(u"\\Music\\a.mp3", "x");
      plat::SimMediaItem track;
      track.durationMs = 300000;  // longer than the 240 s the tests give the track: a seek to its end stays
      plat::SimMediaSetItem(u"\\Music\\a.mp3", track);
    };
    ASSERT_TRUE(harness::Start(o));
    harness::RunFor(200);
    ASSERT_EQ(Views().ViewMode, NowPlayingView);
    ASSERT_GT(Skin().RepeatImage.width, 0) << "the default skin was not found in " << finger::BuildDir();
    Calls().clear();
    DispatchTargets& t = Dispatch();
    t.NextAlbum = [] { Calls().push_back("next album"), StopFling(); };
    t.PreviousAlbum = [] { Calls().push_back("previous album"), StopFling(); };
    t.EnterAlbumFlow = [](int angle) { Calls().push_back("enter " + std::to_string(angle)), StopFling(); };
    Playback().TrackDuration = 240;
    Playback().PlaybackPosition = 100;
    Playback().PlaybackPaused = 1;  // the position stays where the test puts it
  }
  void TearDown() override { harness::Stop(); }

  static const LayoutMetrics& M() { return Screen().layout; }
  static int32_t H() { return Skin().HeaderBarColumn.height; }
  // Runs n animation ticks; each draws exactly one frame.
  static void Ticks(int n) {
    const int before = harness::FrameCount();
    harness::RunFor(n * Tick);
    ASSERT_EQ(harness::FrameCount() - before, n);
  }
  // The middle of the repeat icon and of the shuffle icon.
  static int RepeatX() { return M().RepeatIconX + Skin().RepeatIconWidth / 2; }
  static int ShuffleX() { return M().ScreenWidth - Skin().RepeatIconWidth / 2; }
  static int IconY() { return M().RepeatIconY + Skin().RepeatImage.height / 2; }
};

TEST_F(NowPlayingScenario, ControlsBandFadesInOverSixFramesAndOutOverSix) {
  Ticks(5);  // the header has faded in
  const int x = M().ScreenWidth / 2 + 40, y = H() + 34;  // the band's shade, beside the seek bar's texts
  const uint16_t cover = harness::Pixel(x, y);
  Tap(M().ScreenWidth / 2, M().CoverTop + 200);
  ASSERT_TRUE(Views().ControlsShown);
  Ticks(1);  // drawn at 0, then 5
  EXPECT_EQ(harness::Pixel(x, y), cover);
  uint16_t previous = cover;
  for (int f = 5; f <= 30; f += 5) {
    EXPECT_EQ(Views().ControlsFade, f);
    Ticks(1);
    if (f <= 14) {  // the shade deepens up to 14
      EXPECT_NE(harness::Pixel(x, y), previous) << f;
    }
    previous = harness::Pixel(x, y);
  }
  const uint16_t shown = harness::Pixel(x, y);
  EXPECT_NE(shown, cover);
  Ticks(2);
  EXPECT_EQ(Views().ControlsFade, 30);
  EXPECT_EQ(harness::Pixel(x, y), shown);

  Tap(M().ScreenWidth / 2, M().CoverTop + 200);
  ASSERT_FALSE(Views().ControlsShown);
  for (int f = 30; f > 0; f -= 5) {
    EXPECT_EQ(Views().ControlsFade, f);
    Ticks(1);
  }
  EXPECT_EQ(Views().ControlsFade, 0);
  Ticks(1);
  EXPECT_EQ(harness::Pixel(x, y), cover);
}

TEST_F(NowPlayingScenario, ThreeTapsOnRepeatCycleItAndStoreEachValue) {
  Tap(M().ScreenWidth / 2, M().CoverTop + 200);
  Ticks(7);
  const uint16_t frame0 = harness::Pixel(RepeatX(), IconY());
  for (uint32_t expected : {1u, 2u, 0u}) {
    Tap(RepeatX(), IconY());
    uint32_t stored = 99;
    ASSERT_TRUE(harness::ReadDword(plat::HKEY_CURRENT_USER, kSettingsKey, u"RepeatAlbum", &stored));
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(AppSettings().RepeatAlbum, expected);
    Ticks(1);
    if (expected == 0) {
      EXPECT_EQ(harness::Pixel(RepeatX(), IconY()), frame0);
    }
  }
  Tap(ShuffleX(), IconY());
  uint32_t shuffle = 99;
  ASSERT_TRUE(harness::ReadDword(plat::HKEY_CURRENT_USER, kSettingsKey, u"PlayShuffle", &shuffle));
  EXPECT_EQ(shuffle, 1u);
  EXPECT_TRUE(Views().ControlsShown);
}

TEST_F(NowPlayingScenario, SeekKnobStopsAtTheBarsEndsAndAReleaseOffItsBandLeavesThePosition) {
  Tap(M().ScreenWidth / 2, M().CoverTop + 200);
  Ticks(7);
  const SkinState& skin = Skin();
  const int half = skin.SmallBarKnobImage.width / 2, width = skin.SmallBarOnImage.width;
  const int32_t knob = Views().SeekKnobX;  // at 100 of 240
  ASSERT_EQ(knob, M().SeekBarX + width * 100 / 240 - half);
  const int ky = M().SeekKnobY + 2;
  const int start = M().SeekBarX - half, end = M().SeekBarX + width - half;

  // Straight to the bar's start, then far past its end and back past its start.
  Down(knob + half, ky);
  ASSERT_TRUE(Views().SeekDragging);
  Move(M().SeekBarX - 40, ky, 20);
  EXPECT_EQ(Playback().SeekTarget, 0);
  EXPECT_EQ(Views().SeekKnobX, start);
  Move(M().ScreenWidth - 1, ky + 3, 20);
  EXPECT_EQ(Playback().SeekTarget, 240);
  EXPECT_EQ(Views().SeekKnobX, end);
  Ticks(1);
  EXPECT_EQ(Views().SeekKnobX, end);  // held: the frame leaves it there
  Move(0, ky, 20);
  EXPECT_EQ(Views().SeekKnobX, start);
  // Released below the knob's band: nothing sought; the next frame puts the knob
  // back at the playing position.
  Up(0, M().SeekKnobY + 2 * skin.SmallBarKnobImage.height, 20);
  EXPECT_FALSE(Views().SeekDragging);
  EXPECT_EQ(Playback().PlaybackPosition, 100);
  EXPECT_FALSE(Playback().PendingSeek);
  Ticks(1);
  EXPECT_EQ(Views().SeekKnobX, knob);

  // Released in the band: the position of the knob.
  Down(knob + half, ky);
  Move(M().SeekBarX + width / 2, ky, 20);
  Up(M().SeekBarX + width / 2, ky, 20);
  EXPECT_EQ(Playback().PlaybackPosition, width / 2 * 240 / width);
  EXPECT_TRUE(Playback().PendingSeek);
}

// The view's buttons and the seek knob ask the player through the action table,
// so its counting entries see them as they see the keys.
TEST_F(NowPlayingScenario, TheControlBarAndTheSeekKnobActThroughTheActionTable) {
  harness::Counted() = harness::Calls{};
  const SkinState& skin = Skin();
  const int y = M().ControlBarTop + skin.PlayImage.height / 2;
  Tap(M().PlayButtonX + skin.PlayImage.width / 2, y);
  EXPECT_EQ(harness::Counted().togglePause, 1);
  Tap(M().ForwardButtonX + skin.ForwardImage.width / 2, y);
  EXPECT_EQ(harness::Counted().shuffleAwareNext, 1);
  Tap(M().BackwardButtonX + skin.BackwardImage.width / 2, y);
  EXPECT_EQ(harness::Counted().previousTrack, 1);

  Playback().PlaybackPaused = 1;
  Playback().PlaybackPosition = 100;
  Tap(M().ScreenWidth / 2, M().CoverTop + 200);  // the controls band
  Ticks(7);
  const int half = skin.SmallBarKnobImage.width / 2, ky = M().SeekKnobY + 2;
  EXPECT_EQ(harness::Counted().applyPendingSeek, 0);
  Down(Views().SeekKnobX + half, ky);
  Move(M().SeekBarX + 10, ky, 20);
  Up(M().SeekBarX + 10, ky, 20);
  EXPECT_EQ(harness::Counted().applyPendingSeek, 1);
  EXPECT_EQ(harness::Counted().togglePause, 1);
}

TEST_F(NowPlayingScenario, HorizontalSwipeChangesTheAlbumOnlyBelowTheHeaderBand) {
  const int line = 2 * (H() + 16);
  struct Case {
    const char* name;
    int y, dx;
    std::vector<std::string> calls;
  } cases[] = {
      {"leftward below the line", line + 40, -10, {"next album"}},
      {"rightward below the line", line + 40, 10, {"previous album"}},
      {"leftward above the line", line - 10, -10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    Down(240, c.y);
    for (int i = 1; i <= 18; ++i) Move(240 + i * c.dx, c.y, 10);  // 180 pixels in 180 ms
    Up(240 + 18 * c.dx, c.y, 10);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_FALSE(Views().ControlsShown);  // a swipe is not a tap
  }
}

TEST_F(NowPlayingScenario, HoldingRightOnA240SecondTrackAt100) {
  Tap(M().ScreenWidth / 2, M().CoverTop + 200);
  for (int n = 1; n <= 30; ++n) {
    harness::KeyDown(VK_RIGHT);
    ASSERT_EQ(Playback().SeekTarget, std::min(100 + 5 * n, 240)) << n;
    EXPECT_TRUE(Views().SeekDragging);
  }
  EXPECT_EQ(Playback().PlaybackPosition, 100);  // nothing sought while the key is down
  Ticks(1);
  const int32_t end = M().SeekBarX + Skin().SmallBarOnImage.width - Skin().SmallBarKnobImage.width / 2;
  EXPECT_EQ(Views().SeekKnobX, end);
  harness::KeyUp(VK_RIGHT);
  EXPECT_EQ(Playback().PlaybackPosition, 240);
  EXPECT_EQ(harness::Counted().applyPendingSeek, 1);
  // A short press of Left: five seconds back.
  harness::Key(VK_LEFT);
  EXPECT_EQ(Playback().PlaybackPosition, 235);
  EXPECT_EQ(harness::Counted().previousTrack, 0);
}

TEST_F(NowPlayingScenario, DoubleTapOnTheHeaderAndTheBackButton) {
  ViewState& np = Views();
  // The double tap opens the album flow for real: the program's own entry, not the swipes' recorder.
  Dispatch().EnterAlbumFlow = ProgramDispatchTargets().EnterAlbumFlow;
  harness::RunFor(1000);
  Tap(200, 60);
  const uint32_t first = np.LastHeaderTap.tick;
  harness::RunFor(100);
  Tap(210, 70);  // within 250 ms and 40 pixels: the album flow, not a new first tap
  EXPECT_EQ(np.LastHeaderTap.tick, first);
  EXPECT_EQ(Views().ViewMode, AlbumFlowView);
  LeaveAlbumFlow();
  harness::RunFor(300);
  // The back button is never a first tap: the tap beside it right after it is one.
  Tap(70, 60);
  EXPECT_EQ(Views().ViewMode, TrackListView);
  Views().ViewMode = NowPlayingView;
  Tap(100, 60);
  EXPECT_EQ(np.LastHeaderTap.x, 100);
}

TEST_F(NowPlayingScenario, PressedPanelRowIsBlueAndTheFlipsDrawEighteenFramesEach) {
  // A panel of three rows with a text in each (the cover cache renders the real one).
  SkinState& skin = Skin();
  const int32_t w = M().ScreenWidth;
  SurfaceScale(skin.TrackPanel, skin.PanelBackgroundImage, w, 3 * 56, false);
  ASSERT_FALSE(SurfaceHasAlpha(skin.TrackPanel));  // its rows are keyed on its background
  const uint16_t text = 0xFFFF;
  for (int r = 0; r < 3; ++r)
    for (int y = 20; y < 30; ++y)
      for (int x = 70; x < 170; ++x) skin.TrackPanel.pixels[(r * 56 + y) * w + x] = text;
  Views().TrackPanelValid = true;
  Views().TrackPanelEndRow = 3;  // the panel holds all its rows
  Library().FolderTrackCount = 3;
  Library().TrackIndex = 0;
  Ticks(5);

  const int button = M().ScreenWidth - 40;
  EXPECT_EQ(FramesOfTap(button, 60), 18);
  EXPECT_TRUE(Views().TrackPanelShown);
  EXPECT_TRUE(plat::TimerRunning(harness::MainWindow(), AnimationTimer));

  const int top = H() + 64;
  Down(300, top + 56 + 10);  // row 1
  Ticks(1);
  EXPECT_EQ(harness::Pixel(300, top + 56 + 10), skin.BlueBrush.colour);
  EXPECT_EQ(harness::Pixel(100, top + 56 + 25), text);
  EXPECT_NE(harness::Pixel(300, top + 10), skin.BlueBrush.colour);
  Up(300, top + 56 + 10 + 40, 20);  // lifted away: not a tap
  Ticks(1);
  EXPECT_NE(harness::Pixel(300, top + 56 + 10), skin.BlueBrush.colour);
  EXPECT_EQ(Library().TrackIndex, 0);

  EXPECT_EQ(FramesOfTap(button, 60), 18);
  EXPECT_FALSE(Views().TrackPanelShown);
}

TEST_F(NowPlayingScenario, ShotsOfAPlayingTrackWithItsControlsAndItsTrackPanel) {
  // A playing track as the play queue leaves it: the default cover with its
  // reflection, the header's three texts, the time texts and the count text.
  ASSERT_FALSE(LoadFolderCover(u"\\Music"));
  SkinState& skin = Skin();
  LayoutMetrics& m = Screen().layout;
  const Display& display = Screen().display;
  const struct {
    Surface* surface;
    const char16_t* text;
    uint32_t colour, flags;
    int32_t* x;
  } texts[] = {
      {&skin.ArtistText, u"The Orvane Players", GreyTextColour, TextCentredWrap, &m.ArtistTextX},
      {&skin.TitleText, u"The Long And Winding Road", WhiteTextColour, TextCentredWrap, &m.TitleTextX},
      {&skin.AlbumText, u"Songs For A Small Screen", GreyTextColour, TextCentredWrap, &m.AlbumTextX},
      {&skin.TrackCountText, u"1 of 3", WhiteTextColour, TextSingleLine, &m.TrackCountTextX},
  };
  for (const auto& t : texts) {
    const bool box = t.flags == TextCentredWrap;
    ASSERT_TRUE(RenderText(*t.surface, display, UiTextHeight, 400, t.colour, t.text, t.flags,
                           box ? m.ScreenWidth - 140 : 0, box ? m.ScreenHeight : 0, 0, BlackBackgroundColour));
    *t.x = (m.ScreenWidth - t.surface->width) / 2;
  }
  LayoutHeader();
  ASSERT_TRUE(RenderText(skin.ElapsedText, display, UiTextHeight, 400, WhiteTextColour, u"1:40", TextSingleLine, 0,
                         0, 0, BlackBackgroundColour));
  ASSERT_TRUE(RenderText(skin.RemainingText, display, UiTextHeight, 400, WhiteTextColour, u"-2:20", TextSingleLine,
                         0, 0, 0, BlackBackgroundColour));
  m.ElapsedTextX = m.SeekBarX - skin.ElapsedText.width - 10;
  m.RemainingTextX = m.SeekBarX + skin.SmallBarOnImage.width + 8;

  Tap(M().ScreenWidth / 2, M().CoverTop + 200);
  Ticks(8);
  Shot("now_playing_controls.png");
  // The reflection stands below the cover, darker than the cover's bottom row.
  ASSERT_GT(skin.CoverReflectionImage.height, 0);
  const int x = M().CoverX + 20;
  EXPECT_NE(harness::Pixel(x, M().ReflectionTop + 2), 0);

  Library().FolderTrackCount = 3;
  Library().TrackIndex = 0;
  SurfaceScale(skin.TrackPanel, skin.PanelBackgroundImage, M().ScreenWidth, 3 * 56, false);
  Views().TrackPanelValid = true;
  Tap(M().ScreenWidth - 40, 60);
  Down(300, H() + 64 + 56 + 10);
  Ticks(1);
  Shot("now_playing_panel.png");
  EXPECT_EQ(harness::Pixel(300, H() + 64 + 56 + 10), skin.BlueBrush.colour);
  Up(300, H() + 64 + 56 + 60, 20);
}

}  // namespace

namespace {

// Playing untouched, the screen changes once a second at most (the seek text's
// tick): the animation ticks keep drawing, but only changed frames are presented.
TEST_F(NowPlayingScenario, APlayingTrackUntouchedPresentsAboutOneFrameASecond) {
  Playback().PlaybackPaused = 0;
  harness::RunFor(2000);  // the header's fade-in is over
  const int frames = harness::FrameCount(), presents = harness::PresentCount();
  const int position = Playback().PlaybackPosition;
  harness::RunFor(60000);
  EXPECT_GE(harness::FrameCount() - frames, 900);  // one frame every 66 ms
  EXPECT_LE(harness::PresentCount() - presents, 62);
  EXPECT_GE(Playback().PlaybackPosition - position, 59);  // the track really played on
}

// A change on the screen reaches it at the next tick: the controls band the
// tapped cover fades in (drawn at 0, then 5), then the seek text of a playing
// track once a second.
TEST_F(NowPlayingScenario, AChangeIsPresentedAtTheNextTick) {
  harness::RunFor(2000);
  int presents = harness::PresentCount();
  harness::RunFor(10 * Tick);
  EXPECT_EQ(harness::PresentCount(), presents);  // the controls hidden: nothing moves
  Tap(M().ScreenWidth / 2, M().CoverTop + 200);
  ASSERT_TRUE(Views().ControlsShown);
  harness::RunFor(Tick);
  harness::RunFor(Tick);
  EXPECT_EQ(harness::PresentCount(), presents + 1);
  harness::RunFor(20 * Tick);  // the band has faded in
  presents = harness::PresentCount();
  harness::RunFor(10000);
  EXPECT_GE(harness::PresentCount() - presents, 9);  // the seek text's second tick
  EXPECT_LE(harness::PresentCount() - presents, 12);
}

}  // namespace
