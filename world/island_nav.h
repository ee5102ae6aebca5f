#pragma once
// The island's walkable map for path finding: a grid over the island whose cells are walkable
// where the land is bought and nothing solid stands (a closed ground's blocking volume, a building,
// the coast walls) and no ground's payment volume reaches (walking there pays). Scanned whole when the island starts
// and again inside a ground's box when the ground opens. Walkers, tourists and drones (and the driver's walk-to) plan
// on it.

#include <functional>

#include "foundation/singleton.h"
#include "platform/math/vector.h"
#include "platform/nav/grid_graph.h"

namespace tidewater {

class IslandNav : public Singleton<IslandNav> {
 public:
  /// Side of a cell in metres.
  static constexpr float kCellSize = 0.5f;
  /// A cell is blocked when a solid comes this close to a walker standing on it.
  static constexpr float kWalkerRadius = 0.3f;

  IslandNav() = default;
  IslandNav(const IslandNav&) = delete;
  IslandNav& operator=(const IslandNav&) = delete;

  // Scene settings, set by the scene builder before the scene starts.
  tw::Vector2 min;    // the corner of the island's extent with the smallest x and z
  tw::Vector2 max;    // the opposite corner
  float surface = 0;  // height of the land's top
  /// Whether a point (x, z) lies on the island's land (bought or not); unset: everywhere.
  std::function<bool(tw::Vector2)> isLand;

  /// Builds the graph over the extent and probes every cell (at start; again after big changes).
  void Scan();
  /// Probes again the cells inside `bounds` (a ground that opened).
  void Rescan(const tw::NavBounds& bounds);
  /// What one cell centre holds.
  tw::CellProbe Probe(tw::Vector3 cellCentre) const;

 protected:
  void Start() override { Scan(); }
};

}  // namespace tidewater
