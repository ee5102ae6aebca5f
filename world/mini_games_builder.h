#pragma once
// Brings the gopher field and the fruit trees of the island to life: their components, trigger
// volumes, gophers and hammers, the two close-up cameras, the two mini-game panels on the HUD and
// the managers that start the games. Trees are named "FruitTree_1", "FruitTree_2", ... in ground
// order, so a script can walk to one.

#include "platform/core/scene.h"

namespace tidewater {

class CameraManager;
class ModelKit;
class UiManager;

/// Call while the island is built, after the HUD and its dialogs; `groundContent` holds the
/// grounds with their "Resources", `canvas` is the HUD's canvas, `managers` gets the managers.
void BuildMiniGames(tw::Scene& scene, const ModelKit& kit, tw::GameObject* groundContent, tw::GameObject* canvas,
                    tw::GameObject* managers, UiManager& ui, CameraManager& cameras);

}  // namespace tidewater
