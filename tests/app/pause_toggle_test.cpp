// The pause toggle: the player, the position timer, "Status", and the audio
// device's power requirement held only while playback runs after an un-pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/track_start.h"
#include "app/main_window.h"
#include "device/power.h"
#include "platform/sim/power_manager.h"
#include "playback/playback_state.h"
#include "playback/player_commands.h"
#include "playback/transport.h"
#include "tests/app/playback_fixture.h"

namespace {

// Each test begins three seconds into the first track, playing and not yet paused, so the first
// TogglePause pauses and the second resumes.
class PauseToggle : public ::testing::Test {
 protected:
  void SetUp() override {
    pb::LibrarySetup setup;
    // The first test reads its expected lines back from this log.
    setup.debugLog = true;
    ASSERT_TRUE(pb::Start(setup));
    pb::Begin(0);
    harness::RunFor(3000);
  }
  void TearDown() override { harness::Stop(); }
  static plat::SimPowerRequirementStatus Wav() { return plat::SimPowerRequirement(u"WAV1:"); }
  static bool PositionTimerRunning() { return plat::TimerRunning(harness::MainWindow(), PositionTimer); }
};

TEST_F(PauseToggle, PausingAndResumingSwitchThePlayerTheTimerStatusAndTheAudioPower) {
  // A track started by the transport does not hold the audio power.
  EXPECT_EQ(Wav().requests, 0);
  EXPECT_TRUE(PositionTimerRunning());

  TogglePause();
  harness::RunFor(0);
  EXPECT_TRUE(Playback().PlaybackPaused);
  EXPECT_EQ(plat::SimMediaCurrent().state, plat::PlayStatePaused);
  EXPECT_FALSE(PositionTimerRunning());
  EXPECT_EQ(pb::Dword(u"Status"), 1u);
  // Five more seconds pass, yet the position keeps the 3000 ms played in SetUp: the player itself
  // stopped, not just the timer.
  harness::RunFor(5000);
  EXPECT_EQ(plat::SimMediaCurrent().positionMs, 3000u);

  TogglePause();
  harness::RunFor(0);
  EXPECT_FALSE(Playback().PlaybackPaused);
  EXPECT_EQ(plat::SimMediaCurrent().state, plat::PlayStatePlaying);
  EXPECT_TRUE(PositionTimerRunning());
  EXPECT_EQ(pb::Dword(u"Status"), 0u);
  const plat::SimPowerRequirementStatus held = Wav();
  EXPECT_EQ(held.held, 1);
  EXPECT_EQ(held.state, plat::PowerStateD0);
  EXPECT_EQ(held.flags, 0x1001u);

  TogglePause();
  EXPECT_EQ(Wav().held, 0);
  TogglePause();
  EXPECT_EQ(Wav().held, 1);
  // Requests add up over the test while held drops to 0 at each pause: two resumes make two
  // requests, with one held.
  EXPECT_EQ(Wav().requests, 2);

  const std::vector<std::string> log = harness::LogMessages();
  const std::vector<std::string> wanted = {"paused", "PowerUp WAV", "unpaused", "Restore WAV", "paused"};
  // The search goes on from the last match, so the lines must come in this order, though others
  // may stand between. Neighbouring entries differ, so one log line can't serve for two.
  auto at = log.begin();
  for (const std::string& line : wanted) {
    at = std::find(at, log.end(), line);
    ASSERT_NE(at, log.end()) << line;
  }
}

TEST_F(PauseToggle, AFailedPowerRequestIsAskedForAgainAtTheNextResume) {
  TogglePause();
  // Switched on while paused, so that the resume below is what meets the failure.
  plat::SimPowerRequirementsFail(true);
  TogglePause();
  EXPECT_FALSE(Playback().PlaybackPaused);  // playback resumes all the same
  EXPECT_EQ(Power().AudioPowerHandle, 0u);
  plat::SimPowerRequirementsFail(false);
  // Pauses with no requirement held; the resume after it has to ask again.
  TogglePause();
  TogglePause();
  EXPECT_EQ(Wav().held, 1);
}

TEST_F(PauseToggle, ShutdownReleasesAHeldRequirement) {
  // Pause and resume first, because a track's plain start holds no requirement that shutdown could
  // release.
  TogglePause();
  TogglePause();
  ASSERT_EQ(Wav().held, 1);
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(100);
  EXPECT_EQ(Wav().held, 0);
}

TEST_F(PauseToggle, StartingAnotherTrackWhilePausedKeepsItPaused) {
  TogglePause();
  NextTrack();
  harness::RunFor(2000);
  EXPECT_TRUE(Playback().PlaybackPaused);
  EXPECT_NE(plat::SimMediaCurrent().state, plat::PlayStatePlaying);
  EXPECT_EQ(pb::Dword(u"Status"), 1u);
  // Zero rather than 3000 shows that the position belongs to the new track, and that it didn't
  // advance during the two seconds.
  EXPECT_EQ(plat::SimMediaCurrent().positionMs, 0u);
}

}  // namespace
