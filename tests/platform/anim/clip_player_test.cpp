/*
 * Checks ClipPlayer, which plays a single clip on a character without a state machine. The tests
 * start a clip with Play or by enabling the object, run game time, and look at the recorded
 * events, the finished signal and the pose.
 */
#include "platform/anim/clip_player.h"

#include <gtest/gtest.h>

#include "platform/anim/procedural_clips.h"
#include "tests/platform/anim/anim_fixture.h"

namespace tw::test {
namespace {

class ClipPlayerTest : public AnimTest {
 protected:
  ClipPlayerTest() { player = model->AddComponent<ClipPlayer>(); }
  ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, OneOffClipRaisesItsEventsThenFinishesOnce) {
  int finished = 0;
  player->finished.Add([&](ClipPlayer&) { ++finished; });
  EXPECT_FALSE(player->IsPlaying());
  // The hammer's clip raises its event at its very last moment.
  player->Play(ProceduralClips::HammerStrike());
  EXPECT_TRUE(player->IsPlaying());
  // Stops just short of the event at the clip's end; the next 0.1 s crosses it, and the clip
  // finishes in the same stretch.
  Seconds(ProceduralClips::kHammerDuration - 0.05);
  EXPECT_TRUE(recorder->events.empty());
  EXPECT_EQ(finished, 0);
  Seconds(0.1);
  EXPECT_EQ(recorder->events, std::vector<std::string>{std::string(ProceduralClips::kHammerEndEvent)});
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(finished, 1);
  Seconds(1.0);
  EXPECT_EQ(recorder->events.size(), 1u);
  EXPECT_EQ(finished, 1);
}

TEST_F(ClipPlayerTest, StopEndsPlaybackQuietlyAndRestoresTheRestPose) {
  Transform& arm = model->FindChild("ArmR")->GetTransform();
  const Quaternion rest = arm.LocalRotation();
  int finished = 0;
  player->finished.Add([&](ClipPlayer&) { ++finished; });
  player->Play(ProceduralClips::Cast(false));
  Seconds(0.3);
  EXPECT_GT(Quaternion::Angle(arm.LocalRotation(), rest), 10.0f) << "the arm is swinging";
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  // The pose is back as soon as Stop returns, with no frame run in between.
  EXPECT_LT(Quaternion::Angle(arm.LocalRotation(), rest), 0.01f);
  Seconds(1.0);
  EXPECT_TRUE(recorder->events.empty());
  EXPECT_EQ(finished, 0);
}

TEST_F(ClipPlayerTest, PlayOnEnableRestartsTheClipEachTimeTheObjectIsShown) {
  auto clip = EventClip("Open", 0.5f, false, {{"Opened", 0.2f}});
  player->SetClip(clip);
  // The component is already enabled here, so the object is switched off and on again to make the
  // setting act.
  player->SetPlayOnEnable(true);
  model->SetActive(false);
  model->SetActive(true);
  EXPECT_TRUE(player->IsPlaying());
  Seconds(0.3);
  // At 0.3 s the event at 0.2 s has fired once. A player that resumed from here would never reach
  // it again, so a count of two proves the restart.
  model->SetActive(false);
  model->SetActive(true);
  Seconds(1.0);
  EXPECT_EQ(recorder->Count("Opened"), 2);
}

TEST_F(ClipPlayerTest, LoopingClipKeepsPlayingAndFreezesAtTimeScaleZero) {
  player->Play(EventClip("Spin", 0.25f, true, {{"Tick", 0.1f}}));
  Seconds(1.0);
  EXPECT_EQ(recorder->Count("Tick"), 4);
  engine.Clock().SetTimeScale(0);
  const double t = player->Time();
  Seconds(1.0);
  // Compared exactly, since at time scale zero the clip must not move at all.
  EXPECT_EQ(player->Time(), t);
  EXPECT_EQ(recorder->Count("Tick"), 4);
  EXPECT_TRUE(player->IsPlaying());
}

}  // namespace
}  // namespace tw::test
