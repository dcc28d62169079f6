// What the transport announces while the program runs on the simulated player: a
// tapped track, a second tap in the same library, the pause toggle, the position
// polling and a track's end, heard by listeners subscribed beside the program's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "playback/player_commands.h"
#include "playback/transport_events.h"
#include "tests/app/playback_fixture.h"
#include "tests/library/fixtures.h"

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

const char* Name(PlayState state) {
  switch (state) {
    case PlayState::Stopped: return "stopped";
    case PlayState::Playing: return "playing";
    case PlayState::Paused: return "paused";
  }
  return "?";
}

void Listen() {
  TransportEvents& events = OnTransportEvents();
  events.queueRebuilt.Subscribe([] { Heard().push_back("queue"); });
  events.playStateChanged.Subscribe([](PlayState s) { Heard().push_back(Name(s)); });
  events.positionChanged.Subscribe([](int32_t s) { Heard().push_back("at " + std::to_string(s)); });
  events.trackStarted.Subscribe([](const StartedTrack& t) {
    std::string line = "track " + plat::ToUtf8(t.path) + " " + plat::ToUtf8(t.tags ? t.tags->title : u"?") + " " +
                       std::to_string(t.durationSeconds) + (t.paused ? " paused" : "") + (t.tagged ? " tagged" : "");
    Heard().push_back(line);
  });
}

class TransportEvents_ : public ::testing::Test {
 protected:
  void SetUp() override { Heard().clear(); }
  void TearDown() override { harness::Stop(); }
};

// An MP3 of about 2.6 s (100 frames) whose ID3v2 tag gives its title.
std::string TaggedMp3(const std::string& title) {
  Bytes frames = Id3Frame(3, "TIT2", TextPayload(0, Bytes(title.begin(), title.end())));
  Bytes file = Id3Tag(3, frames);
  const Bytes stream = CbrStream(100);
  file.insert(file.end(), stream.begin(), stream.end());
  return std::string(file.begin(), file.end());
}

TEST_F(TransportEvents_, ATappedTrackRebuildsTheQueueOnceThenPlaysAndStarts) {
  pb::LibrarySetup setup;
  setup.prepare = [] { harness::MakeDeviceFile(pb::Track('B', 2), TaggedMp3("Song")); };
  ASSERT_TRUE(pb::Start(setup));
  Listen();
  pb::Begin(1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"queue", "playing", "track \\Music\\A\\02.mp3 02 0"}));
  Heard().clear();
  // The queue already holds this library: a second tap only starts its track.
  pb::Begin(4);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"playing", "track \\Music\\B\\02.mp3 Song 2 tagged"}));
}

TEST_F(TransportEvents_, ThePauseToggleAndTheCloseAnnounceEachStateAndThePollEverySecond) {
  ASSERT_TRUE(pb::Start({}));
  pb::Begin(0);
  Listen();
  harness::RunFor(2500);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"at 1", "at 2"}));
  Heard().clear();
  harness::Post(plat::WM_COMMAND, CMD_PLAY_PAUSE);
  harness::RunFor(3000);  // paused: the position is not polled
  harness::Post(plat::WM_COMMAND, CMD_PLAY_PAUSE);
  harness::RunFor(1000);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"paused", "playing", "at 3"}));
  // Closing the program stops the player.
  Heard().clear();
  harness::Post(plat::WM_CLOSE);
  harness::RunFor(100);
  ASSERT_TRUE(harness::Quit());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"stopped"}));
}

TEST_F(TransportEvents_, ATracksEndStartsTheNextAndAResumeStartsPaused) {
  ASSERT_TRUE(pb::Start({}));
  plat::SimMediaSetItem(pb::Track('A', 1).c_str(), pb::Lasting(1500));
  pb::Begin(0);
  Listen();
  harness::RunFor(1600);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"at 1", "playing", "track \\Music\\A\\02.mp3 02 0"}));
  harness::Stop();

  Heard().clear();
  pb::LibrarySetup resumed;
  resumed.prepare = [] {
    harness::WriteSettingString(u"LastMusic", pb::Track('B', 1).c_str());
    harness::WriteSettingDword(u"LastPaused", 1);
  };
  ASSERT_TRUE(pb::Start(resumed));
  Listen();
  harness::RunFor(3000);
  ASSERT_GE(Heard().size(), 3u);
  EXPECT_EQ(std::vector<std::string>(Heard().begin(), Heard().begin() + 3),
            (std::vector<std::string>{"queue", "paused", "track \\Music\\B\\01.mp3 01 0 paused"}));
}

}  // namespace
