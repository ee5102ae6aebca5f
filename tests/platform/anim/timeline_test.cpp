/*
 * Drives a two-second timeline through the engine's clock and checks what its tracks do to other
 * objects at given times. The fixture sets up one activation range, one signal and a counter on
 * the stopped event; a test then plays, lets time pass and looks at the door, the recorders and
 * the counter. Playing time adds up over a test's successive waits, so each expectation depends on
 * the waits before it. Waits end a little before or after a marker, not on it, because time moves
 * in whole frames.
 */
#include "platform/anim/timeline.h"

#include <gtest/gtest.h>

#include "tests/platform/anim/anim_fixture.h"

namespace tw::test {
namespace {

class TimelineTest : public AnimTest {
 protected:
  // The door starts inactive, so the range from 0.5 to 1.5 s visibly changes it and restoring it
  // means inactive again. One recorder sits on the director itself and needs no binding, while the
  // model is bound as a second receiver.
  TimelineTest() {
    director = scene.CreateObject("Director");
    timeline = director->AddComponent<Timeline>();
    own = director->AddComponent<Recorder>();
    door = scene.CreateObject("Door");
    door->SetActive(false);
    timeline->SetDuration(2.0f);
    timeline->AddActivation(door, 0.5f, 1.5f);
    timeline->AddSignal(1.0f, "OpenDoor");
    timeline->BindSignalTarget(model);
    timeline->stopped.Add([this](Timeline&) { ++stops; });
  }

