// The remote's requests as the posts a headset makes: play and pause toggle only
// when needed, seeks go to whole seconds and past the end to the next track, the
// volume to the external volume command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "playback/mpris_bridge.h"
#include "playback/player_commands.h"
#include "tests/support/no_session_bus.h"

namespace {

using plat::MprisRequest;
using plat::MprisStatus;

struct Posted {
  uint32_t message;
  plat::WPARAM w;
  plat::LPARAM l;
  bool operator==(const Posted&) const = default;
};

struct RequestCase {
  const char* what;
  MprisRequest request;
  MprisStatus status;
  int64_t value;
  std::vector<Posted> posted;
};

class MprisRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::WindowSystemReset();
    plat::RegisterWindowClass(u"Orvane", plat::DefWindowProc);
    main_ = plat::CreateWindow(u"Orvane", u"Orvane", 0, 0, 0, 480, 640, 0);
    plat::MprisSetEnabled(true);
    MprisBridgeStart(main_);  // no session bus here: only the main window is kept
  }
  void TearDown() override {
    MprisBridgeStop();
    plat::MprisSetEnabled(false);
    plat::WindowSystemReset();
  }
  NoSessionBus noBus_;  // only the requests are looked at
  std::vector<Posted> Taken() {
    std::vector<Posted> out;
    plat::Msg msg;
    while (plat::PeekMessage(&msg, true)) out.push_back({msg.message, msg.wParam, msg.lParam});
    return out;
  }
  plat::HWND main_ = 0;
};

TEST_F(MprisRequests, EachRequestPostsWhatAHeadsetWould) {
  using plat::WM_COMMAND;
  const Posted toggle{WM_COMMAND, CMD_PLAY_PAUSE, 0};
  const RequestCase cases[] = {
      {"play-pause playing", MprisRequest::PlayPause, MprisStatus::Playing, 0, {toggle}},
      {"play-pause paused", MprisRequest::PlayPause, MprisStatus::Paused, 0, {toggle}},
      {"play paused", MprisRequest::Play, MprisStatus::Paused, 0, {toggle}},
      {"play stopped", MprisRequest::Play, MprisStatus::Stopped, 0, {toggle}},
      {"play playing", MprisRequest::Play, MprisStatus::Playing, 0, {}},
      {"pause playing", MprisRequest::Pause, MprisStatus::Playing, 0, {toggle}},
      {"pause paused", MprisRequest::Pause, MprisStatus::Paused, 0, {}},
      {"stop playing", MprisRequest::Stop, MprisStatus::Playing, 0, {toggle}},
      {"stop paused", MprisRequest::Stop, MprisStatus::Paused, 0, {}},
      {"next", MprisRequest::Next, MprisStatus::Paused, 0, {{WM_COMMAND, CMD_NEXT, 0}}},
      {"previous", MprisRequest::Previous, MprisStatus::Playing, 0, {{WM_COMMAND, CMD_PREVIOUS, 0}}},
      {"seek ahead", MprisRequest::Seek, MprisStatus::Playing, 15'500'000, {{MprisSeekMessage, 0, 25}}},
      {"seek back before the start", MprisRequest::Seek, MprisStatus::Playing, -60'000'000, {{MprisSeekMessage, 0, 0}}},
      {"seek past the end", MprisRequest::Seek, MprisStatus::Playing, 200'000'000, {{WM_COMMAND, CMD_NEXT, 0}}},
      {"set position", MprisRequest::SetPosition, MprisStatus::Paused, 30'000'000, {{MprisSeekMessage, 0, 30}}},
      {"volume", MprisRequest::SetVolume, MprisStatus::Paused, 505'000, {{WM_COMMAND, CMD_EXT_SET_VOLUME, 51}}},
      {"raise", MprisRequest::Raise, MprisStatus::Paused, 0, {{MprisRaiseMessage, 0, 0}}},
      {"quit", MprisRequest::Quit, MprisStatus::Playing, 0, {{plat::WM_CLOSE, 0, 0}}},
  };
  for (const RequestCase& c : cases) {
    plat::MprisSnapshot current;
    current.status = c.status;
    current.trackId = "/org/orvane/track/1";
    current.positionUs = 10'000'000;
    current.lengthUs = 120'000'000;
    MprisRequestToCommands(c.request, c.value, "", current);
    EXPECT_EQ(Taken(), c.posted) << c.what;
  }
}

}  // namespace
