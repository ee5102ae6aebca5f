#pragma once
// The islands as designer data (assets/island/*.json) and the builder that turns one into scene
// objects: the grounds the player buys, the fish ponds and their sections, the shop counters, the
// closed shells of later buildings, the sea, the walls along the coast, and the templates the
// composition root hands to the player and the sea-fish manager.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/resource_type.h"
#include "platform/core/scene.h"
#include "platform/math/vector.h"
#include "world/ground_type.h"

namespace tidewater::app {

/// Something standing on a ground: a building shell ("cannery", "house", "warehouse", ...) or a
/// prop ("tree", "rock", ...). `place` is relative to the ground's centre; `turn` in degrees.
struct IslandResource {
  std::string kind;
  tw::Vector2 place;
  float turn = 0;
};

/// A strip of road on a ground, relative to its centre.
struct IslandRoad {
  tw::Vector2 place;
  tw::Vector2 size;
};

/// One section of pond `pond` lying on a ground, relative to the ground's centre.
struct IslandSection {
  int pond = 0;
  tw::Vector2 place;
  tw::Vector2 size;
};

struct IslandGround {
  int id = 0;
  tw::Vector2 place;  // centre on the sea plane (x, z)
  tw::Vector2 size;
  GroundType type = GroundType::NotShow;
  int requiredCost = 0;
  int needPlotNum = 0;
  int travelId = -1;
  bool isHaveHouseOrFactory = false;
  std::vector<int> nextGrounds;  // ids offered when this one is bought
  std::vector<IslandResource> resources;
  std::vector<IslandRoad> roads;
  std::vector<IslandSection> pools;
};

struct IslandPond {
  int id = 0;
  ResourceType type = ResourceType::Clownfish;
  std::vector<int> poolContainGrounds;  // ground ids, left to right, in unlock order
  /// How many of those grounds are open at the start (they are the first ones).
  int poolGroundNum = 0;
};

struct IslandShop {
  int id = 0;
  int ground = 0;
  tw::Vector2 place;  // relative to the ground's centre
  float turn = 0;
  std::vector<ResourceType> sellType;
};

/// A whole island as read from its file; every reference in it names something that exists.
struct IslandLayout {
  std::string name;
  float surface = 2.15f;  // height of the land's top
  tw::Vector2 start;      // where the avatar begins (x, z); lies on an open ground
  bool hasLanding = false;
  tw::Vector2 landingFrom, landingTo;  // the ship's line of the first landing, when there is one
  std::vector<IslandGround> grounds;
  std::vector<IslandPond> ponds;
  std::vector<IslandShop> shops;

  const IslandGround* FindGround(int id) const;
  const IslandPond* FindPond(int id) const;
  /// The ground whose tile holds the point (x, z), or null.
  const IslandGround* GroundAt(tw::Vector2 point) const;
};

/// Reads and checks an island file. A missing or unreadable file, a syntax error, a repeated id or
/// an island with no open ground logs one error line and answers nullopt; a bad entry (a neighbour
/// or pond ground that does not exist, a pond whose grounds are out of unlock order, an unknown
/// fish or good) logs one warning line and is dropped.
std::optional<IslandLayout> LoadIslandLayout(const std::string& path);
/// The same from text; `source` names it in log lines.
std::optional<IslandLayout> ParseIslandLayout(std::string_view text, std::string_view source);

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
BuiltIsland BuildIsland(tw::Scene& scene, const IslandLayout& layout);

}  // namespace tidewater::app
