// How tweens spend time: durations, time scale, delays, the frame a new tween starts in, loops,
// and the values they start from.

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "tests/platform/tween/tween_fixture.h"

namespace tw::test {
namespace {

using TweenTimingTest = TweenTest;

// Thirty frames of 1/60 s are half of the one second, so linear ease has covered half of each
// axis. The last ten frames run after the auto-kill and show that the completion callback does not
// fire again.
TEST_F(TweenTimingTest, LinearMoveIsHalfWayAtHalfTimeAndArrivesAtItsDuration) {
  GameObject* boat = Make("Boat");
  int completions = 0;
  Tween move = Tweens::Move(boat, {10, 0, -4}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(30);
  ExpectNear(boat->GetTransform().Position(), {5, 0, -2});
  EXPECT_TRUE(move.IsPlaying());
  EXPECT_NEAR(move.ElapsedPercentage(), 0.5f, 1e-4f);
  Frames(30);
  ExpectNear(boat->GetTransform().Position(), {10, 0, -4});
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(move.IsActive()) << "auto-kill is on by default";
  Frames(10);
  EXPECT_EQ(completions, 1);
}

// At time scale 3 each frame is worth 3/60 = 0.05 s of tween time, so the move needs 20 frames.
// After 19 it stands at 8.55 and must not have completed.
TEST_F(TweenTimingTest, TimeScaleThreeRunsAOneSecondMoveInAThird) {
  GameObject* player = Make("Player");
  engine.Clock().SetTimeScale(3);
  bool done = false;
  Tweens::Move(player, {9, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  Frames(19);
  EXPECT_FALSE(done);
  EXPECT_NEAR(player->GetTransform().Position().x, 9.0f * 19.0f / 20.0f, 1e-3f);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 9.0f);
}

// Six frames bring both objects to 1. Thirty more at scale 0 move the panel alone, to 6. The last
// six take the world object from 1 to 2, so its tween resumes where it stopped and does not catch
// up on the frozen half second.
TEST_F(TweenTimingTest, TimeScaleZeroFreezesTweensUnlessTheyRunOnRealTime) {
  GameObject* world = Make("World");
  GameObject* panel = Make("Panel");
  Tween frozen = Tweens::MoveX(world, 10, 1.0f).SetEase(Ease::Linear);
  Tween realTime = Tweens::MoveX(panel, 10, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  Frames(6);
  engine.Clock().SetTimeScale(0);
  const float stoppedAt = world->GetTransform().Position().x;
  Seconds(0.5);
  EXPECT_EQ(world->GetTransform().Position().x, stoppedAt);
  EXPECT_TRUE(frozen.IsPlaying()) << "frozen, not paused";
  EXPECT_NEAR(panel->GetTransform().Position().x, 10.0f * 36.0f / 60.0f, 1e-3f);
  engine.Clock().SetTimeScale(1);
  Frames(6);
  EXPECT_NEAR(world->GetTransform().Position().x, 2.0f, 1e-3f);
  EXPECT_TRUE(realTime.IsActive());
}

// Makes a tween from inside its Update, as game components do.
class Launcher : public Component {
 public:
  // The null check limits this to one launch. Without it each Update would start another tween and
  // overwrite the handle the test reads.
  void Update() override {
    if (launched.IsNull()) launched = Tweens::MoveX(&GetGameObject(), 6, 1.0f).SetEase(Ease::Linear);
  }
  Tween launched;
};

// The first frame runs Update, which creates the tween, yet its elapsed time stays at 0. The
// second frame adds one whole step.
TEST_F(TweenTimingTest, TweenMadeDuringAFrameFirstAdvancesInTheNextFrame) {
  GameObject* object = Make("Launcher");
  auto* launcher = object->AddComponent<Launcher>();
  Frames(1);
  ASSERT_TRUE(launcher->launched.IsActive());
  EXPECT_EQ(launcher->launched.Elapsed(), 0.0f);
  EXPECT_EQ(object->GetTransform().Position().x, 0.0f);
  Frames(1);
  EXPECT_NEAR(launcher->launched.Elapsed(), kFrame, 1e-6f);
  // One made between frames advances by the whole of the next frame.
  Tween between = Tweens::Timer(1.0f);
  Frames(1);
  EXPECT_NEAR(between.Elapsed(), kFrame, 1e-6f);
}

// The waits add up to 0.25 + 0.2 + 0.55 = 1 s, half of it delay and half of it movement. Starting
// from 3 that gives 3 + 8 * 0.5 = 7; a start value taken at creation would give 6.
TEST_F(TweenTimingTest, TweensStartFromTheValueAtTheirFirstStartNotAtCreation) {
  GameObject* crate = Make("Crate", {1, 0, 0});
  bool started = false;
  Tweens::MoveX(crate, 11, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
  Seconds(0.25);
  crate->GetTransform().SetPosition({3, 2, 0});
  Seconds(0.2);
  EXPECT_FALSE(started) << "no start before the delay has passed";
  EXPECT_EQ(crate->GetTransform().Position().x, 3.0f);
  Seconds(0.55);
  EXPECT_TRUE(started);
  ExpectNear(crate->GetTransform().Position(), {7, 2, 0});  // half way from 3, not from 1

  GameObject* sign = Make("Sign");
  // Pausing before any frame has run keeps the tween from starting, so the scale of 0 set later
  // becomes its start value and half way to 2 is 1.
  Tween paused = Tweens::Scale(sign, 2.0f, 0.5f).SetEase(Ease::Linear).Pause();
  Frames(3);
  sign->GetTransform().SetLocalScale({0, 0, 0});
  paused.Play();
  Seconds(0.25);
  ExpectNear(sign->GetTransform().LocalScale(), {1, 1, 1});
}

// Two tweens drive the same position at once. Each may write only its own axis, or the later one
// would undo the other's step.
TEST_F(TweenTimingTest, AxisMovesLeaveTheOtherAxesFree) {
  GameObject* fish = Make("Fish", {0, 5, 0});
  Tweens::MoveY(fish, 0, 1.0f).SetEase(Ease::Linear);
  Tweens::MoveX(fish, 4, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5);
  ExpectNear(fish->GetTransform().Position(), {2, 2.5f, 0});
  // The boat carries a child; the child's local move runs in the boat's frame.
  GameObject* boat = Make("Boat", {100, 0, 0});
  GameObject* deck = boat->CreateChild("Deck");
  Tweens::LocalMoveZ(deck, 20, 1.0f).SetEase(Ease::InSine);
  Seconds(1.0);
  ExpectNear(deck->GetTransform().LocalPosition(), {0, 0, 20});
  ExpectNear(deck->GetTransform().Position(), {100, 0, 20});
}

// The turn is the signed difference brought to at most 180 degrees: from 250 to 0 it is +110, not
// -250, so half way is 305.
TEST_F(TweenTimingTest, RotationTurnsEachAngleTheShorterWayRound) {
  struct Case {
    Vector3 from;
    Vector3 to;
    Vector3 halfWay;  // as EulerAngles reports it, in [0, 360)
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, -120, 0}, {0, 300, 0}},  // left by 120, not right by 240
      {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},    // through 0, not back round through 180
      {{0, 250, 0}, {0, 0, 0}, {0, 305, 0}},   // the player turning to face (0, 0, 0)
      {{0, 0, 0}, {0, 0, 3}, {0, 0, 1.5f}},
  };
  for (const Case& c : cases) {
    GameObject* object = Make("Turner");
    object->GetTransform().SetEulerAngles(c.from);
    Tweens::Rotate(object, c.to, 0.5f).SetEase(Ease::Linear);
    Seconds(0.25);
    const Vector3 half = object->GetTransform().EulerAngles();
    // An angle near 0 may be reported as 359.999. Adding 0.5 before the wrap and taking it off
    // afterwards turns that into -0.001, while 300 stays 300.
    EXPECT_NEAR(std::fmod(half.y + 0.5f, 360.0f) - 0.5f, c.halfWay.y, 1e-2f) << c.to.y;
    EXPECT_NEAR(half.z, c.halfWay.z, 1e-2f);
    Seconds(0.25);
    // The end is compared as a rotation because -120 and 240 are the same orientation but
    // different numbers.
    EXPECT_LT(Quaternion::Angle(object->GetTransform().Rotation(), Quaternion::Euler(c.to)), 0.01f);
  }
}

// Each loop lasts 0.2 s, so two yoyo loops take 0.4 s and end back at the start. OnStepComplete
// fires once per loop, OnComplete once for the whole tween.
TEST_F(TweenTimingTest, FiniteYoyoGoesThereAndBackAndInfiniteYoyoKeepsGoing) {
  GameObject* tree = Make("Tree");
  int steps = 0;
  int completions = 0;
  Tweens::LocalRotate(tree, {0, 0, 3}, 0.2f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completions; });
  Seconds(0.2);
  EXPECT_NEAR(tree->GetTransform().LocalEulerAngles().z, 3.0f, 1e-3f);
  Seconds(0.1);
  EXPECT_NEAR(tree->GetTransform().LocalEulerAngles().z, 1.5f, 1e-3f);
  Seconds(0.1);
  EXPECT_LT(Quaternion::Angle(tree->GetTransform().LocalRotation(), Quaternion::Identity()), 1e-3f);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completions, 1);

  GameObject* label = Make("NewLabel");
  Tween pulse = Tweens::Scale(label, 1.2f, 0.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Seconds(10.1);  // 50 loops and a half: on the way up again
  EXPECT_TRUE(pulse.IsPlaying());
  EXPECT_TRUE(std::isinf(pulse.Duration()));
  EXPECT_EQ(pulse.CompletedLoops(), 50);
  EXPECT_NEAR(label->GetTransform().LocalScale().x, 1.1f, 1e-3f);
  Seconds(0.1);
  EXPECT_NEAR(label->GetTransform().LocalScale().x, 1.2f, 1e-3f);
  // An endless tween does not complete by itself, so Kill still finds this one on the label and
  // returns a count of 1.
  EXPECT_EQ(Tweens::Kill(label), 1);
}

// 0.75 s is one full loop plus half of the second, which starts from 0 again and so stands at 2.
// The last loop stays at 4 with no jump back.
TEST_F(TweenTimingTest, RestartLoopsJumpBackToTheStartValue) {
  GameObject* ring = Make("Ring");
  Tween spin = Tweens::MoveX(ring, 4, 0.5f).SetEase(Ease::Linear).SetLoops(3);
  Seconds(0.75);
  EXPECT_NEAR(ring->GetTransform().Position().x, 2.0f, 1e-3f);
  EXPECT_EQ(spin.CompletedLoops(), 1);
  Seconds(0.75);
  EXPECT_FLOAT_EQ(ring->GetTransform().Position().x, 4.0f);
  EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweenTimingTest, ZeroDurationTweenLandsAtItsEndOnItsFirstAdvance) {
  GameObject* coin = Make("Coin");
  bool done = false;
  Tweens::Scale(coin, 0.0f, 0.0f).OnComplete([&] { done = true; });
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  ExpectNear(coin->GetTransform().LocalScale(), {0, 0, 0});
}

// The second timer's object is destroyed before its 0.5 s are up. Running a full second shows that
// the tween was dropped with it, not merely delayed.
TEST_F(TweenTimingTest, TimerOnAnObjectRunsItsDurationAndDiesWithTheObject) {
  GameObject* manager = Make("GameManager");
  bool fired = false;
  Tweens::Timer(2.5f).SetTarget(manager).OnComplete([&] { fired = true; });
  Seconds(2.4);
  EXPECT_FALSE(fired);
  Seconds(0.1);
  EXPECT_TRUE(fired);

  bool orphanFired = false;
  Tween orphan = Tweens::Timer(0.5f).SetTarget(manager).OnComplete([&] { orphanFired = true; });
  Scene::Destroy(manager);
  Seconds(1.0);
  EXPECT_FALSE(orphanFired);
  EXPECT_FALSE(orphan.IsActive());
}

}  // namespace
}  // namespace tw::test
