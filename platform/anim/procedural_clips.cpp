#include "platform/anim/procedural_clips.h"

#include <string>

namespace tw {
namespace {
using C = PoseChannel;

Vector3 X(float degrees) { return {degrees, 0, 0}; }
Vector3 Y(float up) { return {0, up, 0}; }
}  // namespace

std::shared_ptr<const AnimationClip> ProceduralClips::Walk() {
  auto clip = std::make_shared<AnimationClip>("Walk", 0.6f, true);
  // Two footfalls a cycle: the body is lowest as each foot lands (0 and 0.5) and highest as the
  // other leg passes under it. Head and arms are not the body's children, so they bob with it.
  const Vector3Curve bob{{0, Y(0)}, {0.25f, Y(kWalkBob)}, {0.5f, Y(0)}, {0.75f, Y(kWalkBob)}, {1, Y(0)}};
  for (const char* rider : {"Body", "Head", "ArmL", "ArmR"}) clip->AddTrack(rider, C::Position, bob);
  // Leaning into the walk, the shoulders turn with the forward arm and the weight rolls onto the
  // standing leg; the head turns back against the shoulders to keep looking ahead.
  clip->AddTrack("Body", C::Rotation,
                 {{0, Vector3(7, 7, 0)},
                  {0.25f, Vector3(7, 0, 3)},
                  {0.5f, Vector3(7, -7, 0)},
                  {0.75f, Vector3(7, 0, -3)},
                  {1, Vector3(7, 7, 0)}});
  clip->AddTrack("Head", C::Rotation,
                 {{0, Vector3(2, -5, 0)}, {0.25f, Vector3(1, 0, 0)}, {0.5f, Vector3(2, 5, 0)},
                  {0.75f, Vector3(1, 0, 0)}, {1, Vector3(2, -5, 0)}});
  const Vector3Curve armForwardFirst{{0, X(-kWalkArmSwing)}, {0.5f, X(kWalkArmSwing)}, {1, X(-kWalkArmSwing)}};
  const Vector3Curve armBackFirst{{0, X(kWalkArmSwing)}, {0.5f, X(-kWalkArmSwing)}, {1, X(kWalkArmSwing)}};
  const Vector3Curve legForwardFirst{{0, X(-kWalkLegSwing)}, {0.5f, X(kWalkLegSwing)}, {1, X(-kWalkLegSwing)}};
  const Vector3Curve legBackFirst{{0, X(kWalkLegSwing)}, {0.5f, X(-kWalkLegSwing)}, {1, X(kWalkLegSwing)}};
  clip->AddTrack("ArmL", C::Rotation, armForwardFirst);
  clip->AddTrack("ArmR", C::Rotation, armBackFirst);
  clip->AddTrack("LegL", C::Rotation, legBackFirst);
  clip->AddTrack("LegR", C::Rotation, legForwardFirst);
  // Each foot lifts as it swings through, so a step reads as a step and not as a slide.
  clip->AddTrack("LegL", C::Position, {{0, Y(0)}, {0.25f, Y(0.035f)}, {0.5f, Y(0)}, {1, Y(0)}});
  clip->AddTrack("LegR", C::Position, {{0, Y(0)}, {0.5f, Y(0)}, {0.75f, Y(0.035f)}, {1, Y(0)}});
  return clip;
}

std::shared_ptr<const AnimationClip> ProceduralClips::Idle() {
  auto clip = std::make_shared<AnimationClip>("Idle", 2.0f, true);
  // A breath: the chest swells (taller and a little wider) and the head and shoulders ride up on
  // it, then it settles.
  const float rise = kIdleBreath * kTorsoHeight;
  clip->AddTrack("Body", C::Scale,
                 {{0, Vector3(0, 0, 0)}, {0.45f, Vector3(kIdleBreath / 2, kIdleBreath, kIdleBreath / 2)},
                  {1, Vector3(0, 0, 0)}});
  const Vector3Curve ride{{0, Y(0)}, {0.45f, Y(rise)}, {1, Y(0)}};
  for (const char* rider : {"Head", "ArmL", "ArmR"}) clip->AddTrack(rider, C::Position, ride);
  // The arms drift out a little on the breath in; the head nods and glances aside.
  clip->AddTrack("ArmL", C::Rotation, {{0, Vector3(0, 0, 0)}, {0.45f, Vector3(-3, 0, -3)}, {1, Vector3(0, 0, 0)}});
  clip->AddTrack("ArmR", C::Rotation, {{0, Vector3(0, 0, 0)}, {0.45f, Vector3(-3, 0, 3)}, {1, Vector3(0, 0, 0)}});
  clip->AddTrack("Head", C::Rotation,
                 {{0, Vector3(0, 0, 0)}, {0.3f, Vector3(3, 8, 0)}, {0.6f, Vector3(2, -6, 0)}, {1, Vector3(0, 0, 0)}});
  return clip;
}

std::shared_ptr<const AnimationClip> ProceduralClips::Cast(bool loop) {
  auto clip = std::make_shared<AnimationClip>("Cast", kCastDuration, loop);
  const float peak = kCastEventTime / kCastDuration;
  // Wind back behind the shoulder, whip forward above horizontal, let the arm fall back.
  clip->AddTrack("ArmR", C::Rotation, {{0, X(0)}, {0.2f, X(40)}, {peak, X(-120)}, {0.75f, X(-60)}, {1, X(0)}});
  clip->AddTrack("ArmL", C::Rotation, {{0, X(0)}, {0.2f, X(-15)}, {peak, X(20)}, {1, X(0)}});
  clip->AddTrack(
      "Body", C::Rotation,
      {{0, Vector3(0, 0, 0)}, {0.2f, Vector3(-8, -15, 0)}, {peak, Vector3(12, 15, 0)}, {1, Vector3(0, 0, 0)}});
  clip->AddTrack("Head", C::Rotation, {{0, X(0)}, {peak, X(8)}, {1, X(0)}});
  clip->AddEvent(std::string(kCastEvent), kCastEventTime);
  return clip;
}

std::shared_ptr<const AnimationClip> ProceduralClips::Shake(int variant) {
  const float side = variant == 2 ? -1.0f : 1.0f;
  auto clip = std::make_shared<AnimationClip>(variant == 2 ? "Shake2" : "Shake1", kShakeDuration, false);
  const float hit = kShakeHitTime / kShakeDuration;
  const Vector3Curve arms{{0, X(-60)}, {hit * 0.6f, X(-70)}, {hit, X(-95)}, {0.8f, X(-70)}, {1, X(0)}};
  clip->AddTrack("ArmL", C::Rotation, arms);
  clip->AddTrack("ArmR", C::Rotation, arms);
  clip->AddTrack("Body", C::Rotation,
                 {{0, Vector3(0, 0, 0)},
                  {hit * 0.6f, Vector3(-6, 0, 4 * side)},
                  {hit, Vector3(14, 0, -10 * side)},
                  {0.8f, Vector3(4, 0, -3 * side)},
                  {1, Vector3(0, 0, 0)}});
  clip->AddTrack("Body", C::Position, {{0, Y(0)}, {hit, Y(-0.05f)}, {1, Y(0)}});
  clip->AddEvent(std::string(kShakeHitEvent), kShakeHitTime);
  clip->AddEvent(std::string(kShakeEndEvent), kShakeEndTime);
  return clip;
}

std::shared_ptr<const AnimationClip> ProceduralClips::Sit() {
  auto clip = std::make_shared<AnimationClip>("Sit", 1.5f, true);
  clip->AddTrack("Body", C::Position, {{0, Y(-0.35f)}, {1, Y(-0.35f)}});
  clip->AddTrack("Body", C::Rotation, {{0, Vector3(-4, 0, -2)}, {0.5f, Vector3(-4, 0, 2)}, {1, Vector3(-4, 0, -2)}});
  clip->AddTrack("Head", C::Position, {{0, Y(-0.35f)}, {1, Y(-0.35f)}});
  const Vector3Curve legs{{0, X(-85)}, {1, X(-85)}};
  clip->AddTrack("LegL", C::Rotation, legs);
  clip->AddTrack("LegR", C::Rotation, legs);
  clip->AddTrack("LegL", C::Position, {{0, Y(-0.35f)}, {1, Y(-0.35f)}});
  clip->AddTrack("LegR", C::Position, {{0, Y(-0.35f)}, {1, Y(-0.35f)}});
  const Vector3Curve arms{{0, X(-20)}, {1, X(-20)}};
  clip->AddTrack("ArmL", C::Rotation, arms);
  clip->AddTrack("ArmR", C::Rotation, arms);
  return clip;
}

std::shared_ptr<const AnimationClip> ProceduralClips::PropWobble() {
  auto clip = std::make_shared<AnimationClip>("Wobble", 0.6f, false);
  clip->AddTrack("", C::Rotation,
                 {{0, Vector3(0, 0, 0)},
                  {0.15f, Vector3(0, 0, 8)},
                  {0.35f, Vector3(0, 0, -6)},
                  {0.55f, Vector3(0, 0, 3)},
                  {0.8f, Vector3(0, 0, -1)},
                  {1, Vector3(0, 0, 0)}});
  return clip;
}

std::shared_ptr<const AnimationClip> ProceduralClips::HammerStrike() {
  auto clip = std::make_shared<AnimationClip>("Hammer", kHammerDuration, false);
  clip->AddTrack(
      "", C::Rotation,
      {{0, Vector3(0, 0, 30)}, {0.6f, Vector3(0, 0, 45)}, {0.8f, Vector3(0, 0, -60)}, {1, Vector3(0, 0, -55)}});
  clip->AddEvent(std::string(kHammerEndEvent), kHammerDuration);
  return clip;
}

}  // namespace tw
