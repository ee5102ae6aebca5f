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

/// What the loading screen of the crossing moves: the boat with the islander aboard, sailing from
/// the prologue island's quay to `boatTarget` off the main island's coast.
struct BuiltCrossing {
  tw::GameObject* camera = nullptr;    // tagged MainCamera, following the boat from astern
  tw::GameObject* boat = nullptr;      // at the quay, bow towards the main island (+z)
  tw::GameObject* gangway = nullptr;   // from the boat's deck to the quay, pulled in on leaving
  tw::GameObject* pennant = nullptr;   // at the masthead, run up on arrival
  tw::GameObject* islander = nullptr;  // standing on the boat's deck
  tw::GameObject* island = nullptr;    // the main island's open land and what stands on it
  tw::Vector3 boatTarget;              // where the crossing ends, off the main island's landing
};

/// Builds the crossing between the prologue island and `mainIsland` into `scene`: the open sea,
/// the prologue's quay astern, the main island's open grounds ahead, the boat with the islander
/// aboard and a camera that follows it. Call while the scene is being built.
BuiltCrossing BuildCrossing(tw::Scene& scene, const IslandLayout& mainIsland, const ModelKit& kit);

/// Builds `layout` into `scene` (grounds, ponds, counters, buildings, sea and walls) with every
/// component's scene settings set; call while the scene is being built, before it starts.
BuiltIsland BuildIsland(tw::Scene& scene, const IslandLayout& layout, const ModelKit& kit);

}  // namespace tidewater
