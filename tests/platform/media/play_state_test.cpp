// The order of the play-state notifications, the same on every media back end:
// one table of call sequences, each run on the simulated player (both event
// variants, virtual clock) and on GStreamer (real time, files its own encoders
// make), read through an advised sink.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/media.h"
#include "platform/media/gstreamer/gst_media.h"
#include "platform/media/sim/sim_media.h"
#include "platform/sysvalues.h"
#include "platform/window.h"
#include "tests/support/gst_tone.h"
#include "tests/support/temp_folder.h"

namespace {

// The sink: every notification as a word ("9", "6", "3" ..., "error").
std::vector<std::string> g_heard;

// Hands out the same sink whatever interface is asked for.
plat::HRESULT Query(plat::MediaEventSink* self, plat::MediaIid, plat::MediaEventSink** out) {
  *out = self;
  return plat::S_OK;
}
// Fills both counting slots of the table below. The sink is a global that is never freed, so a
// constant will do.
uint32_t Count(plat::MediaEventSink*) { return 1; }
plat::HRESULT NotImplemented(plat::MediaEventSink*, uint32_t*) { return plat::E_FAIL; }
plat::HRESULT NoInfo(plat::MediaEventSink*, uint32_t, void**) { return plat::E_FAIL; }
plat::HRESULT NoNames(plat::MediaEventSink*, const char16_t* const*, uint32_t, int32_t*) { return plat::E_FAIL; }
plat::HRESULT NoInvoke(plat::MediaEventSink*, int32_t, const plat::DispParams*) { return plat::E_FAIL; }
plat::HRESULT StateChange(plat::MediaEventSink*, int32_t state) {
  g_heard.push_back(std::to_string(state));
  return plat::S_OK;
}
plat::HRESULT Error(plat::MediaEventSink*, void*) {
  g_heard.push_back("error");
  return plat::S_OK;
}
// Accepts the notification without recording it, so it never shows up in the compared sequences.
plat::HRESULT Other(plat::MediaEventSink*, int32_t) { return plat::S_OK; }

// The entries are matched by position, so their order must follow the fields of
// MediaEventSinkMethods.
const plat::MediaEventSinkMethods kSinkMethods = {Query,   Count,       Count, NotImplemented, NoInfo, NoNames,
                                                  NoInvoke, StateChange, Error, Other};
plat::MediaEventSink g_sink{&kSinkMethods};

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// SimOlder is compared with the older column of the case table; SimNewer and Gst share the newer
// one.
enum class Player { SimNewer, SimOlder, Gst };

struct Case {
  const char* what;
  // "open long|short|missing", "play", "pause", "stop", "close", "seek S",
  // "opened" (until it opened or failed), "ended" (until MediaEnded), "at S" (the
  // position is S seconds).
  std::vector<std::string> steps;
  // The state numbers in the order heard, joined by single spaces, with "error" in the place of a
  // failed open. The whole text must match, so an extra or repeated notification fails a case just
  // as a lost one does.
  const char* newer;  // the notifications heard, newer variant
  const char* older;  // ... older variant
};

const Case kCases[] = {
    {"play asked before it opened", {"open long", "play", "opened"}, "9 6 3", "1 9 3"},
    {"pause asked before it opened", {"open long", "pause", "opened"}, "9 6 2", "1 9 2"},
    {"an idle open is ready; play, pause and stop report at once, repeats are quiet",
     {"open long", "opened", "play", "play", "pause", "pause", "play", "stop", "at 0"},
     "9 6 10 3 2 3 1",
     "1 9 10 3 2 3 1"},
    {"a seek before it opened is kept and lands when it opens",
     {"open long", "seek 0.5", "at 0.5", "opened", "at 0.5"},
     "9 6 10",
     "1 9 10"},
    {"a stop while it opens drops the kept seek; play then starts from 0",
     {"open long", "seek 0.5", "stop", "at 0", "opened", "at 0", "play", "at 0"},
     "9 1 6 3",
     "1 9 1 3"},
    {"a missing file reports an error and stays silent until the next open",
     {"open missing", "play", "opened", "play", "pause", "stop", "at 0", "open long", "opened"},
     "9 error 9 6 10",
     "1 9 error 1 9 10"},
    {"the end reports MediaEnded then Stopped; the next play starts from 0",
     {"open short", "play", "ended", "at 0", "play", "at 0"},
     "9 6 3 8 1 3",
     "1 9 3 8 1 3"},
    {"a closed control takes no more calls",
     {"open long", "opened", "close", "play", "stop", "seek 1", "at 0"},
     "9 6 10",
     "1 9 10"},
};

class PlayState : public ::testing::TestWithParam<Player> {
 protected:
  void SetUp() override {
    const Player player = GetParam();
    if (player == Player::Gst) {
      // A skip leaves SetUp here, before any back end is set; GoogleTest still runs TearDown,
      // which therefore has to cope with a half-made fixture.
      if (!plat::GstMediaAvailable()) GTEST_SKIP() << "GStreamer with playbin is not installed";
      ASSERT_TRUE(tone::Encode(tone::kWaveEncoder, dir_ / "long.wav", 30));
      ASSERT_TRUE(tone::Encode(tone::kWaveEncoder, dir_ / "short.wav", 5));
      plat::SetMediaBackend(plat::GstMediaBackend(false));
    } else {
      // Neither branch makes missing.wav, which is what the "open missing" step depends on.
      std::ofstream(dir_ / "long.wav") << "sim";
      std::ofstream(dir_ / "short.wav") << "sim";
      plat::SimMediaReset();
      plat::SimMediaSetVariant(player == Player::SimOlder ? 1 : 2);
      // short.wav gets its own length of 500 ms so that "ended" comes soon; other items take the
      // 3000 ms default, which leaves room for the seek to 0.5 s.
      plat::SimMediaSetItem(u"\\short.wav", plat::SimMediaItem{.durationMs = 500});
      plat::SimMediaSetDefaultDuration(3000);
      plat::SetMediaBackend(plat::SimMediaBackend());
    }
    plat::ClockUseVirtual(player != Player::Gst);
    plat::WindowSystemReset();
    plat::FilesSetDeviceRoot(dir_.path);
    ASSERT_TRUE(plat::AxWinInit());
  }
  void TearDown() override {
    // The media state is reset while the back end it was used with is still set; only then is the
    // back end taken away and the real clock restored.
    plat::MediaReset();
    plat::WindowSystemReset();
    plat::SetMediaBackend(nullptr);
    plat::ClockUseVirtual(false);
  }

