// Phone calls on the simulated phone: an incoming or outgoing voice call pauses the
// music, the end of the last call resumes it 3 s later when it was playing before,
// a data call ending restarts telephony, and the line set-up opens every line it can.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/window_timers.h"
#include "device/power.h"
#include "device/telephony.h"
#include "platform/clock.h"
#include "platform/sim/power_system.h"
#include "platform/sim/telephony.h"
#include "playback/playback_state.h"
#include "tests/app/playback_fixture.h"

namespace {

using plat::LINECALLSTATE_CONNECTED;
using plat::LINECALLSTATE_DIALING;
using plat::LINECALLSTATE_DISCONNECTED;
using plat::LINECALLSTATE_OFFERING;

constexpr uint32_t kVoice = plat::LINEMEDIAMODE_INTERACTIVEVOICE;
constexpr uint32_t kData = plat::LINEMEDIAMODE_DATAMODEM;

bool Paused() { return Playback().PlaybackPaused != 0; }

void Call(plat::CallHandle call, uint32_t state, uint32_t mediaMode = kVoice) {
  plat::SimCallState(call, state, mediaMode);
  harness::RunFor(0);
}

bool Logged(const std::string& line) {
  const std::vector<std::string> lines = harness::LogMessages();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PhoneCall : public ::testing::Test {
 protected:
  void StartPlaying(int resumeAfterCall = 1) {
    pb::LibrarySetup setup;
    setup.debugLog = true;
    setup.prepare = [resumeAfterCall] { harness::WriteSettingDword(u"ResumeAfterCall", resumeAfterCall); };
    ASSERT_TRUE(pb::Start(setup));
    pb::Begin(0);
    harness::RunFor(2000);
    ASSERT_FALSE(Paused());
  }
  void TearDown() override { harness::Stop(); }
};

TEST_F(PhoneCall, ARejectedIncomingCallPausesStepsAsideAndResumesThreeSecondsLater) {
  StartPlaying();
  const int stateSets = plat::SimPowerSystem().stateSets;
  Call(7, LINECALLSTATE_OFFERING);
  // The device wakes.
  EXPECT_EQ(plat::SimPowerSystem().stateSets, stateSets + 1);
  EXPECT_EQ(plat::SimPowerSystem().lastSetFlags, plat::POWER_STATE_ON);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(plat::IsWindowMinimized(harness::MainWindow()));
  EXPECT_TRUE(Calls().offering);
  EXPECT_TRUE(Logged("prev play 1"));

  Call(7, LINECALLSTATE_DISCONNECTED);  // rejected: it never connected
  EXPECT_FALSE(Calls().offering);
  harness::RunFor(2990);
  EXPECT_TRUE(Paused());
  harness::RunFor(20);
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(plat::TimerRunning(harness::MainWindow(), ResumeAfterCallTimer));
}

TEST_F(PhoneCall, NothingResumesWhenTheMusicWasPausedOrTheSettingIsOff) {
  StartPlaying();
  TogglePause();
  Call(3, LINECALLSTATE_OFFERING);
  EXPECT_TRUE(Logged("prev play 0"));
  Call(3, LINECALLSTATE_CONNECTED);
  Call(3, LINECALLSTATE_DISCONNECTED);
  harness::RunFor(10000);
  EXPECT_TRUE(Paused());
  harness::Stop();

  StartPlaying(0);
  Call(4, LINECALLSTATE_OFFERING);
  Call(4, LINECALLSTATE_CONNECTED);
  Call(4, LINECALLSTATE_DISCONNECTED);
  harness::RunFor(10000);
  EXPECT_TRUE(Paused());
}

TEST_F(PhoneCall, ASecondCallDuringACallChangesNothingAndTheMusicWaitsForBothToEnd) {
  StartPlaying();
  Call(1, LINECALLSTATE_OFFERING);
  Call(1, LINECALLSTATE_CONNECTED);
  EXPECT_EQ(Calls().firstCall, 1u);
  // The user resumes by hand while talking; the second call does not pause again.
  TogglePause();
  Call(2, LINECALLSTATE_OFFERING);
  EXPECT_FALSE(Paused());
  Call(2, LINECALLSTATE_CONNECTED);
  EXPECT_EQ(Calls().secondCall, 2u);

  Call(1, LINECALLSTATE_DISCONNECTED);
  harness::RunFor(5000);
  EXPECT_FALSE(plat::TimerRunning(harness::MainWindow(), ResumeAfterCallTimer));
  EXPECT_TRUE(Calls().inCall);
  Call(2, LINECALLSTATE_DISCONNECTED);
  EXPECT_FALSE(Calls().inCall);
  // The resume is the pause toggle: the music resumed by hand is paused again.
  harness::RunFor(3000);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Logged("Connected 0x2 (0x0, 0x1)"));
}

TEST_F(PhoneCall, ACancelledOutgoingCallResumesThreeSecondsAfterItsEnd) {
  StartPlaying();
  Call(5, LINECALLSTATE_DIALING);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Calls().dialing);
  EXPECT_FALSE(plat::IsWindowMinimized(harness::MainWindow()));  // only an incoming call steps aside
  harness::RunFor(4000);
  Call(5, LINECALLSTATE_DISCONNECTED);
  harness::RunFor(2990);
  EXPECT_TRUE(Paused());
  harness::RunFor(20);
  EXPECT_FALSE(Paused());
}

