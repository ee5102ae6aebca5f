/*
 * Checks the Animator's state machine: transitions on bool and int parameters, exit times, enter
 * hooks, clip events and cross-fades. Each test builds a controller, hands it to the animator,
 * sets parameters and runs frames, then reads the current state or the list of events the recorder
 * kept. Parameters only take effect when a frame is run, whereas Play switches state within the
 * call. Many expected counts follow from clip time, which is frame time multiplied by the clock's
 * time scale.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "tests/platform/anim/anim_fixture.h"

namespace tw::test {
namespace {

// Puts the animator on the same object as the base fixture's recorder, which is how the recorder
// comes to hear clip events and state entries. Each test sets its own controller.
class AnimatorTest : public AnimTest {
 protected:
  AnimatorTest() { animator = model->AddComponent<Animator>(); }

  /// Idle <-> Walk on "Move"; any state -> Shake1/Shake2 on "ShakeId"; Shake* -> Idle at their end.
  std::shared_ptr<AnimatorController> PlayerLike() {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Move").AddInt("ShakeId");
    // The first state added is the one the animator starts in, so Idle has to come first.
    c->AddState("Idle", EventClip("Idle", 1.0f, true, {}));
    c->AddState("Walk", EventClip("Walk", 0.6f, true, {}));
    c->AddState("Shake1", EventClip("Shake1", 0.5f, false, {{"StartShake", 0.2f}, {"Shake", 0.45f}}));
    c->AddState("Shake2", EventClip("Shake2", 0.5f, false, {{"StartShake", 0.2f}, {"Shake", 0.45f}}));
    c->AddTransition("Idle", "Walk").When("Move", true);
    c->AddTransition("Walk", "Idle").When("Move", false);
    // A ShakeId of 0 matches neither any-state condition, so tests use it to switch shaking off.
    c->AddAnyStateTransition("Shake1").When("ShakeId", ConditionMode::Equals, 1);
    c->AddAnyStateTransition("Shake2").When("ShakeId", ConditionMode::Equals, 2);
    // The exit time is a share of the clip, not seconds: 1.0 on a 0.5 s clip means after half a
    // second.
    c->AddTransition("Shake1", "Idle").ExitTime(1.0f);
    c->AddTransition("Shake2", "Idle").ExitTime(1.0f);
    return c;
  }

  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolParameterDrivesTransitionsBothWays) {
  animator->SetController(PlayerLike());
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  Frames(3);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");

  animator->SetBool("Move", true);
  EXPECT_TRUE(animator->GetBool("Move"));
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  // The frame that takes the transition does not also advance the new state, so Walk is still at
  // its very start.
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);

  animator->SetBool("Move", false);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateIntTransitionEntersOnceAndReturnsAtTheClipEnd) {
  animator->SetController(PlayerLike());
  animator->SetInt("ShakeId", 1);
  Frames(1);
  ASSERT_EQ(animator->CurrentStateName(), "Shake1");
  // The condition still holds, but an any-state transition does not re-enter its own target.
  Frames(15);
  EXPECT_EQ(animator->CurrentStateName(), "Shake1");
  EXPECT_EQ(recorder->Count("StartShake"), 1);

  // Clears the condition before the clip ends. Left at 1, it would send the animator from Idle
  // straight into Shake1 again.
  animator->SetInt("ShakeId", 0);
  // About 0.25 s of the clip has played, so 0.4 s more passes both the event at 0.45 s and the end
  // at 0.5 s.
  Seconds(0.4);
  EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the exit-time transition at the clip's end";
  EXPECT_EQ(recorder->Count("Shake"), 1);
  animator->SetInt("ShakeId", 2);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Shake2");
}

// One comparison to try: the transition's mode and threshold, the parameter value set against
// them, and whether the animator should move on.
struct IntCase {
  ConditionMode mode;
  int threshold;
  int value;
  bool transitions;
};

class IntConditionTest : public AnimatorTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IntConditionTest, TransitionFollowsTheComparison) {
  const IntCase c = GetParam();
  auto controller = std::make_shared<AnimatorController>();
  // The default of 5 differs from each value in the table, so reading 5 back shows that it came
  // from the declaration.
  controller->AddInt("IdleId", 5);
  controller->AddState("A", nullptr).AddState("B", nullptr);
  controller->AddTransition("A", "B").When("IdleId", c.mode, c.threshold);
  animator->SetController(controller);
  EXPECT_EQ(animator->GetInt("IdleId"), 5) << "parameters start at their declared default";
  // Set before the first frame, so the default is never compared; 5 would already satisfy the
  // Greater case whose value must not pass.
  animator->SetInt("IdleId", c.value);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), c.transitions ? "B" : "A");
}

// Each mode gets one value that passes and one that fails. For Greater and Less the failing value
// equals the threshold, which pins both as strict.
INSTANTIATE_TEST_SUITE_P(
    Modes, IntConditionTest,
    ::testing::Values(IntCase{ConditionMode::Equals, 1, 1, true}, IntCase{ConditionMode::Equals, 1, 2, false},
                      IntCase{ConditionMode::NotEquals, 1, 2, true}, IntCase{ConditionMode::NotEquals, 1, 1, false},
                      IntCase{ConditionMode::Greater, 1, 2, true}, IntCase{ConditionMode::Greater, 1, 1, false},
                      IntCase{ConditionMode::Less, 1, 0, true}, IntCase{ConditionMode::Less, 1, 1, false}));

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddBool("Walk").AddBool("Run");
  controller->AddState("Idle", nullptr).AddState("Run", nullptr);
  // Chained When calls add conditions to the same transition, and they are joined by "and". The
  // state and the parameter may both be called Run because they are looked up separately.
  controller->AddTransition("Idle", "Run").When("Walk", true).When("Run", true);
  animator->SetController(controller);
  animator->SetBool("Walk", true);
  Frames(2);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  animator->SetBool("Run", true);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Run");
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClipAndLoopsOfferItOncePerLoop) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddBool("Go");
  controller->AddState("Loop", EventClip("Loop", 1.0f, true, {}));
  controller->AddState("Next", nullptr);
  // Half of a 1 s loop, so the transition is offered at 0.5 s, 1.5 s and so on, and taken only if
  // Go is true at that moment.
  controller->AddTransition("Loop", "Next").When("Go", true).ExitTime(0.5f);
  animator->SetController(controller);

  animator->SetBool("Go", true);
  Seconds(0.4);
  EXPECT_EQ(animator->CurrentStateName(), "Loop") << "before the exit time";
  Seconds(0.2);
  EXPECT_EQ(animator->CurrentStateName(), "Next");

  // Set after a loop's exit moment has passed, the transition waits for the next loop's.
  animator->Play("Loop");
  animator->SetBool("Go", false);
  // Passes the exit moment at 0.5 s with Go still false, so that chance is lost.
  Seconds(0.6);
  animator->SetBool("Go", true);
  // The loop is now 1.1 s in, short of the next exit moment at 1.5 s; the 0.5 s after that crosses
  // it.
  Seconds(0.5);
  EXPECT_EQ(animator->CurrentStateName(), "Loop");
  Seconds(0.5);
  EXPECT_EQ(animator->CurrentStateName(), "Next");
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndRunsEnterHooks) {
  animator->SetController(PlayerLike());
  std::vector<std::string> heard;
  animator->AddStateEnterListener("Walk", [&](Animator&, std::string_view s) { heard.emplace_back(s); });
  // The default state's entry is reported on the first frame, so these frames are what put Idle at
  // the head of the recorder's list.
  Frames(5);
  animator->Play("Walk", 0.5f);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
  EXPECT_EQ(heard, std::vector<std::string>{"Walk"});
  EXPECT_EQ(recorder->entered, (std::vector<std::string>{"Idle", "Walk"}));

  LogCapture log;
  // An unknown state name is logged and leaves the current state as it was.
  animator->Play("Swim");
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  EXPECT_TRUE(log.Contains("Swim"));
}

TEST_F(AnimatorTest, EnterHooksHearTheDefaultStateOnTheFirstFrameAndCanSetParameters) {
  // As the animals' idle hook does: entering "Idle" picks one of two idle variants.
  auto controller = std::make_shared<AnimatorController>();
  controller->AddInt("IdleId").AddBool("Move");
  controller->AddState("Idle", nullptr).AddState("Walk", nullptr);
  controller->AddTransition("Idle", "Walk").When("Move", true);
  controller->AddTransition("Walk", "Idle").When("Move", false);
  animator->SetController(controller);
  int calls = 0;
  const CallbackId id = animator->AddStateEnterListener("Idle", [&](Animator& a, std::string_view) {
    ++calls;
    // The hook writes to the animator that is calling it, so setting parameters from inside a
    // state entry has to work.
    a.SetInt("IdleId", calls);
  });
  EXPECT_EQ(calls, 0) << "hooks run on the next frame, so Start-time listeners hear the default state";
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(animator->GetInt("IdleId"), 1);

  animator->SetBool("Move", true);
  Frames(1);
  animator->SetBool("Move", false);
  Frames(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(recorder->entered, (std::vector<std::string>{"Idle", "Walk", "Idle"}));

  // The id returned on adding is what removes the hook; after that, entering Idle no longer raises
  // the count.
  EXPECT_TRUE(animator->RemoveStateEnterListener(id));
  animator->Play("Idle");
  EXPECT_EQ(calls, 2);
}

TEST_F(AnimatorTest, ClipEventsFireAtTheirTimeInOrder) {
  auto controller = std::make_shared<AnimatorController>();
  // The events are added out of order on purpose: they must fire by time, A before B. The one at
  // 1.0 lies exactly on the clip's end and must still fire.
  controller->AddState("Cast", EventClip("Cast", 1.0f, false, {{"B", 0.5f}, {"A", 0.25f}, {"End", 1.0f}}));
  animator->SetController(controller);
  Seconds(0.2);
  EXPECT_TRUE(recorder->events.empty());
  Seconds(0.1);
  ASSERT_EQ(recorder->events, std::vector<std::string>{"A"});
  // An event is raised on the frame that reaches it, so it may be noted up to one frame late.
  EXPECT_NEAR(recorder->times[0], 0.25, kFrame + 1e-6);
  Seconds(1.0);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"A", "B", "End"}));
  Seconds(1.0);
  EXPECT_EQ(recorder->events.size(), 3u) << "a one-off clip raises each event once";
}

TEST_F(AnimatorTest, BigFramesAndFastTimeRaiseEveryEventOnceInOrder) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Cast", EventClip("Cast", 1.0f, false, {{"A", 0.1f}, {"B", 0.2f}, {"C", 0.3f}, {"D", 0.9f}}));
  animator->SetController(controller);
  engine.Clock().SetTimeScale(3.0f);
  Frames(1, 0.25f);  // 0.75 s of clip in one frame
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"A", "B", "C"}));
  // The clip would now stand at 1.5 s, past its end, yet D at 0.9 s is still raised on the way.
  Frames(1, 0.25f);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"A", "B", "C", "D"}));

  // Frame by frame at three times the speed: still once each.
  animator->Play("Cast");
  recorder->events.clear();
  Seconds(0.5);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(AnimatorTest, LoopingClipRaisesEachEventOncePerLoop) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Cast", EventClip("Cast", 0.5f, true, {{"Start", 0.0f}, {"Sprinkle", 0.2f}, {"End", 0.5f}}));
  animator->SetController(controller);
  // At 60 frames a second this is about 1.98 s. Start falls at 0, 0.5, 1.0 and 1.5 s, but End only
  // at 0.5, 1.0 and 1.5 s, as the one at 2.0 s is not reached.
  Frames(119);  // a frame short of four whole loops
  EXPECT_EQ(recorder->Count("Start"), 4);
  EXPECT_EQ(recorder->Count("Sprinkle"), 4);
  EXPECT_EQ(recorder->Count("End"), 3);

  // Triple speed with long frames: each frame spans almost two whole loops.
  engine.Clock().SetTimeScale(3.0f);
  animator->Play("Cast");
  recorder->events.clear();
  // Each frame covers 0.96 s of clip. Up to 2.88 s there are six starts and six sprinkles, the
  // last at 2.7 s, and five ends, the last at 2.5 s.
  Frames(3, 0.32f);  // 2.88 s of clip
  EXPECT_EQ(recorder->Count("Start"), 6);
  EXPECT_EQ(recorder->Count("Sprinkle"), 6);
  EXPECT_EQ(recorder->Count("End"), 5);
}

TEST_F(AnimatorTest, EventAtTheVeryEndOfALoopFiresAsTheNextLoopBegins) {
  // Frames exactly one loop long put each frame's start on a loop boundary.
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Spin", EventClip("Spin", 0.25f, true, {{"End", 0.25f}}));
  animator->SetController(controller);
  Frames(4, 0.25f);
  EXPECT_EQ(recorder->Count("End"), 3) << "the fourth loop's end is the fifth frame's start";
  Frames(1, 0.25f);
  EXPECT_EQ(recorder->Count("End"), 4);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTimeEventsAndTransitions) {
  auto controller = PlayerLike();
  animator->SetController(controller);
  animator->SetInt("ShakeId", 1);
  Frames(1);
  // Stops about 0.1 s into the clip, before StartShake at 0.2 s, so any event raised while frozen
  // would show up in the count.
  Seconds(0.1);
  const float before = animator->NormalizedTime();
  engine.Clock().SetTimeScale(0.0f);
  animator->SetInt("ShakeId", 2);
  Seconds(2.0);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), before);
  EXPECT_EQ(animator->CurrentStateName(), "Shake1");
  EXPECT_EQ(recorder->Count("StartShake"), 0);
  engine.Clock().SetTimeScale(1.0f);
  // The value set while time stood still was kept, and the first frame that moves acts on it.
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Shake2");
}

TEST_F(AnimatorTest, ReceiverThatPlaysAnotherStateDropsTheRestOfTheOldEvents) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Cast", EventClip("Cast", 1.0f, false, {{"Hit", 0.1f}, {"Late", 0.2f}}));
  controller->AddState("Idle", EventClip("Idle", 1.0f, true, {}));
  animator->SetController(controller);
  recorder->onEvent = [&](std::string_view name) {
    if (name == "Hit") animator->Play("Idle");
  };
  // The single frame spans both events. Hit changes the state from inside its own delivery, and
  // Late, already due, must not follow.
  Frames(1, 0.3f);
  EXPECT_EQ(recorder->events, std::vector<std::string>{"Hit"});
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, UnknownParametersLogOnceAndReadAsDefaults) {
  animator->SetController(PlayerLike());
  LogCapture log;
  for (int i = 0; i < 5; ++i) animator->SetBool("Gopher", true);
  EXPECT_FALSE(animator->GetBool("Gopher"));
  animator->SetInt("Move", 3);  // declared, but as a bool
  EXPECT_EQ(animator->GetInt("Move"), 0);
  EXPECT_FALSE(animator->GetBool("Move"));
  // One line for each misused name, however often it is used: the six Gopher calls share one and
  // the two int calls on Move share the other. Reading Move as a bool is correct and logs nothing.
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesOfBothStates) {
  auto up = std::make_shared<AnimationClip>("Up", 1.0f, true);
  // Both keys hold the same offset, so the body's height depends only on the blend weight and not
  // on how far the clip has played.
  up->AddTrack("Body", PoseChannel::Position, {{0, {0, 1, 0}}, {1, {0, 1, 0}}});
  auto controller = std::make_shared<AnimatorController>();
  controller->AddBool("Up");
  controller->AddState("Rest", nullptr).AddState("Up", up);
  controller->AddTransition("Rest", "Up").When("Up", true).CrossFade(0.5f);
  animator->SetController(controller);
  Frames(1);
  const float rest = model->FindChild("Body")->GetTransform().LocalPosition().y;
  animator->SetBool("Up", true);
  Frames(1);
  EXPECT_TRUE(animator->IsInTransition());
  // About half of the 0.5 s fade, so the body should stand near half the offset of 1; the bounds
  // of 0.3 and 0.7 leave room for frame steps and the blend's shape.
  Seconds(0.25);
  const float mid = model->FindChild("Body")->GetTransform().LocalPosition().y;
  EXPECT_GT(mid, rest + 0.3f);
  EXPECT_LT(mid, rest + 0.7f);
  Seconds(0.5);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_NEAR(model->FindChild("Body")->GetTransform().LocalPosition().y, rest + 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tw::test
