#pragma once
// An island as designer data (assets/island/*.json): its grounds, the fish ponds lying across
// them, the shop counters, where the townsfolk wander from, the start and the ship's line of the
// first landing. The reader checks every reference, so a layout it hands out names only things
// that exist.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/types/ground_type.h"
#include "foundation/types/resource_type.h"
#include "platform/math/vector.h"

namespace tw {
class AssetSource;
}

namespace tidewater {

/// Something standing on a ground: a building shell ("cannery", "house", "warehouse", ...) or a
/// prop ("tree", "rock", ...). `place` is relative to the ground's centre; `turn` in degrees.
struct IslandResource {
  std::string kind;
  tw::Vector2 place;
  float turn = 0;
  int furniture = -1;  // a furniture box: the piece it holds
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

/// Where an idle townsperson starts wandering.
struct IslandTownsperson {
  int ground = 0;
  tw::Vector2 place;  // relative to the ground's centre
};

/// A whole island as read from its file; every reference in it names something that exists.
struct IslandLayout {
  std::string name;
  float surface = 2.15f;  // height of the land's top
  tw::Vector2 start;      // where the avatar begins (x, z); lies on an open ground
  bool hasLanding = false;
  tw::Vector2 landingFrom, landingTo;  // the ship's line of the first landing (x, z), when there is one
  std::vector<IslandGround> grounds;
  std::vector<IslandPond> ponds;
  std::vector<IslandShop> shops;
  std::vector<IslandTownsperson> townsfolk;

  const IslandGround* FindGround(int id) const;
  const IslandPond* FindPond(int id) const;
  /// The ground whose tile holds the point (x, z), or null.
  const IslandGround* GroundAt(tw::Vector2 point) const;
};

/// Reads and checks the island file at `path` in `assets`. A missing or unreadable file, a syntax
/// error, a repeated id or an island with no open ground logs one error line and answers nullopt; a
/// bad entry (a neighbour or pond ground that does not exist, a pond whose grounds are out of
/// unlock order, an unknown fish or good) logs one warning line and is dropped.
std::optional<IslandLayout> LoadIslandLayout(const tw::AssetSource& assets, std::string_view path);
/// The same from text; `source` names it in log lines.
std::optional<IslandLayout> ParseIslandLayout(std::string_view text, std::string_view source);

}  // namespace tidewater
