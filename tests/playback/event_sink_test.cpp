// The player's event sink: which commands each notification posts to the main
// window, the dispatch interface's argument rules and the interfaces it answers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/media.h"
#include "platform/window.h"
#include "playback/player_commands.h"
#include "playback/player_events.h"
#include "playback/playback_state.h"

namespace {

// Drives the sink through its method table against a real window and message queue, then reads
// back what was posted. SetUp resets the playback state and creates the main window before the
// sink, which is given no window handle. Nothing dispatches messages here, so posted commands stay
// queued until Posted() drains them. The sink starts with one reference, and a test must leave
// that count at one because TearDown expects its Release to return zero.
class EventSink : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::WindowSystemReset();
    ResetPlaybackState();
    plat::RegisterWindowClass(kPlayerEventWindowClass, plat::DefWindowProc);
    window_ = plat::CreateWindow(kPlayerEventWindowClass, u"Orvane", 0, 0, 0, 10, 10, 0);
    ASSERT_NE(window_, 0u);
    sink_ = CreatePlayerEventSink();
    ASSERT_NE(sink_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(sink_->methods->Release(sink_), 0u);
    plat::WindowSystemReset();
  }
  // The command ids posted to the main window since the last call.
  std::vector<uint32_t> Posted() {
    // Draining removes messages of other kinds and for other windows too, so a second call sees
    // just what was posted in between.
    std::vector<uint32_t> ids;
    plat::Msg msg;
    while (plat::PeekMessage(&msg, true)) {
      if (msg.window == window_ && msg.message == plat::WM_COMMAND) ids.push_back(static_cast<uint32_t>(msg.wParam));
    }
    return ids;
  }
  plat::HRESULT Invoke(int32_t dispId, const plat::DispParams* params) {
    return sink_->methods->Invoke(sink_, dispId, params);
  }
  plat::HWND window_ = 0;
  plat::MediaEventSink* sink_ = nullptr;
};

TEST_F(EventSink, StatesArePostedWithStoppedAndEveryOtherPlayingMarked) {
  const plat::MediaEventSinkMethods& m = *sink_->methods;
  EXPECT_EQ(m.PlayStateChange(sink_, plat::PlayStateStopped), plat::S_OK);
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{1, CMD_STOPPED}));
  // The edge command follows the first and third Playing but not the second, so the order of the
  // list matters as much as its content.
  for (int i = 0; i < 3; ++i) m.PlayStateChange(sink_, plat::PlayStatePlaying);
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{3, CMD_PLAYING_EDGE, 3, 3, CMD_PLAYING_EDGE}));
  m.PlayStateChange(sink_, plat::PlayStateBuffering);
  m.PlayStateChange(sink_, plat::PlayStateMediaEnded);
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{6, 8}));
  // A broken media is reported like a finished one; other notifications post nothing.
  EXPECT_EQ(m.MediaError(sink_, nullptr), plat::S_OK);
  EXPECT_EQ(m.OtherEvent(sink_, plat::DispIdOpenStateChange), plat::S_OK);
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{8}));
}

TEST_F(EventSink, DispatchCallsFollowTheArgumentRules) {
  const plat::Variant playing{plat::VT_I4, plat::PlayStatePlaying, nullptr};
  const plat::Variant media{plat::VT_DISPATCH, 0, nullptr};
  const int32_t named = 7;
  // The two trailing numbers count the arguments and the named ones. withNames carries the same
  // valid argument as this one, so its refusal can come from the name alone.
  const plat::DispParams one{&playing, nullptr, 1, 0};
  const plat::DispParams withNames{&playing, &named, 1, 1};
  const plat::DispParams none{nullptr, nullptr, 0, 0};
  const plat::DispParams error{&media, nullptr, 1, 0};

  EXPECT_EQ(Invoke(plat::DispIdPlayStateChange, nullptr), plat::E_POINTER);
  EXPECT_EQ(Invoke(plat::DispIdPlayStateChange, &withNames), plat::DISP_E_NONAMEDARGS);
  // An empty argument list gives the same result as a handled call, so the empty queue checked
  // next is what shows it was ignored.
  EXPECT_EQ(Invoke(plat::DispIdPlayStateChange, &none), plat::DISP_E_MEMBERNOTFOUND);
  EXPECT_TRUE(Posted().empty());
  // Handled calls also answer "member not found".
  EXPECT_EQ(Invoke(plat::DispIdPlayStateChange, &one), plat::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{3, CMD_PLAYING_EDGE}));
  // The variant's object pointer is null and the error is still reported as 8. The open state
  // change after it has a valid argument yet adds nothing to the queue.
  EXPECT_EQ(Invoke(plat::DispIdMediaError, &error), plat::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Invoke(plat::DispIdOpenStateChange, &one), plat::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{8}));
}

TEST_F(EventSink, AnswersItsFourInterfacesAndCountsReferences) {
  const plat::MediaEventSinkMethods& m = *sink_->methods;
  for (plat::MediaIid iid : {plat::MediaIid::OcxEvents, plat::MediaIid::Events, plat::MediaIid::Dispatch,
                             plat::MediaIid::Unknown}) {
    plat::MediaEventSink* out = nullptr;
    EXPECT_EQ(m.QueryInterface(sink_, iid, &out), plat::S_OK);
    EXPECT_EQ(out, sink_);
    // A successful query adds a reference, taking the count from 1 to 2, so this Release must
    // answer 1.
    EXPECT_EQ(m.Release(sink_), 1u);
  }
  // Starting from a non-null value proves that the failed query clears the pointer. The AddRef
  // below answering 2 shows that it took no reference.
  plat::MediaEventSink* out = sink_;
  EXPECT_EQ(m.QueryInterface(sink_, plat::MediaIid::Player, &out), plat::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(m.GetTypeInfoCount(sink_, nullptr), plat::E_NOTIMPL);
  EXPECT_EQ(m.AddRef(sink_), 2u);
  EXPECT_EQ(m.Release(sink_), 1u);
}

TEST_F(EventSink, WithoutTheMainWindowNothingIsPosted) {
  plat::DestroyWindow(window_);
  sink_->methods->PlayStateChange(sink_, plat::PlayStatePlaying);
  sink_->methods->MediaError(sink_, nullptr);
  plat::Msg msg;
  // Peeking directly is stricter than Posted(), which would skip a message sent to some other
  // window.
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
}

}  // namespace
