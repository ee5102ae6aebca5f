// Sequences: tweens and callbacks placed on a timeline, nesting, loops, and the open/close
// dialogs that play one sequence forwards and backwards for the whole scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "tests/platform/tween/tween_fixture.h"

namespace tw::test {
namespace {

using SequenceTest = TweenTest;

// Insert takes absolute times, so the later tween may be added first. The duration is the latest
// end, 0.5 + 0.5 = 1.0, and not the sum of the parts.
TEST_F(SequenceTest, InsertedTweensRunAtTheirTimesAndTheSequenceEndsWithTheLast) {
  GameObject* title = Make("Title");
  GameObject* light = Make("Light");
  light->GetTransform().SetLocalScale({0, 0, 0});
  bool done = false;
  Sequence seq = Tweens::Sequence();
  seq.Insert(0.5f, Tweens::MoveX(title, 10, 0.5f).SetEase(Ease::Linear));
  seq.Insert(0, Tweens::Scale(light, 1.0f, 0.25f).SetEase(Ease::Linear));
  seq.OnComplete([&] { done = true; });
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  Seconds(0.25);
  ExpectNear(light->GetTransform().LocalScale(), {1, 1, 1});
  // The title's tween begins at 0.5 s and must not touch its object before that.
  EXPECT_EQ(title->GetTransform().Position().x, 0.0f);
  Seconds(0.5);
  EXPECT_NEAR(title->GetTransform().Position().x, 5.0f, 1e-3f);
  EXPECT_FALSE(done);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(title->GetTransform().Position().x, 10.0f);
  EXPECT_TRUE(done);
  EXPECT_EQ(Live(), 0u) << "the sequence took its tweens with it";
}

// Both tweens are made while the cart is at 0, but the second must take its start when it begins
// to run. That makes it go from 10 to 20, so it is at 15 half way; a start taken at creation would
// give 10 there.
TEST_F(SequenceTest, AppendedTweensOnOneObjectEachStartWhereThePreviousEnded) {
  GameObject* cart = Make("Cart");
  Sequence seq = Tweens::Sequence().SetAutoKill(false);
  seq.Append(Tweens::MoveX(cart, 10, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.25f)
      .Append(Tweens::MoveX(cart, 20, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f));
  // A delay inside a sequence takes up timeline: 0.5 + 0.25 interval + 0.25 delay + 0.5 = 1.5.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Seconds(0.9);
  EXPECT_NEAR(cart->GetTransform().Position().x, 10.0f, 1e-4f) << "in the interval and the delay";
  Seconds(0.35);
  EXPECT_NEAR(cart->GetTransform().Position().x, 15.0f, 1e-3f);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(cart->GetTransform().Position().x, 20.0f);
  // Backwards restores each tween's own start, the later one first.
  seq.PlayBackwards();
  // From 1.5 s back to 1.0 s, which is where the second tween began, at x = 10. The next 0.75 s
  // lead to 0.25 s, the middle of the first tween.
  Seconds(0.5);
  EXPECT_NEAR(cart->GetTransform().Position().x, 10.0f, 1e-3f);
  Seconds(0.75);
  EXPECT_NEAR(cart->GetTransform().Position().x, 5.0f, 1e-3f);
  Seconds(0.25);
  EXPECT_NEAR(cart->GetTransform().Position().x, 0.0f, 1e-4f);
}

TEST_F(SequenceTest, InsertedCallbacksRunOnceAsThePlayHeadPassesThem) {
  std::vector<std::pair<std::string, int>> calls;  // name, frame
  int frame = 0;
  // The name is copied into the callback because it runs long after this call returns, while the
  // frame is held by reference so that it reads the number current at the time of the call.
  auto at = [&](std::string name) { return [&calls, &frame, name] { calls.emplace_back(name, frame); }; };
  Sequence seq = Tweens::Sequence();
  // The inserted callback at 0.3 s does not move the end of the timeline, so the appended one
  // lands at 0.5 s, after the timer. There it runs before the completion callback of the same
  // frame.
  seq.InsertCallback(0, at("zero"))
      .Append(Tweens::Timer(0.5f))
      .InsertCallback(0.3f, at("sound"))
      .AppendCallback(at("end"))
      .OnComplete(at("complete"));
  // The loop counter is the variable the callbacks record. At 60 frames per second, 0.3 s is frame
  // 18 and 0.5 s is frame 30. The other 30 frames would reveal a callback that runs twice.
  for (frame = 1; frame <= 60; ++frame) Frames(1);
  const std::vector<std::pair<std::string, int>> expected = {{"zero", 1}, {"sound", 18}, {"end", 30}, {"complete", 30}};
  EXPECT_EQ(calls, expected);
}

TEST_F(SequenceTest, NestedSequenceRunsInsideItsParentAndRestartsWithItsLoops) {
  GameObject* fish = Make("Fish");
  int innerStarts = 0;
  Sequence inner = Tweens::Sequence();
  inner.Append(Tweens::MoveX(fish, 4, 0.25f).SetEase(Ease::Linear).OnStart([&] { ++innerStarts; }))
      .Append(Tweens::MoveY(fish, 2, 0.25f).SetEase(Ease::Linear));
  int steps = 0;
  Sequence outer = Tweens::Sequence();
  outer.AppendInterval(0.5f).Append(inner).SetLoops(2).OnStepComplete([&] { ++steps; });
  // By default the duration covers the loops, 2 * (0.5 + 0.5); passing false gives a single loop.
  EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
  EXPECT_FLOAT_EQ(outer.Duration(false), 1.0f);
  Seconds(0.5);
  ExpectNear(fish->GetTransform().Position(), {0, 0, 0});
  // At 0.85 s the inner sequence is 0.35 s in: its x tween is finished and its y tween has run 0.1
  // of 0.25 s, giving 2 * 0.4 = 0.8.
  Seconds(0.35);
  ExpectNear(fish->GetTransform().Position(), {4, 0.8f, 0});
  Seconds(0.1);
  ExpectNear(fish->GetTransform().Position(), {4, 1.6f, 0});
  EXPECT_EQ(steps, 0);
  // The second loop starts over: everything is put back to where the first loop began.
  Seconds(0.3);
  ExpectNear(fish->GetTransform().Position(), {0, 0, 0});
  EXPECT_EQ(steps, 1);
  // At 1.75 s the second loop is 0.75 s in, where the inner x tween has just ended and the y tween
  // has not moved yet.
  Seconds(0.5);
  ExpectNear(fish->GetTransform().Position(), {4, 0, 0});
  Seconds(0.25);
  ExpectNear(fish->GetTransform().Position(), {4, 2, 0});
  EXPECT_EQ(innerStarts, 1) << "a tween starts once; loops replay it from its captured start";
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(outer.IsActive());
  // The inner sequence belongs to the outer one and ends with it.
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, YoyoSequenceComesBackToWhereItStarted) {
  GameObject* flag = Make("Flag");
  Sequence seq = Tweens::Sequence();
  seq.Append(Tweens::MoveX(flag, 6, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::Scale(flag, 2.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  // One way takes 1 s, so at 1.25 s the timeline is back at 0.75 s, the middle of the scale tween.
  // At 1.75 s it is back at 0.25 s, the middle of the move, with the scale fully restored.
  Seconds(1.25);
  ExpectNear(flag->GetTransform().Position(), {6, 0, 0});
  ExpectNear(flag->GetTransform().LocalScale(), {1.5f, 1.5f, 1.5f});
  Seconds(0.5);
  ExpectNear(flag->GetTransform().Position(), {3, 0, 0});
  ExpectNear(flag->GetTransform().LocalScale(), {1, 1, 1});
  Seconds(0.25);
  ExpectNear(flag->GetTransform().Position(), {0, 0, 0});
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, LoopedSequencePlaysBackThroughEachLoop) {
  GameObject* net = Make("Net");
  int rewinds = 0;
  Sequence seq = Tweens::Sequence();
  seq.Append(Tweens::MoveX(net, 4, 0.5f).SetEase(Ease::Linear)).SetLoops(2).SetAutoKill(false).OnRewind([&] {
    ++rewinds;
  });
  Seconds(1.0);
  EXPECT_FLOAT_EQ(net->GetTransform().Position().x, 4.0f);
  seq.PlayBackwards();
  // Back from 1.0 s to 0.75 s, the middle of the second loop. The step after it reaches 0.4 s,
  // inside the first loop, where x is 4 * 0.4 / 0.5 = 3.2.
  Seconds(0.25);
  EXPECT_NEAR(net->GetTransform().Position().x, 2.0f, 1e-3f);
  Seconds(0.35);  // back across the loop boundary: the first loop's end state again
  EXPECT_NEAR(net->GetTransform().Position().x, 3.2f, 1e-3f);
  Seconds(0.4);
  EXPECT_NEAR(net->GetTransform().Position().x, 0.0f, 1e-4f);
  // Crossing the boundary between the loops does not count as a rewind; reaching the very start
  // does.
  EXPECT_EQ(rewinds, 1);
}

TEST_F(SequenceTest, EasingASequenceBendsItsWholeTimeline) {
  GameObject* gull = Make("Gull");
  // The tween inside is linear, so the curve seen is the sequence's own: at half time in-quad puts
  // the timeline at 0.25 s and x at 2.5. No handle is kept, and the sequence plays on regardless.
  Tweens::Sequence().Append(Tweens::MoveX(gull, 10, 1.0f).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
  Seconds(0.5);
  EXPECT_NEAR(gull->GetTransform().Position().x, 2.5f, 1e-3f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(gull->GetTransform().Position().x, 10.0f);
}

// One of the scene's animated dialogs: a backdrop fade and a body scale, built once, paused and
// kept, then played forwards to open and backwards to close from wherever it stands.
class DialogTest : public TweenTest {
 protected:
  // The closed state is set on the objects before the sequence first plays, because the tweens
  // start from the values they find and playing backwards returns to them.
  DialogTest() {
    backdrop = Make("Backdrop")->AddComponent<FakeImage>();
    backdrop->alpha = 0;
    content = Make("Content");
    content->GetTransform().SetLocalScale({0, 0, 0});
    dialog = Tweens::Sequence();
    dialog.Insert(0, Tweens::Fade(backdrop, 0.3f, 0.3f).SetEase(Ease::Linear));
    dialog.Insert(0, Tweens::Scale(content, 1.0f, 0.3f).SetEase(Ease::OutBack));
    dialog.SetAutoKill(false).Pause();
    // Recording the alpha, and not just a count, shows that the values are already back at the
    // start when the close callback runs.
    dialog.OnRewind([this] { closes.push_back(backdrop->alpha); });
  }
  float Scale() const { return content->GetTransform().LocalScale().x; }

  FakeImage* backdrop;
  GameObject* content;
  Sequence dialog;
  std::vector<float> closes;  // backdrop alpha seen by each close callback
};

TEST_F(DialogTest, ClosesFromHalfOpenAndCallsItsCloseHandlerOnceAtTheStart) {
  Seconds(1.0);
  EXPECT_EQ(backdrop->alpha, 0.0f) << "created paused";
  dialog.PlayForward();
  Seconds(0.15);
  EXPECT_NEAR(backdrop->alpha, 0.15f, 1e-3f);
  const float halfScale = Scale();
  // Out-back is at about 1.09 at half time, already past its end value, so the scale is far ahead
  // of the linear fade.
  EXPECT_GT(halfScale, 0.5f);
  dialog.PlayBackwards();
  // Back to 0.1 s of 0.3, where the fade is at 0.1 and the scale at about 0.96.
  Seconds(0.05);
  EXPECT_NEAR(backdrop->alpha, 0.1f, 1e-3f);
  EXPECT_LT(Scale(), halfScale);
  for (int i = 0; i < 30; ++i) {
    dialog.PlayBackwards();  // callers repeat the hide request freely
    Frames(1);
  }
  EXPECT_EQ(closes, (std::vector<float>{0.0f}));
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_TRUE(dialog.IsActive());
}

TEST_F(DialogTest, OpensAndClosesAgainAndAgain) {
  for (int round = 0; round < 3; ++round) {
    dialog.PlayForward();
    // The wait is longer than the 0.3 s timeline, so each half of the round reaches its end and
    // stays there. Three rounds therefore give exactly three close calls.
    Seconds(0.4);
    EXPECT_NEAR(backdrop->alpha, 0.3f, 1e-4f) << round;
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f) << round;
    EXPECT_TRUE(dialog.IsComplete());
    dialog.PlayBackwards();
    Seconds(0.4);
    EXPECT_NEAR(backdrop->alpha, 0.0f, 1e-4f) << round;
    EXPECT_NEAR(Scale(), 0.0f, 1e-4f) << round;
  }
  EXPECT_EQ(closes.size(), 3u);
}

TEST_F(SequenceTest, TweensInsideASequenceAnswerOnlyToTheSequence) {
  LogCapture log;
  GameObject* pile = Make("Pile");
  Tween inside = Tweens::MoveX(pile, 8, 1.0f).SetEase(Ease::Linear);
  Sequence seq = Tweens::Sequence().Append(inside);
  // After this frame the sequence is running its tween, and the handle's pause and kill as well as
  // the kill by target are refused. The kill by target reports 0 because it ended nothing.
  Frames(1);
  inside.Pause();
  inside.Kill();
  EXPECT_EQ(Tweens::Kill(pile), 0);
  EXPECT_TRUE(log.Contains("run by its sequence"));
  Seconds(0.5);
  EXPECT_TRUE(inside.IsActive());
  EXPECT_TRUE(inside.IsPlaying());
  seq.Pause();
  // The inner tween's playing state follows the sequence, so pausing the sequence is what stops
  // it.
  EXPECT_FALSE(inside.IsPlaying());
  seq.Kill();
  EXPECT_FALSE(inside.IsActive());
}

TEST_F(SequenceTest, JoinRunsAlongsideTheLastAddedTween) {
  GameObject* reward = Make("Reward");
  auto* rect = reward->AddComponent<FakeRect>();
  Sequence seq = Tweens::Sequence();
  seq.Append(Tweens::Timer(0.5f))
      .Append(Tweens::AnchorPos(rect, {77, 200}, 1.0f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(reward, 2.0f, 1.0f).SetEase(Ease::Linear));
  // Join starts at 0.5 s together with the appended tween instead of after it, so the end is 1.5 s
  // and not 2.5 s. At 1.0 s both are half way.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Seconds(1.0);
  EXPECT_NEAR(rect->anchored.y, 100.0f, 1e-2f);
  EXPECT_NEAR(reward->GetTransform().LocalScale().x, 1.5f, 1e-3f);
}

TEST_F(SequenceTest, ATweenWhoseTargetDiesIsSkippedWhileTheRestPlayOn) {
  GameObject* doomed = Make("Doomed");
  GameObject* survivor = Make("Survivor");
  int doomedCalls = 0;
  bool done = false;
  Sequence seq = Tweens::Sequence();
  seq.Insert(0, Tweens::MoveX(doomed, 5, 1.0f).OnComplete([&] { ++doomedCalls; }))
      .Insert(0, Tweens::MoveX(survivor, 5, 1.0f).SetEase(Ease::Linear))
      .OnComplete([&] { done = true; });
  Seconds(0.25);
  Scene::Destroy(doomed);
  // This runs past the sequence's full second: losing a target neither shortens the sequence nor
  // keeps it from completing.
  Seconds(1.0);
  EXPECT_TRUE(done);
  EXPECT_EQ(doomedCalls, 0);
  EXPECT_EQ(survivor->GetTransform().Position().x, 5.0f);
}

TEST_F(SequenceTest, CallbackInsideASequenceMayKillIt) {
  GameObject* drone = Make("Drone");
  bool later = false;
  Sequence seq = Tweens::Sequence();
  // The callback kills the sequence while the sequence is being advanced, so nothing after it on
  // the timeline may start. The object stays at 2, where the first tween left it.
  seq.Append(Tweens::MoveX(drone, 2, 0.25f))
      .AppendCallback([&] { seq.Kill(); })
      .Append(Tweens::MoveX(drone, 4, 0.25f).OnStart([&] { later = true; }));
  Seconds(1.0);
  EXPECT_FALSE(later);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(drone->GetTransform().Position().x, 2.0f);
}

}  // namespace
}  // namespace tw::test