  // A new control with the sink advised and autoStart off, as the program has it.
  void NewControl() {
    // The previous case's window goes first, so that each case starts with a fresh control and
    // nothing carries over.
    if (host_) plat::DestroyWindow(host_);
    host_ = plat::CreateWindow(plat::kAxHostClass, plat::kMediaPlayerClassId, 0, 0, 0, 0, 0, 0);
    control_ = plat::AxGetControl(host_);
    ASSERT_NE(control_, nullptr);
    uint32_t cookie = 0;
    ASSERT_EQ(plat::MediaAdvise(control_, plat::MediaIid::Events, &g_sink, &cookie), plat::S_OK);
    plat::MediaPutAutoStart(control_, false);
    // Cleared last, so that whatever the sink heard while the control was set up does not count
    // towards the case.
    g_heard.clear();
  }

  // Runs the host window's messages until done() or a time-out.
  bool RunUntil(const std::function<bool()>& done) {
    const uint32_t start = plat::GetTickCount();
    plat::Msg msg;
    // The condition is tested before each message, and the time-out of 10000 ms only when the
    // queue is empty. Once the condition holds, the rest of the queue is dispatched too, so
    // notifications already posted reach g_heard before the next step.
    while (!done()) {
      if (plat::PeekMessage(&msg, true)) {
        plat::DispatchMessage(&msg);
      } else if (plat::GetTickCount() - start > 10000) {
        return false;
      } else {
        plat::Sleep(5);
      }
    }
    while (plat::PeekMessage(&msg, true)) plat::DispatchMessage(&msg);
    return true;
  }

  // A step is split at its first space: "seek 0.5" gives the verb "seek" and the argument "0.5",
  // while "play" gives an empty argument. "seek" and "at" need a number, as std::stod throws on an
  // empty string.
  void Step(const std::string& step) {
    const plat::MediaStatus& status = plat::MediaStatusOf(control_);
    const std::string verb = step.substr(0, step.find(' '));
    const std::string arg = step.find(' ') == std::string::npos ? "" : step.substr(step.find(' ') + 1);
    if (verb == "open") {
      const std::u16string path = arg == "missing" ? u"\\missing.wav" : arg == "short" ? u"\\short.wav" : u"\\long.wav";
      // Even the missing file must be accepted here; its failure is expected later, as an error
      // notification.
      EXPECT_EQ(plat::MediaPutUrl(control_, path.c_str()), plat::S_OK);
    } else if (verb == "play") {
      plat::MediaPlay(control_);
    } else if (verb == "pause") {
      plat::MediaPause(control_);
    } else if (verb == "stop") {
      plat::MediaStop(control_);
    } else if (verb == "close") {
      plat::MediaClose(control_);
    } else if (verb == "seek") {
      plat::MediaPutCurrentPosition(control_, std::stod(arg));
    } else if (verb == "opened") {
      // Failure ends the wait as well, otherwise the missing-file case would run into the
      // time-out.
      EXPECT_TRUE(RunUntil([&] { return status.opened || status.failed; }));
    } else if (verb == "ended") {
      // Waits for 1 (Stopped) rather than 8 (MediaEnded), because Stopped is the later of the two.
      EXPECT_TRUE(RunUntil([] { return !g_heard.empty() && g_heard.back() == "1"; }));
    } else if (verb == "at") {
      // GStreamer runs on while the test looks; a whole step is 0.5 s.
      EXPECT_NEAR(plat::MediaCurrentPosition(control_), std::stod(arg), 0.2);
    } else {
      // A misspelt step in the table fails the test instead of being passed over.
      ADD_FAILURE() << "unknown step " << step;
    }
  }

  // Serves as the device root, so the path \long.wav names long.wav in this folder.
  TempFolder dir_;
  plat::HWND host_ = 0;
  // Obtained from the host window and replaced along with it by each NewControl.
  plat::MediaControl* control_ = nullptr;
};

TEST_P(PlayState, EveryBackEndReportsInTheSameOrder) {
  const bool older = GetParam() == Player::SimOlder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    NewControl();
    for (const std::string& step : c.steps) {
      SCOPED_TRACE(step);
      Step(step);
    }
    // The condition is true at once, so this waits for nothing and just empties the queue, picking
    // up what the last step posted.
    RunUntil([] { return true; });
    EXPECT_EQ(Joined(g_heard), older ? c.older : c.newer);
  }
}

INSTANTIATE_TEST_SUITE_P(MediaBackEnds, PlayState, ::testing::Values(Player::SimNewer, Player::SimOlder, Player::Gst),
                         [](const ::testing::TestParamInfo<Player>& info) {
                           // GoogleTest puts this text into the test's name, so it must be unique
                           // for each player and hold no spaces or punctuation.
                           return std::string(info.param == Player::SimNewer   ? "SimNewer"
                                              : info.param == Player::SimOlder ? "SimOlder"
                                                                               : "GStreamer");
                         });

}  // namespace
