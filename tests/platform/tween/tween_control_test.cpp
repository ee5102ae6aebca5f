// Controlling tweens through their handles: pause and play in both directions, reuse after
// completion, kills of every kind, and callbacks that control tweens while the system runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "tests/platform/tween/tween_fixture.h"

namespace tw::test {
namespace {

using TweenControlTest = TweenTest;

TEST_F(TweenControlTest, NullAndDeadHandlesDoNothing) {
  Tween none;
  // Each control returns a handle even when there is no tween behind it, so a whole chain on an
  // empty handle must run through without effect.
  none.SetEase(Ease::OutBack).Pause().Play().PlayBackwards().Restart().Rewind().Complete().Kill();
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_EQ(none.Duration(), 0.0f);

  GameObject* icon = Make("Icon");
  int kills = 0;
  Tween gone = Tweens::Scale(icon, 2.0f, 1.0f).OnKill([&] { ++kills; });
  // The kill callback runs inside this call, without waiting for a frame. The calls that follow on
  // the dead handle must not run it again or move the scale.
  gone.Kill();
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(gone.IsActive());
  gone.Kill();
  gone.Complete();
  gone.Restart();
  Frames(30);
  EXPECT_EQ(kills, 1);
  ExpectNear(icon->GetTransform().LocalScale(), {1, 1, 1});
  // A later tween reusing the slot is not reachable through the old handle.
  Tween next = Tweens::Scale(icon, 3.0f, 1.0f);
  gone.Kill();
  EXPECT_TRUE(next.IsActive());
  // Handles compare by the tween they were made for, so the old one does not equal the new one
  // even when they share a slot.
  EXPECT_FALSE(next == gone);
}

TEST_F(TweenControlTest, PausedTweenHoldsAndResumesWhereItWas) {
  GameObject* bar = Make("Bar");
  Tween move = Tweens::MoveX(bar, 6, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5);
  move.Pause();
  EXPECT_FALSE(move.IsPlaying());
  // Time spent paused is not made up later: after resuming, the tween has run 0.75 s in total,
  // which gives 6 * 0.75 = 4.5.
  Seconds(1.0);
  EXPECT_NEAR(bar->GetTransform().Position().x, 3.0f, 1e-3f);
  move.Play();
  Seconds(0.25);
  EXPECT_NEAR(bar->GetTransform().Position().x, 4.5f, 1e-3f);
}

TEST_F(TweenControlTest, PlayBackwardsFromTheMiddleReturnsToTheStartOnce) {
  GameObject* dialog = Make("Dialog");
  dialog->GetTransform().SetLocalScale({0, 0, 0});
  int rewinds = 0;
  Tween open =
      Tweens::Scale(dialog, 1.0f, 0.25f).SetEase(Ease::Linear).SetAutoKill(false).Pause().OnRewind([&] { ++rewinds; });
  open.PlayBackwards();  // at the start already: nothing to play
  Frames(5);
  EXPECT_EQ(rewinds, 0);
  EXPECT_FALSE(open.IsPlaying());
  open.PlayForward();
  Frames(6);  // 0.1 s of 0.25
  open.PlayBackwards();
  EXPECT_TRUE(open.IsBackwards());
  // Three frames back from 0.1 s leave 0.05 s of 0.25, a scale of 0.2.
  Frames(3);
  EXPECT_NEAR(dialog->GetTransform().LocalScale().x, 0.2f, 1e-3f);
  // The booth asks for the closed state every frame while the player is away.
  for (int i = 0; i < 20; ++i) {
    open.PlayBackwards();
    Frames(1);
  }
  // The start is reached after three more frames, and the remaining requests find nothing to play,
  // so the callback does not run again.
  EXPECT_EQ(rewinds, 1);
  ExpectNear(dialog->GetTransform().LocalScale(), {0, 0, 0});
  EXPECT_TRUE(open.IsActive());
}

TEST_F(TweenControlTest, TweenKeptAfterCompletionPlaysAgainBothWays) {
  GameObject* panel = Make("Panel");
  int completions = 0;
  int rewinds = 0;
  Tween slide = Tweens::MoveY(panel, 8, 0.5f)
                    .SetEase(Ease::Linear)
                    .SetAutoKill(false)
                    .OnComplete([&] { ++completions; })
                    .OnRewind([&] { ++rewinds; });
  // This is longer than the tween. With auto-kill off it stays usable after completing, whereas by
  // default it would be gone.
  Seconds(0.6);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(slide.IsActive());
  EXPECT_TRUE(slide.IsComplete());
  slide.PlayForward();  // already there
  EXPECT_FALSE(slide.IsPlaying());
  slide.PlayBackwards();
  // The way back begins at the end of the tween at 0.5 s, not at the 0.6 s that have gone by, so
  // half a second is enough to reach the start.
  Seconds(0.5);
  EXPECT_EQ(rewinds, 1);
  EXPECT_NEAR(panel->GetTransform().Position().y, 0.0f, 1e-4f);
  slide.PlayForward();
  Seconds(0.5);
  EXPECT_EQ(completions, 2);
  // Restart jumps back to the start and plays. A quarter second is half of the way, so the height
  // is 4 and no third completion has come yet.
  slide.Restart();
  Seconds(0.25);
  EXPECT_NEAR(panel->GetTransform().Position().y, 4.0f, 1e-3f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenControlTest, CompleteRewindAndKillLandWhereTheySay) {
  GameObject* gem = Make("Gem");
  std::vector<std::string> log;
  // The returned callback owns a copy of its word, because it may run long after this call has
  // returned.
  auto record = [&log](std::string what) { return [&log, what] { log.push_back(what); }; };

  Tween toEnd = Tweens::MoveX(gem, 10, 1.0f).OnComplete(record("complete")).OnKill(record("kill"));
  // Complete works before the first frame has run: it puts the value at the end at once, reports
  // completion, and then auto-kill adds the kill callback.
  toEnd.Complete();
  EXPECT_EQ(gem->GetTransform().Position().x, 10.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
  EXPECT_FALSE(toEnd.IsActive());

  log.clear();
  Tween killed = Tweens::MoveX(gem, 20, 1.0f).OnComplete(record("complete")).OnKill(record("kill"));
  Seconds(0.5);
  // The position is read instead of calculated because this tween leaves its easing at the
  // default.
  const float halfWay = gem->GetTransform().Position().x;
  killed.Kill();
  Seconds(1.0);
  EXPECT_EQ(gem->GetTransform().Position().x, halfWay) << "a plain kill leaves the value where it is";
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));

  log.clear();
  Tween finished = Tweens::MoveX(gem, 30, 1.0f).OnComplete(record("complete")).OnKill(record("kill"));
  // Passing true completes the tween first, so the value lands on its end and both callbacks run
  // in the same order as for Complete.
  finished.Kill(true);
  EXPECT_EQ(gem->GetTransform().Position().x, 30.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));

