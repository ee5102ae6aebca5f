#pragma once
// The islander and the joystick that walks it: a low-poly figure on a capsule with its animation
// rig, the raft, the head panel and the ship of the first landing; the floating joystick under
// the HUD.

#include "platform/core/scene.h"
#include "platform/math/vector.h"
#include "world/figure_builder.h"

namespace tidewater {

class ModelKit;

/// Builds the avatar ("Player", tagged Player) standing at `spawn`, its props from `kit`; the
/// island's coast walls and its unbought grounds keep it on the land. Call while the scene is
/// built.
tw::GameObject* BuildAvatar(tw::Scene& scene, const ModelKit& kit, tw::Vector3 spawn);
/// Builds the floating joystick under `canvas`: a touch area below every other element (so the
/// HUD's buttons keep their taps), the base and its knob.
void BuildJoystick(tw::Scene& scene, tw::GameObject* canvas);

}  // namespace tidewater
