#pragma once
// The islander and the joystick that walks it: a low-poly figure on a capsule with its animation
// rig, the raft, the head panel and the ship of the first landing; the floating joystick under
// the HUD.

#include <memory>

#include "platform/core/scene.h"
#include "platform/math/vector.h"

namespace tw {
class AnimatorController;
}

namespace tidewater {

class ModelKit;

/// How a walking figure is dressed: the islander's own look, and each tourist's.
struct FigureLook {
  tw::Color shirt, trousers, skin, hat;
  bool hasHat = true;
  tw::Color hair = tw::Color::FromBytes(0x6B, 0x42, 0x26);
  tw::Color shoes = tw::Color::FromBytes(0x4A, 0x3A, 0x33);
};

/// The islander's colours.
FigureLook IslanderLook();
/// A controller with the bool "Move" that walks (true) or idles (false).
std::shared_ptr<tw::AnimatorController> WalkerController();
/// Builds a walking figure `name` under `parent`, feet at its origin, facing +z: six parts the
/// ready-made clips move, each pivoting at its joint ("LegL", "LegR", "Body", "Head", "ArmL",
/// "ArmR"), and an Animator running `controller` (WalkerController() when null). The head has a
/// face (eyes, nose, a smile) and hair, a hat when the look has one; arms end in hands, legs in
/// shoes. Every figure's parts share their meshes, so a crowd draws as a few instanced batches.
tw::GameObject* BuildFigure(tw::Scene& scene, tw::GameObject* parent, const char* name, const FigureLook& look,
                            std::shared_ptr<tw::AnimatorController> controller = nullptr);

/// Builds the avatar ("Player", tagged Player) standing at `spawn`, its props from `kit`; the
/// island's coast walls and its unbought grounds keep it on the land. Call while the scene is
/// built.
tw::GameObject* BuildAvatar(tw::Scene& scene, const ModelKit& kit, tw::Vector3 spawn);
/// Builds the floating joystick under `canvas`: a touch area below every other element (so the
/// HUD's buttons keep their taps), the base and its knob.
void BuildJoystick(tw::Scene& scene, tw::GameObject* canvas);

}  // namespace tidewater
