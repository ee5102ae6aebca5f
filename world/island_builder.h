#pragma once
// The builder that turns an island layout into scene objects: the grounds the player buys, the
// fish ponds and their sections, the shop counters, the buildings and props from the model kit,
// the sea, the walls along the coast, and the templates the composition root hands to the player
// and the sea-fish manager.

#include <memory>
#include <vector>

#include "platform/core/scene.h"
#include "platform/math/vector.h"
#include "world/island_layout.h"

namespace tidewater {

class ModelKit;

/// What the composition root needs from a built island.
struct BuiltIsland {
  tw::GameObject* camera = nullptr;         // tagged MainCamera, looking at the start
  tw::GameObject* root = nullptr;           // sea, coast walls and scenery
  tw::GameObject* groundContent = nullptr;  // "Grounds": the children carry a Ground
  tw::GameObject* poolsContent = nullptr;   // "Pools": the children carry a WholeFishPondController
  tw::Vector3 spawnPoint;                   // the start, on the land's surface
  /// Cast effects of the avatar (fry, feed, net), detached; adopt them before the scene starts.
  std::unique_ptr<tw::GameObject> fryEffect, feedEffect, webEffect;
  /// Seven small sea fish for the ambient shoals, detached, in the order the fish manager spawns.
  std::vector<std::unique_ptr<tw::GameObject>> fishTemplates;
};

/// Builds `layout` into `scene` (grounds, ponds, counters, buildings, sea and walls) with every
/// component's scene settings set; call while the scene is being built, before it starts.
BuiltIsland BuildIsland(tw::Scene& scene, const IslandLayout& layout, const ModelKit& kit);

}  // namespace tidewater