  GameObject* director = nullptr;
  GameObject* door = nullptr;
  Timeline* timeline = nullptr;
  Recorder* own = nullptr;
  int stops = 0;
};

// The waits straddle the marker at 1.0 s: nothing may be heard at 0.9, and all three listeners
// must have heard it once at 1.1. The recorded time may be off by one frame, as a marker fires on
// a frame and not between two.
TEST_F(TimelineTest, SignalsReachOwnAndBoundReceiversAtTheirTime) {
  std::vector<std::string> heard;
  timeline->signaled.Add([&](std::string_view s) { heard.emplace_back(s); });
  timeline->Play();
  Seconds(0.9);
  EXPECT_TRUE(own->events.empty());
  Seconds(0.2);
  EXPECT_EQ(own->events, std::vector<std::string>{"OpenDoor"});
  EXPECT_EQ(recorder->events, std::vector<std::string>{"OpenDoor"});
  EXPECT_EQ(heard, std::vector<std::string>{"OpenDoor"});
  EXPECT_NEAR(own->times[0], 1.0, kFrame + 1e-6);
}

// The checks fall at 0 s, 0.6 s (inside the range), 1.6 s (past it) and 2.1 s (past the duration).
// The last second shows that an ended timeline does not raise stopped again.
TEST_F(TimelineTest, ActivationTrackFollowsItsRangeAndIsRestoredAtTheEnd) {
  timeline->Play();
  EXPECT_FALSE(door->ActiveSelf());
  Seconds(0.6);
  EXPECT_TRUE(door->ActiveSelf());
  Seconds(1.0);
  EXPECT_FALSE(door->ActiveSelf());
  Seconds(0.5);
  EXPECT_FALSE(timeline->IsPlaying());
  EXPECT_FALSE(door->ActiveSelf());
  EXPECT_EQ(stops, 1);
  Seconds(1.0);
  EXPECT_EQ(stops, 1);
}

// Stopping at 0.8 s catches the door switched on and the signal at 1.0 s not yet fired. The door
// must be put back at once, without waiting for a frame, and the signal must stay unheard in the
// second that follows.
TEST_F(TimelineTest, StopMidwayRestoresActivationAndRaisesStoppedOnce) {
  timeline->Play();
  Seconds(0.8);
  ASSERT_TRUE(door->ActiveSelf());
  timeline->Stop();
  EXPECT_FALSE(door->ActiveSelf());
  EXPECT_FALSE(timeline->IsPlaying());
  EXPECT_EQ(timeline->Time(), 0.0);
  EXPECT_EQ(stops, 1);
  timeline->Stop();
  EXPECT_EQ(stops, 1) << "stopping a stopped timeline is quiet";
  Seconds(1.0);
  EXPECT_TRUE(own->events.empty());
}

TEST_F(TimelineTest, EndCallbackMayStopAndReplayFromInsideIt) {
  // The tourist reminder's end callback stops its timeline; a replay from inside must work.
  int plays = 0;
  // Replays on the first end alone; without the count the timeline would start again at each end
  // and the last IsPlaying check would fail. The first wait passes the end at 2 s, the second
  // passes the end of the replay, so the signal is heard twice.
  timeline->stopped.Add([&](Timeline& t) {
    if (++plays == 1) t.Play();
  });
  timeline->Play();
  Seconds(2.1);
  EXPECT_TRUE(timeline->IsPlaying());
  Seconds(2.1);
  EXPECT_FALSE(timeline->IsPlaying());
  EXPECT_EQ(own->Count("OpenDoor"), 2);
}

TEST_F(TimelineTest, LoopFiresMarkersOncePerPassAndHoldKeepsTheEnd) {
  int callbacks = 0;
  timeline->AddCallback(0.0f, [&] { ++callbacks; });
  timeline->SetWrap(TimelineWrap::Loop);
  timeline->Play();
  // Over 5.1 s of two-second passes the signal falls at 1, 3 and 5 s and the callback at 0, 2 and
  // 4 s. Wrapping round is not an end, so stopped stays silent.
  Seconds(5.1);
  EXPECT_EQ(own->Count("OpenDoor"), 3);
  EXPECT_EQ(callbacks, 3) << "start of passes 1, 2 and 3";
  EXPECT_EQ(stops, 0);
  // Long frames at triple speed cross a whole pass at a time.
  engine.Clock().SetTimeScale(3);
  // Three frames of 0.3 s at triple speed go from 5.1 to 7.8 s, and the signal at 7 s is the one
  // marker of its kind in between.
  Frames(3, 0.3f);  // 2.7 s more
  EXPECT_EQ(own->Count("OpenDoor"), 4);

  engine.Clock().SetTimeScale(1);
  timeline->SetWrap(TimelineWrap::Hold);
  timeline->Play();
  // Three seconds outlast the duration, yet Hold neither stops nor raises the event: the time
  // stays at exactly 2.0 and the timeline still counts as playing.
  Seconds(3.0);
  EXPECT_TRUE(timeline->IsPlaying());
  EXPECT_DOUBLE_EQ(timeline->Time(), 2.0);
  EXPECT_EQ(stops, 0);
}

TEST_F(TimelineTest, MoveTrackInterpolatesAndTimeScaleZeroFreezes) {
  GameObject* boat = scene.CreateObject("Boat");
  timeline->AddLocalMove(boat, 0.0f, 1.0f, {0, 0, 0}, {10, 0, 0}, CurveInterpolation::Linear);
  timeline->Play();
  // Half of a linear move from 0 to 10 is 5; the tolerance of 0.2 units equals 0.02 s of movement.
  Seconds(0.5);
  EXPECT_NEAR(boat->GetTransform().LocalPosition().x, 5.0f, 0.2f);
  engine.Clock().SetTimeScale(0);
  // Had the timeline moved on during this second, it would have reached 1.5 s, with the boat at 10
  // and the signal heard.
  Seconds(1.0);
  EXPECT_NEAR(boat->GetTransform().LocalPosition().x, 5.0f, 0.2f);
  EXPECT_TRUE(own->events.empty());
  engine.Clock().SetTimeScale(1);
  // Resuming from 0.5 s ends at 1.1 s, past the move, so the boat must sit on the end value itself
  // and not beyond it.
  Seconds(0.6);
  EXPECT_FLOAT_EQ(boat->GetTransform().LocalPosition().x, 10.0f);
}

TEST_F(TimelineTest, DestroyedTargetsAreSkipped) {
  timeline->Play();
  // The door goes while the activation track still refers to it. The run then crosses the range's
  // start, its end and the restoring at 2 s, and the signal and the stop must still come once
  // each.
  Scene::Destroy(door);
  Seconds(2.5);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(own->Count("OpenDoor"), 1);
}

}  // namespace
}  // namespace tw::test
