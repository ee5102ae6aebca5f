#pragma once
// Raises the island's tourism on a built island: the booth's counter, trigger, keeper's spot and
// boards on the kit's "Booth", the wharf's paths, berths and landing points on the kit's "Wharf",
// and the templates of the boats, their tourists, the flying cans and the emojis. Both stand on
// their grounds, so they open with them.

#include "platform/core/scene.h"

namespace tidewater {

class GameManager;
class ModelKit;

/// Builds the booth and the wharf found under `groundContent` (either may be missing: that part is
/// skipped), adds the event manager holding the ground list to `managers`, and hands the flying
/// cans and emojis to `game`. Call while the scene is built, before it starts.
void BuildTourism(tw::Scene& scene, const ModelKit& kit, tw::GameObject* groundContent, tw::GameObject* managers,
                  GameManager& game);

}  // namespace tidewater
