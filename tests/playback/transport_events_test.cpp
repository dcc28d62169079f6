// The transport's listener lists: order, capacity, duplicates, leaving, listeners
// joining while an event is announced, and the reset of a fresh program.
#include <gtest/gtest.h>

#include <string>

#include "playback/playback_state.h"
#include "playback/transport_events.h"

namespace {

// Checks the listener lists by their audible trace. The listeners append a letter, and some the
// announced seconds, to the one string Heard() returns, so a single comparison shows who was
// called, in what order and how often. That string and the lists behind OnTransportEvents()
// outlive a test, so the fixture resets the lists before and after each test and clears the string
// before it.
std::string& Heard() {
  static std::string heard;
  return heard;
}

// Each letter makes a separate function with its own address, which lets a list tell the listeners
// apart. Hear<'b'> called with 7 appends "b7".
template <char Name>
void Hear(int32_t seconds) {
  Heard() += Name;
  Heard() += std::to_string(seconds);
}

void JoinLate(int32_t) { Heard() += 'L'; }
void SubscribeLate(int32_t) {
  Heard() += 'S';
  OnTransportEvents().positionChanged.Subscribe(JoinLate);
}
// Leaves, and takes the listener after it out too.
void LeaveWithNext(int32_t);
void Next(int32_t) { Heard() += 'N'; }
void LeaveWithNext(int32_t) {
  Heard() += 'X';
  OnTransportEvents().positionChanged.Unsubscribe(LeaveWithNext);
  OnTransportEvents().positionChanged.Unsubscribe(Next);
}

class TransportEvents_ : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlaybackState();
    Heard().clear();
  }
  void TearDown() override { ResetPlaybackState(); }
};

TEST_F(TransportEvents_, ListenersHearEachEventInTheOrderTheySubscribedOnce) {
  Listeners<int32_t>& position = OnTransportEvents().positionChanged;
  EXPECT_TRUE(position.Subscribe(Hear<'b'>));
  EXPECT_TRUE(position.Subscribe(Hear<'a'>));
  EXPECT_TRUE(position.Subscribe(Hear<'b'>));  // already there: heard once
  EXPECT_FALSE(position.Subscribe(nullptr));
  position.Announce(7);
  EXPECT_EQ(Heard(), "b7a7");
  position.Unsubscribe(Hear<'b'>);
  position.Unsubscribe(Hear<'c'>);  // never subscribed: nothing changes
  position.Announce(8);
  EXPECT_EQ(Heard(), "b7a7a8");
}

TEST_F(TransportEvents_, AFullListRefusesTheNextListenerAndKeepsTheOthers) {
  Listeners<int32_t>& position = OnTransportEvents().positionChanged;
  const Listeners<int32_t>::Listener all[] = {Hear<'0'>, Hear<'1'>, Hear<'2'>, Hear<'3'>,
                                              Hear<'4'>, Hear<'5'>, Hear<'6'>, Hear<'7'>};
  static_assert(std::size(all) == Listeners<int32_t>::kMaxListeners);
  for (auto listener : all) EXPECT_TRUE(position.Subscribe(listener));
  // Eight places are taken, so the ninth is refused; the trace below shows that the refusal pushed
  // nobody out.
  EXPECT_FALSE(position.Subscribe(Hear<'8'>));
  position.Announce(1);
  EXPECT_EQ(Heard(), "0111213141516171");
  // A place freed by a listener that left is taken by the next.
  position.Unsubscribe(Hear<'3'>);
  EXPECT_TRUE(position.Subscribe(Hear<'8'>));
  Heard().clear();
  position.Announce(2);
  // The newcomer is heard last, not in the place of '3': order stays the order of subscribing even
  // after a gap.
  EXPECT_EQ(Heard(), "0212224252627282");
}

TEST_F(TransportEvents_, ListenersJoiningOrLeavingDuringAnAnnouncementChangeOnlyTheNextOne) {
  Listeners<int32_t>& position = OnTransportEvents().positionChanged;
  position.Subscribe(SubscribeLate);
  position.Announce(1);
  EXPECT_EQ(Heard(), "S");
  // SubscribeLate subscribes JoinLate a second time here, but it is already in the list, so only
  // one L follows the S.
  position.Announce(2);
  EXPECT_EQ(Heard(), "SSL");

  Heard().clear();
  ResetPlaybackState();
  position.Subscribe(LeaveWithNext);
  position.Subscribe(Next);
  position.Subscribe(Hear<'z'>);
  position.Announce(3);
  EXPECT_EQ(Heard(), "XNz3");  // all three were there when it began
  // LeaveWithNext and Next are gone by now, which leaves z alone to add "z4".
  position.Announce(4);
  EXPECT_EQ(Heard(), "XNz3z4");
}

TEST_F(TransportEvents_, TheStateResetForgetsEveryListener) {
  TransportEvents& events = OnTransportEvents();
  events.positionChanged.Subscribe(Hear<'a'>);
  events.queueRebuilt.Subscribe([] { Heard() += 'q'; });
  events.playStateChanged.Subscribe([](PlayState) { Heard() += 'p'; });
  events.trackStarted.Subscribe([](const StartedTrack&) { Heard() += 't'; });
  ResetPlaybackState();
  // The reference taken before the reset is used on purpose: the reset must empty these same
  // lists, not set up others elsewhere.
  events.positionChanged.Announce(1);
  events.queueRebuilt.Announce();
  events.playStateChanged.Announce(PlayState::Paused);
  events.trackStarted.Announce(StartedTrack{});
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(events.trackStarted.size(), 0u);
}

}  // namespace
