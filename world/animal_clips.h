#pragma once
// How the animals move, built in code on the parts of their models (assets/models/animals.json):
// for each kind a walk, a faster run and two idles, and the state machine that picks among them
// from the parameters "Walk", "Run", "IdleId" and "Move".
//
// Chick rig (children of the animated object, pivots at the joints, facing +z): "Body", "Head"
// (neck), "LegL", "LegR" (hips), "WingL", "WingR" (shoulders), "Tail".
// Cow rig: "Body", "Head" (neck), "Tail" (its root), "LegFL", "LegFR", "LegBL", "LegBR" (hips and
// shoulders). Townspeople use the figure rig of the ready-made clips (procedural_clips.h).

#include <memory>
#include <string_view>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace tidewater {

enum class AnimalKind { Chick, Cow, Npc };

struct AnimalClips {
  /// The state that picks an idle ("IdleId" set on entering it), the two idles, and the moves.
  static constexpr std::string_view kIdle = "Idle";
  static constexpr std::string_view kIdle0 = "Idle0";
  static constexpr std::string_view kIdle1 = "Idle1";
  static constexpr std::string_view kWalk = "Walk";
  static constexpr std::string_view kRun = "Run";

  /// Looping walk: legs stepping in turn, a bob and, for the chick, a nodding head.
  static std::shared_ptr<const tw::AnimationClip> Walk(AnimalKind kind);
  /// Looping run: the walk faster and wider, the chick flapping its wings, the cow's tail up.
  static std::shared_ptr<const tw::AnimationClip> Run(AnimalKind kind);
  /// Idle `id` (0 or 1): the chick pecks (0) or looks about (1); the cow grazes (0) or swishes
  /// its tail (1); a townsperson breathes (0) or looks about (1). Each plays once through before
  /// another is picked.
  static std::shared_ptr<const tw::AnimationClip> Idle(AnimalKind kind, int id);
};

/// The state machine of `kind`: "Idle" picks "Idle0" or "Idle1" by "IdleId" and comes back when
/// that idle has played through; "Run" wins over "Walk"; both go back to "Idle" when cleared.
std::shared_ptr<tw::AnimatorController> AnimalController(AnimalKind kind);

/// On the animated object: entering "Idle" sets "IdleId" to 0 or 1 at random, from a seed of its
/// own (how an animal looks never touches the game's random source).
class AnimalStates final : public tw::Component, public tw::StateEnterListener {
 public:
  unsigned seed = 1;
  void OnStateEnter(tw::Animator& animator, std::string_view state) override;

 private:
  unsigned state_ = 0;
  bool seeded_ = false;
};

/// On the animated object: entering a move state ("Walk" or "Run") sets "Move".
class AnimalStates2 final : public tw::Component, public tw::StateEnterListener {
 public:
  void OnStateEnter(tw::Animator& animator, std::string_view state) override;
};

}  // namespace tidewater
