/*
 * Checks the clips that are built in code: their events, the motion they give the character, and
 * how they work in an animator. Most motion tests skip the engine's frames and use a PoseRig
 * directly: they bind it to the model once, pose it at chosen clip times and measure the parts'
 * transforms. The last test plays the same clips through a controller in game time.
 */
#include "platform/anim/procedural_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/anim/pose_rig.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "tests/platform/anim/anim_fixture.h"

namespace tw::test {
namespace {

// A clip with the events it must carry, in order. The label only names the case in failure
// messages.
struct EventCase {
  const char* what;
  std::shared_ptr<const AnimationClip> clip;
  std::vector<std::pair<std::string_view, float>> events;
};

TEST(ProceduralClipsTest, EventsCarryTheNamesTheGameListensFor) {
  const std::vector<EventCase> cases{
      {"cast", ProceduralClips::Cast(), {{"Sprinkle", ProceduralClips::kCastEventTime}}},
      {"shake 1",
       ProceduralClips::Shake(1),
       {{"StartShake", ProceduralClips::kShakeHitTime}, {"Shake", ProceduralClips::kShakeEndTime}}},
      {"shake 2",
       ProceduralClips::Shake(2),
       {{"StartShake", ProceduralClips::kShakeHitTime}, {"Shake", ProceduralClips::kShakeEndTime}}},
      {"hammer", ProceduralClips::HammerStrike(), {{"HideHammer", ProceduralClips::kHammerDuration}}},
      {"walk", ProceduralClips::Walk(), {}},
      {"sit", ProceduralClips::Sit(), {}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Stops the test on a mismatch, since the loop below indexes both lists. For walk and sit it
    // is the whole check: they must carry no events.
    ASSERT_EQ(c.clip->Events().size(), c.events.size());
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_EQ(c.clip->Events()[i].name, c.events[i].first);
      EXPECT_FLOAT_EQ(c.clip->Events()[i].time, c.events[i].second);
      EXPECT_LE(c.clip->Events()[i].time, c.clip->Duration());
    }
  }
  EXPECT_TRUE(ProceduralClips::Walk()->Loop());
  EXPECT_TRUE(ProceduralClips::Cast()->Loop());
  EXPECT_FALSE(ProceduralClips::Shake(1)->Loop());
  EXPECT_LT(ProceduralClips::kShakeHitTime, ProceduralClips::kShakeEndTime);
}

class RigTest : public AnimTest {
 protected:
  /// How far forward the right arm points (degrees above hanging straight down, towards +z).
  float ArmForward() {
    // Turns the straight-down direction by the arm's rotation to get where the hand points.
    // Straight down then measures 0 degrees, level forward 90, and behind the body is negative.
    const Vector3 hand = model->FindChild("ArmR")->GetTransform().LocalRotation() * Vector3::Down();
    return std::atan2(hand.z, -hand.y) * Mathf::Rad2Deg;
  }
  void Pose(const AnimationClip& clip, double seconds) {
    // Each pose is built afresh from Begin, so repeated calls do not add up. The rig must have
    // been bound first.
    rig.Begin();
    rig.Accumulate(clip, seconds);
    rig.Apply();
  }
  PoseRig rig;
};

TEST_F(RigTest, CastReachesItsForwardPeakWhenTheNetLeaves) {
  rig.Bind(model);
  const auto cast = ProceduralClips::Cast();
  // Lower than any angle ArmForward can return, so the first sample always replaces it.
  float peak = -1000;
  double peakAt = 0;
  for (double t = 0; t < cast->Duration(); t += 0.01) {
    Pose(*cast, t);
    if (ArmForward() > peak) {
      peak = ArmForward();
      peakAt = t;
    }
  }
  // The samples are 0.01 s apart, so the tolerance allows the peak to be two steps off.
  EXPECT_NEAR(peakAt, ProceduralClips::kCastEventTime, 0.02);
  EXPECT_GT(peak, 90.0f) << "the arm swings above the shoulder";
  Pose(*cast, 0.1);
  EXPECT_LT(ArmForward(), 0.0f) << "it winds back first";
}

TEST_F(RigTest, WalkBobsTheBodyAndEndsWhereItStarts) {
  rig.Bind(model);
  const auto walk = ProceduralClips::Walk();
  Transform& body = model->FindChild("Body")->GetTransform();
  const float rest = body.LocalPosition().y;
  Pose(*walk, 0);
  const float start = body.LocalPosition().y;
  Pose(*walk, walk->Duration() * 0.25);
  EXPECT_GT(body.LocalPosition().y, start + 0.03f);
  // Times beyond the clip's length wrap round for a looping clip, so this lands just after the
  // start of a cycle.
  Pose(*walk, walk->Duration() * 3 + 0.0001);  // three loops on
  EXPECT_NEAR(body.LocalPosition().y, start, 1e-3f);
  EXPECT_NEAR(start, rest, 1e-3f) << "offsets are added to the rest pose";
  rig.RestoreRest();
  EXPECT_FLOAT_EQ(body.LocalPosition().y, rest);
}

// Head and arms are the body's siblings in the rig, so they must rise and fall with it: a walk or
// a breath that moved the body alone would leave the head floating off the shoulders.
TEST_F(RigTest, TheHeadAndArmsRideOnTheBodyThroughWalkAndBreath) {
  rig.Bind(model);
  const struct {
    const char* name;
    std::shared_ptr<const AnimationClip> clip;
  } clips[] = {{"walk", ProceduralClips::Walk()}, {"idle", ProceduralClips::Idle()}};
  Transform& body = model->FindChild("Body")->GetTransform();
  const float bodyRest = body.LocalPosition().y;
  float highest = 0;
  for (const auto& c : clips) {
    for (double t = 0; t <= c.clip->Duration(); t += c.clip->Duration() / 40) {
      Pose(*c.clip, t);
      // Where the shoulders are: the body's lift plus what a breath adds to its height.
      const float shoulders =
          (body.LocalPosition().y - bodyRest) + (body.LocalScale().y - 1) * ProceduralClips::kTorsoHeight;
      // Kept for the check at the end: if nothing moved, every part would agree with the shoulders
      // and the loop would prove nothing.
      highest = std::max(highest, shoulders);
      for (const char* rider : {"Head", "ArmL", "ArmR"}) {
        const Transform& part = model->FindChild(rider)->GetTransform();
        // The fixture sets only the right arm to a height of its own; the head and left arm rest
        // at zero.
        const float rest = std::string_view(rider) == "ArmR" ? 1.3f : 0.0f;
        EXPECT_NEAR(part.LocalPosition().y - rest, shoulders, 0.004f) << c.name << " " << rider << " at " << t;
      }
    }
  }
  EXPECT_GT(highest, 0.02f) << "the body does move";
}

// The swing reads as walking only when each arm goes against its leg and against the other arm.
TEST_F(RigTest, WalkSwingsArmsAgainstLegsAndLiftsEachFootAsItPasses) {
  rig.Bind(model);
  const auto walk = ProceduralClips::Walk();
  const auto forward = [&](const char* limb) {
    const Vector3 foot = model->FindChild(limb)->GetTransform().LocalRotation() * Vector3::Down();
    return std::atan2(foot.z, -foot.y) * Mathf::Rad2Deg;
  };
  float widest = 0;
  for (double t = 0; t < walk->Duration(); t += walk->Duration() / 24) {
    Pose(*walk, t);
    // Limbs swinging opposite ways have angles of opposite sign and a negative product: 30 and -30
    // give -900, while 30 and 30 give 900. The small allowance covers the moments when both are
    // near zero.
    EXPECT_LE(forward("ArmL") * forward("LegL"), 0.5f) << t;
    EXPECT_LE(forward("ArmL") * forward("ArmR"), 0.5f) << t;
    EXPECT_LE(forward("LegL") * forward("LegR"), 0.5f) << t;
    widest = std::max(widest, std::fabs(forward("ArmL")));
  }
  EXPECT_GT(widest, 25.0f);
  // Half a cycle in, the left leg is swinging through: it is lifted, the right one is planted.
  Pose(*walk, walk->Duration() * 0.25);
  EXPECT_GT(model->FindChild("LegL")->GetTransform().LocalPosition().y, 0.02f);
  EXPECT_NEAR(model->FindChild("LegR")->GetTransform().LocalPosition().y, 0, 1e-3f);
}

TEST_F(RigTest, MissingPartIsReportedOnceAndTheRestStillMoves) {
  Scene::Destroy(model->FindChild("Head"));
  // Runs a frame after the destroy call so that the head is gone before the rig is bound.
  engine.Frame();
  // Opened before Bind, so lines logged while binding and during all ten poses count towards the
  // single one allowed.
  LogCapture log;
  rig.Bind(model);
  const auto walk = ProceduralClips::Walk();
  for (int i = 0; i < 10; ++i) Pose(*walk, walk->Duration() * 0.25);  // the top of a bob
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Head"));
  EXPECT_GT(model->FindChild("Body")->GetTransform().LocalPosition().y, 0.8f + 0.03f);
}

TEST_F(RigTest, PlayerControllerFromReadyClipsCastsOncePerSecondWhileSprinkling) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddBool("Move").AddBool("Sprinkle");
  controller->AddState("Idle", ProceduralClips::Idle());
  controller->AddState("Walk", ProceduralClips::Walk());
  controller->AddState("Cast", ProceduralClips::Cast());
  controller->AddAnyStateTransition("Cast").When("Sprinkle", true);
  // This transition has no exit time, so the cast stops as soon as the flag is cleared instead of
  // playing to its end.
  controller->AddTransition("Cast", "Idle").When("Sprinkle", false);
  controller->AddTransition("Idle", "Walk").When("Move", true);
  controller->AddTransition("Walk", "Idle").When("Move", false);
  auto* animator = model->AddComponent<Animator>();
  animator->SetController(controller);
  animator->SetBool("Sprinkle", true);
  Seconds(3.0);
  // The any-state condition holds throughout but does not restart the cast, so the looping clip
  // raises its event once in each second.
  EXPECT_EQ(recorder->Count("Sprinkle"), 3);
  animator->SetBool("Sprinkle", false);
  Seconds(1.0);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_EQ(recorder->Count("Sprinkle"), 3);
}

}  // namespace
}  // namespace tw::test
