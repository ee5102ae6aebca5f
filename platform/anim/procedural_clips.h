#pragma once
// Ready clips for our low-poly characters and props, built in code.
//
// Character rig: the animated object (the model root, e.g. a character's "Mode" child) has six
// direct children, each with its pivot at its joint, facing +z, standing up +y:
//   "Body" (pivot at the hips), "Head" (neck), "ArmL", "ArmR" (shoulders), "LegL", "LegR" (hips).
// Arms and legs hang along -y at rest. A missing part logs one line and is left alone.
// Props (tree, hammer) animate the object itself (track path "").

#include <memory>
#include <string_view>

#include "platform/anim/animation_clip.h"

namespace tw {

struct ProceduralClips {
  /// Raised by Cast when the net (or seed, or feed) leaves the right hand.
  static constexpr std::string_view kCastEvent = "Sprinkle";
  static constexpr float kCastDuration = 1.0f;
  static constexpr float kCastEventTime = 0.45f;
  /// Raised by Shake when the hands hit the trunk, and when the shake has ended.
  static constexpr std::string_view kShakeHitEvent = "StartShake";
  static constexpr std::string_view kShakeEndEvent = "Shake";
  static constexpr float kShakeDuration = 0.75f;
  static constexpr float kShakeHitTime = 0.3f;
  static constexpr float kShakeEndTime = 0.72f;
  /// Raised by HammerStrike at its very end.
  static constexpr std::string_view kHammerEndEvent = "HideHammer";
  static constexpr float kHammerDuration = 0.4f;

  /// How tall the rig's body is from its hip pivot to the shoulders: a breath that scales the body
  /// lifts the head and arms by its share of this.
  static constexpr float kTorsoHeight = 0.6f;
  static constexpr float kWalkBob = 0.045f;
  static constexpr float kWalkArmSwing = 32;
  static constexpr float kWalkLegSwing = 28;
  static constexpr float kIdleBreath = 0.035f;

  /// Looping 0.6 s walk: the body bobs kWalkBob twice a cycle (head and arms with it), leans
  /// forward, turns its shoulders and rolls onto the standing leg; arms and legs swing in
  /// opposition, each foot lifting as it swings through.
  static std::shared_ptr<const AnimationClip> Walk();
  /// Looping 2 s idle: a breath (the body's height grows by kIdleBreath, the head and arms ride up
  /// on it), the arms drifting out and a nod with a glance aside.
  static std::shared_ptr<const AnimationClip> Idle();
  /// A 1 s throw: the right arm winds back, swings forward (kCastEvent at kCastEventTime, the
  /// forward peak) and settles. Looping by default, so a held cast state throws once a second.
  static std::shared_ptr<const AnimationClip> Cast(bool loop = true);
  /// A 0.75 s push against a tree trunk with both arms; `variant` 1 or 2 leans to the right or left
  /// side (the two shakes the shake input alternates). kShakeHitEvent at kShakeHitTime,
  /// kShakeEndEvent at kShakeEndTime.
  static std::shared_ptr<const AnimationClip> Shake(int variant = 1);
  /// Looping 1.5 s seated pose: the body lowered, legs forward, a slight sway.
  static std::shared_ptr<const AnimationClip> Sit();
  /// A 0.6 s decaying sway of the object itself about its base (a tree being shaken).
  static std::shared_ptr<const AnimationClip> PropWobble();
  /// A 0.4 s strike of the object itself: raised, then swung down; kHammerEndEvent at the end.
  static std::shared_ptr<const AnimationClip> HammerStrike();
};

}  // namespace tw
