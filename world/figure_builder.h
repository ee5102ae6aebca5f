#pragma once
// The walking figures of the island, the islander and every tourist alike: a low-poly body with a
// face, dressed in its own colours, on the rig the ready-made clips move.

#include <memory>

#include "platform/core/scene.h"
#include "platform/math/vector.h"

namespace tw {
class Animator;
class AnimatorController;
}  // namespace tw

namespace tidewater {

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

/// For a figure whose pose only shows (no clip of it tells the game anything): runs `animator`
/// only while a view drawn lately takes in the sphere of `radius` at `at`, so none runs headless.
/// Its parameters may still be set while it rests; it picks up where it stopped.
void PoseOnlyWhenSeen(tw::Animator* animator, tw::Vector3 at, float radius);

}  // namespace tidewater