TEST_F(PhoneCall, DataCallsTouchNoPlaybackAndTheirEndRestartsTelephony) {
  StartPlaying();
  Call(9, LINECALLSTATE_DIALING, kData);
  Call(9, LINECALLSTATE_CONNECTED, kData);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Calls().firstCall, 0u);
  const plat::SimTelephonyStatus before = plat::SimTelephony();
  Call(9, LINECALLSTATE_DISCONNECTED, kData);
  harness::RunFor(100);  // the restart timer runs: shutdown, 500 ms, initialisation
  const plat::SimTelephonyStatus after = plat::SimTelephony();
  EXPECT_EQ(after.shutdowns, before.shutdowns + 1);
  EXPECT_EQ(after.initialisations, before.initialisations + 1);
  EXPECT_TRUE(after.active);
  EXPECT_FALSE(Paused());
  // Calls are still watched after the restart.
  Call(10, LINECALLSTATE_OFFERING);
  EXPECT_TRUE(Paused());
}

TEST_F(PhoneCall, CallInformationLargerThanTheFirstBufferIsReadWhole) {
  StartPlaying();
  plat::SimCallState(11, LINECALLSTATE_DIALING, kVoice, 4000);
  harness::RunFor(0);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Logged("TAPI: IsVoiceCall=0x1 MediaMode=0x4"));
  // A call whose information cannot be read is no voice call.
  TogglePause();
  plat::SimCallInfoFails(12);
  plat::SimCallState(12, LINECALLSTATE_DIALING, kVoice);
  harness::RunFor(0);
  EXPECT_FALSE(Paused());
}

struct LineSetUpCase {
  const char* name;
  uint32_t devices;
  int failNegotiation;
  int failOpen;
  long result;
  int openLines;
  std::vector<std::string> logged;
};

class LineSetUp : public ::testing::TestWithParam<LineSetUpCase> {
 protected:
  void TearDown() override { harness::Stop(); }
};

TEST_P(LineSetUp, EveryLineThatCanBeOpenedIsWatched) {
  const LineSetUpCase& c = GetParam();
  pb::LibrarySetup setup;
  setup.debugLog = true;
  ASSERT_TRUE(pb::Start(setup));
  ResetTelephonyState();
  plat::SimTelephonyReset();
  plat::SimTelephonySetDevices(c.devices, c.failNegotiation, c.failOpen);
  EXPECT_EQ(TelephonyInit(u"Orvane"), c.result);
  EXPECT_EQ(plat::SimTelephony().openLines, c.openLines);
  for (const std::string& line : c.logged) EXPECT_TRUE(Logged(line)) << line;
  if (c.openLines > 0) {
    EXPECT_EQ(plat::SimTelephony().lastPrivileges, 6u);
    EXPECT_EQ(plat::SimTelephony().lastMediaModes, 4u);
  }
  TelephonyShutdown();
  EXPECT_EQ(plat::SimTelephony().openLines, 0);
  EXPECT_FALSE(plat::SimTelephony().active);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSetUp,
    ::testing::Values(
        LineSetUpCase{"three", 3, -1, -1, 0, 3, {"TAPI: Initialized version 0x20000"}},
        // The device that cannot be negotiated leaves its slot to the next one.
        LineSetUpCase{"negotiation", 3, 1, -1, 0, 2, {}},
        // An open that fails consumes its slot and is logged.
        LineSetUpCase{"open", 2, -1, 0, 0, 1, {"TAPI: Error 0x80000048"}},
        LineSetUpCase{"none", 0, -1, -1, kTelephonyNoDevices, 0, {"TAPI: There are no devices available"}}),
    [](const ::testing::TestParamInfo<LineSetUpCase>& info) { return std::string(info.param.name); });

TEST_F(PhoneCall, ARepeatedReinitialiseAnswerIsRetriedForFiveSeconds) {
  pb::LibrarySetup setup;
  setup.debugLog = true;
  ASSERT_TRUE(pb::Start(setup));
  ResetTelephonyState();
  plat::SimTelephonyReset();
  plat::SimTelephonyFailNext(plat::LINEERR_REINIT, 3);
  EXPECT_EQ(TelephonyInit(u"Orvane"), 0);
  EXPECT_TRUE(plat::SimTelephony().active);
  TelephonyShutdown();

  // An answer that never changes ends once the window has passed (each answer of
  // the simulated service takes 10 ms).
  plat::SimTelephonyFailNext(plat::LINEERR_REINIT, 1000000);
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(TelephonyInit(u"Orvane"), plat::LINEERR_REINIT);
  const uint32_t spent = plat::GetTickCount() - start;
  EXPECT_GT(spent, kTelephonyReinitWindowMs);
  EXPECT_LT(spent, kTelephonyReinitWindowMs + 100);
  EXPECT_TRUE(Logged("TAPI: Initialize Fails 0x80000052"));
}

}  // namespace
