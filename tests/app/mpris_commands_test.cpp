// The remote's own messages on the whole program (no bus: the requests are made
// as the D-Bus thread makes them): a position set or a seek moves the track like
// the seek bar, past its end to the next one; OpenUri plays a track of the
// library and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/settings.h"
#include "platform/media/sim/sim_media.h"
#include "platform/mpris.h"
#include "playback/mpris_bridge.h"
#include "playback/playback_state.h"
#include "tests/app/playback_fixture.h"
#include "tests/support/no_session_bus.h"

namespace {

using plat::MprisRequest;

// Each test runs the whole program. MPRIS is switched on before the start and off again only after
// the stop, and noBus_, being a member, is built before SetUp and destroyed after TearDown.
class MprisCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::MprisSetEnabled(true);
    ASSERT_TRUE(pb::Start(spec_));
    harness::RunFor(0);
  }
  void TearDown() override {
    harness::Stop();
    plat::MprisSetEnabled(false);
  }
  // Takes a new snapshot for each request, so a relative seek starts from where the previous
  // request left the track. The RunFor(0) comes before the caller's checks and adds no playing
  // time.
  static void Ask(MprisRequest request, int64_t value, const std::string& text = "") {
    MprisRequestToCommands(request, value, text, MprisCurrentSnapshot());
    harness::RunFor(0);
  }
  // The name is a literal 0 followed by n, so n must stay within 1 to 9: ('B', 2) gives
  // /Music/B/02.mp3 under the root.
  static std::string Uri(char folder, int n) {
    return "file://" + harness::Root() + "/Music/" + folder + "/0" + std::to_string(n) + ".mp3";
  }
  NoSessionBus noBus_;
  pb::LibrarySetup spec_;
};

TEST_F(MprisCommands, PositionsAndSeeksMoveTheTrackLikeTheSeekBar) {
  // At 120 s a track, 30 s lies inside it and 500 s beyond its end.
  for (int n = 1; n <= 3; ++n) plat::SimMediaSetItem(pb::Track('A', n).c_str(), pb::Lasting(120000));
  pb::Begin(1);
  harness::RunFor(10000);
  pb::ClearCalls();
  const uint64_t serial = MprisCurrentSnapshot().seekSerial;
  // Values are in microseconds: 30'000'000 is 30 s.
  Ask(MprisRequest::SetPosition, 30'000'000);
  EXPECT_EQ(Playback().PlaybackPosition, 30);
  EXPECT_EQ(pb::Calls(), (std::vector<std::string>{"pause", "seek 30", "play"}));
  EXPECT_EQ(MprisCurrentSnapshot().positionUs, 30'000'000);
  EXPECT_EQ(MprisCurrentSnapshot().seekSerial, serial + 1) << "clients hear Seeked";
  // 30 s less 45 s would be -15 s, so the position stops at 0.
  Ask(MprisRequest::Seek, -45'000'000);
  EXPECT_EQ(Playback().PlaybackPosition, 0) << "not before the start";
  Ask(MprisRequest::Seek, 500'000'000);
  EXPECT_EQ(pb::Index(), 2) << "past the end: the next track";
}

TEST_F(MprisCommands, OpenUriPlaysATrackOfTheLibraryAndNothingElse) {
  pb::Begin(0);
  harness::MakeDeviceFile(u"\\Music\\B\\notes.txt", "not music");
  const std::u16string lastBefore = AppSettings().LastMusic;
  // In turn: outside the library, in a library folder but not music, a track number the folder
  // lacks, and a scheme other than file.
  for (const std::string& uri : {std::string("file:///etc/hostname"), "file://" + harness::Root() + "/Music/B/notes.txt",
                                 "file://" + harness::Root() + "/Music/B/09.mp3", std::string("http://x/01.mp3")}) {
    Ask(MprisRequest::OpenUri, 0, uri);
    EXPECT_EQ(pb::Current(), pb::Track('A', 1)) << uri;
    EXPECT_EQ(std::u16string(AppSettings().LastMusic), lastBefore) << uri;
  }
  // Paused by hand, so that the check for 0 below proves the opening itself resumed play.
  Playback().PlaybackPaused = 1;
  Ask(MprisRequest::OpenUri, 0, Uri('B', 2));
  EXPECT_EQ(pb::Current(), pb::Track('B', 2));
  EXPECT_EQ(Playback().PlaybackPaused, 0) << "an opened track plays";
  EXPECT_EQ(MprisCurrentSnapshot().url, harness::Root() + "/Music/B/02.mp3");
  // The queue goes on from there.
  Ask(MprisRequest::Next, 0);
  // B/02 is the last track of its folder, so Next crosses into C.
  EXPECT_EQ(pb::Current(), pb::Track('C', 1));
}

TEST_F(MprisCommands, RaiseBringsTheWindowForwardAndTheVolumeIsShownAtOnce) {
  // Minimised and without the foreground, so neither check below can pass unless Raise acts.
  plat::ShowWindow(harness::MainWindow(), plat::SW_MINIMIZE);
  plat::SetForegroundWindow(0);
  Ask(MprisRequest::Raise, 0);
  EXPECT_EQ(plat::GetForegroundWindow(), harness::MainWindow());
  EXPECT_FALSE(plat::IsWindowMinimized(harness::MainWindow()));
  // The volume comes in millionths: 250'000 is 0.25, stored as 25 of 100.
  Ask(MprisRequest::SetVolume, 250'000);
  EXPECT_EQ(AppSettings().MusicVolume, 25);
  EXPECT_DOUBLE_EQ(MprisCurrentSnapshot().volume, 0.25);
}

}  // namespace