  log.clear();
  Tween rewound = Tweens::MoveX(gem, 40, 1.0f).SetEase(Ease::Linear).OnRewind(record("rewind"));
  Seconds(0.5);
  // The start is 30, where the previous tween left the object. Rewind goes there and stops, so
  // Play is needed to set off again.
  rewound.Rewind();
  EXPECT_EQ(gem->GetTransform().Position().x, 30.0f);
  EXPECT_FALSE(rewound.IsPlaying());
  rewound.Rewind();  // at the start already
  EXPECT_EQ(log, (std::vector<std::string>{"rewind"}));
  rewound.Play();
  Seconds(1.0);
  EXPECT_EQ(gem->GetTransform().Position().x, 40.0f);

  // Complete on an endless loop finishes the loop in progress.
  Tween endless = Tweens::MoveY(gem, 5, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // At 0.75 s the second loop is half way back down from 5 to 0.
  Seconds(0.75);
  endless.Complete();
  EXPECT_FALSE(endless.IsActive());
  EXPECT_NEAR(gem->GetTransform().Position().y, 0.0f, 1e-4f) << "the second loop of a yoyo ends at the start";
}

TEST_F(TweenControlTest, KillByTargetReachesOnlyThatTargetsTweens) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  int kills = 0;
  Tweens::MoveX(a, 5, 1.0f).OnKill([&] { ++kills; });
  Tweens::Scale(a, 2.0f, 1.0f).OnKill([&] { ++kills; });
  Tween other = Tweens::MoveX(b, 5, 1.0f).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_TRUE(Tweens::IsTweening(a));
  // The result is the number of tweens ended. The tween on the other object goes on playing, and a
  // second call finds nothing left.
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_EQ(kills, 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Kill(a), 0);
  EXPECT_TRUE(other.IsPlaying());
  // With true, the kill by target also completes: the object jumps to its end value.
  EXPECT_EQ(Tweens::Kill(b, true), 1);
  EXPECT_EQ(b->GetTransform().Position().x, 5.0f);
  EXPECT_EQ(Live(), 0u);
}

TEST_F(TweenControlTest, DestroyedTargetEndsItsTweensSilently) {
  GameObject* coin = Make("Coin");
  GameObject* child = coin->CreateChild("Shine");
  int calls = 0;
  Tween move = Tweens::Move(coin, {0, 5, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }).OnKill([&] {
    ++calls;
  });
  Tween shine = Tweens::Scale(child, 3.0f, 1.0f).OnComplete([&] { ++calls; });
  Frames(2);
  // The count is taken just before the destruction, so that the check below can allow for one last
  // update and still catch a completion or kill callback.
  const int before = calls;
  Scene::Destroy(coin);
  Frames(1);  // freed at the end of this frame
  Frames(60);
  EXPECT_LE(calls, before + 1) << "at most the update of the frame in which the coin was still alive";
  // The child has a tween of its own and is destroyed along with its parent, so both tweens must
  // be gone.
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(shine.IsActive());
  EXPECT_EQ(Live(), 0u);
  // Controls on them stay harmless.
  move.Complete();
  shine.Kill(true);
}

TEST_F(TweenControlTest, SceneUnloadEndsItsTweensSilently) {
  engine.Scenes().Register("Next", [](Scene&) {});
  bool fired = false;
  // A timer has no target object, so it is the unloading of the scene that must end it. The kill
  // callback stays silent as well.
  Tweens::Timer(1.0f).OnComplete([&] { fired = true; }).OnKill([&] { fired = true; });
  Tweens::Scale(Make("Box"), 2.0f, 1.0f);
  Frames(1);
  ASSERT_TRUE(engine.Scenes().LoadScene("Next"));
  // The tweens are already gone when the load returns, before another frame runs.
  EXPECT_EQ(Live(), 0u);
  Seconds(2);
  EXPECT_FALSE(fired);
}

TEST_F(TweenControlTest, CallbacksMayKillTheirOwnTweenOrOthers) {
  GameObject* fish = Make("Fish");
  int updates = 0;
  bool completed = false;
  // The handle is declared before it is assigned, so that the callback can capture it by reference
  // and find the tween in it by the time an update runs.
  Tween self;
  self = Tweens::MoveX(fish, 10, 1.0f)
             .OnUpdate([&] {
               ++updates;
               self.Kill();
             })
             .OnComplete([&] { completed = true; });
  // This one is made later, so the system reaches it after the first one in a frame.
  Tween victim = Tweens::MoveY(fish, 10, 1.0f).OnComplete([&] { completed = true; });
  Tween killer = Tweens::Timer(0.1f).OnComplete([&] {
    // The timer ends a tween that the system has yet to reach or has just advanced, and then ends
    // everything, itself included, while its own completion callback is still running.
    victim.Kill();
    Tweens::KillAll();
  });
  Seconds(2.0);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_FALSE(killer.IsActive());
  EXPECT_EQ(Live(), 0u);
}

TEST_F(TweenControlTest, CompletionCallbackChainsTheNextTween) {
  GameObject* man = Make("Man");
  std::vector<std::string> steps;
  // The handle lives outside the callback so that the chained tween can be checked after the
  // callback has returned.
  Tween second;
  Tweens::Scale(man, 0.0f, 0.2f).SetEase(Ease::InBack).OnComplete([&] {
    steps.push_back("gone");
    // The scale is 0 when this tween is made, since the first one has just ended, so it grows back
    // from there to 1.
    second = Tweens::Scale(man, 1.0f, 0.2f).SetEase(Ease::OutBack).OnComplete([&] { steps.push_back("back"); });
    EXPECT_EQ(second.Elapsed(), 0.0f);
  });
  Seconds(0.2);
  EXPECT_EQ(steps, (std::vector<std::string>{"gone"}));
  ASSERT_TRUE(second.IsActive());
  EXPECT_EQ(second.Elapsed(), 0.0f) << "made during this frame's update, it waits for the next frame";
  // The chained tween needs its full 0.2 s from here, since it gained no time in the frame that
  // made it.
  Seconds(0.2);
  EXPECT_EQ(steps, (std::vector<std::string>{"gone", "back"}));
  ExpectNear(man->GetTransform().LocalScale(), {1, 1, 1});
}

TEST_F(TweenControlTest, CallbacksMayRestartOrCompleteTheTweenThatCalledThem) {
  GameObject* buoy = Make("Buoy");
  int completions = 0;
  Tween bob;
  bob = Tweens::MoveY(buoy, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    // The first and second completions restart the tween and the third does not. Three runs of
    // 0.25 s end at 0.75 s, within the second that is played.
    if (++completions < 3) bob.Restart();
  });
  Seconds(1.0);
  EXPECT_EQ(completions, 3);
  EXPECT_FALSE(bob.IsActive()) << "the third completion does not restart, so auto-kill ends it";

  int done = 0;
  Tween hurry;
  // The update callback completes its own tween while the system is advancing it. The completion
  // must be reported once, and the second frame would show a repeat.
  hurry = Tweens::MoveX(buoy, 8, 1.0f).OnUpdate([&] { hurry.Complete(); }).OnComplete([&] { ++done; });
  Frames(2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(buoy->GetTransform().Position().x, 8.0f);
}

}  // namespace
}  // namespace tw::test
