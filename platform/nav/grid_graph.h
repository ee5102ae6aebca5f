#pragma once
// The walkable map of the island: a grid of square cells in the x–z plane, each walkable or not
// and with a ground height. Cells are filled by a probe the caller supplies (the game backs it
// with a downward ray on the ground layers and an obstacle check), all at once or inside a box.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

/// A cell's column (x) and row (z) index.
struct GridCell {
  int x = 0;
  int z = 0;
  constexpr bool operator==(const GridCell&) const = default;
};

/// A world-space axis-aligned box; path finding only looks at its x–z extent.
struct NavBounds {
  Vector3 min;
  Vector3 max;
  static NavBounds FromCenterSize(Vector3 center, Vector3 size) { return {center - size * 0.5f, center + size * 0.5f}; }
};

/// What the probe found at one cell centre.
struct CellProbe {
  bool walkable = false;
  float height = 0;
};

/// Called once per scanned cell with the cell centre; the centre's y is the graph origin's y, so the
/// game can start its downward ray there. It only looks: moving volumes from a probe is not allowed
/// (NavSystem's scans batch their physics queries).
using CellProbeFunction = std::function<CellProbe(Vector3 cellCentre)>;

class GridGraph {
 public:
  static constexpr float kDiagonalCost = 1.41421356f;

  /// An empty graph: no cells, nothing walkable.
  GridGraph() = default;
  /// `width` × `depth` cells of `cellSize` metres; `origin` is the corner with the smallest x and z.
  /// Every cell starts blocked at the origin's height until scanned.
  GridGraph(Vector3 origin, float cellSize, int width, int depth);

  Vector3 Origin() const { return origin_; }
  float CellSize() const { return cellSize_; }
  int Width() const { return width_; }
  int Depth() const { return depth_; }
  int CellCount() const { return width_ * depth_; }
  bool Empty() const { return CellCount() == 0; }
  /// Grows by one every time a scan or SetCell changes any cell (walkability or height); agents
  /// compare it to notice that the ground under their path may have changed.
  uint64_t Revision() const { return revision_; }
  int WalkableCount() const { return walkableCount_; }

  bool InBounds(GridCell c) const { return c.x >= 0 && c.z >= 0 && c.x < width_ && c.z < depth_; }
  int Index(GridCell c) const { return c.z * width_ + c.x; }
  GridCell CellAt(int index) const { return {index % width_, index / width_}; }
  /// The cell containing the world point's x–z; may lie outside the grid.
  GridCell CellOf(Vector3 world) const;
  /// The cell's centre at the cell's height.
  Vector3 CellCentre(GridCell c) const;
  bool IsWalkable(GridCell c) const { return InBounds(c) && walkable_[static_cast<std::size_t>(Index(c))] != 0; }
  bool IsWalkable(int index) const { return walkable_[static_cast<std::size_t>(index)] != 0; }
  /// The scanned height of a cell (the origin's height outside the grid).
  float Height(GridCell c) const;
  /// Ground height under a world point, blended between the walkable cell centres around it so
  /// walkers do not step at cell edges; the containing cell's height when none is walkable.
  float HeightAt(Vector3 world) const;

  /// Sets one cell by hand (tools and tests); out-of-grid cells are ignored.
  void SetCell(GridCell c, bool walkable, float height = 0);
  /// Probes every cell. Returns the number of walkable cells.
  int Scan(const CellProbeFunction& probe);
  /// Probes only the cells whose centres lie inside the box's x–z extent (e.g. land bought later).
  /// Returns the number of cells probed; logs a warning when the box misses the grid.
  int ScanBox(const NavBounds& bounds, const CellProbeFunction& probe);

  /// The walkable cell whose centre is nearest to the point (x–z), within `maxDistance` metres;
  /// nothing when there is none.
  std::optional<GridCell> NearestWalkable(Vector3 world,
                                          float maxDistance = std::numeric_limits<float>::infinity()) const;
  /// The walkable 8-connected neighbours of a cell; a diagonal step counts only when both cells it
  /// passes between are walkable, so paths never cut a blocked corner. Returns how many were written.
  int Neighbours(GridCell c, std::array<GridCell, 8>& out) const;
  /// Calls visit(neighbourIndex, costInCells, x, z) for each neighbour of a walkable cell, with the
  /// rule of Neighbours. The path search's inner loop.
  template <class Visit>
  void ForEachNeighbour(int index, Visit&& visit) const {
    ForEachNeighbour(index, index % width_, index / width_, visit);
  }
  /// The same, for a caller that already knows the cell's column and row.
  template <class Visit>
  void ForEachNeighbour(int index, int x, int z, Visit&& visit) const;
  /// Whether the straight x–z segment crosses only walkable cells (touching a blocked cell's corner
  /// counts as crossing it).
  bool LineOfSight(Vector3 from, Vector3 to) const;

 private:
  bool ApplyProbe(int index, const CellProbe& found);

  Vector3 origin_;
  float cellSize_ = 1;
  int width_ = 0;
  int depth_ = 0;
  int walkableCount_ = 0;
  uint64_t revision_ = 0;
  std::vector<uint8_t> walkable_;
  std::vector<float> height_;
};

template <class Visit>
void GridGraph::ForEachNeighbour(int index, int x, int z, Visit&& visit) const {
  const uint8_t* w = walkable_.data();
  const bool left = x > 0 && w[index - 1];
  const bool right = x + 1 < width_ && w[index + 1];
  const bool down = z > 0 && w[index - width_];
  const bool up = z + 1 < depth_ && w[index + width_];
  if (left) visit(index - 1, 1.0f, x - 1, z);
  if (right) visit(index + 1, 1.0f, x + 1, z);
  if (down) visit(index - width_, 1.0f, x, z - 1);
  if (up) visit(index + width_, 1.0f, x, z + 1);
  if (left && down && w[index - width_ - 1]) visit(index - width_ - 1, kDiagonalCost, x - 1, z - 1);
  if (right && down && w[index - width_ + 1]) visit(index - width_ + 1, kDiagonalCost, x + 1, z - 1);
  if (left && up && w[index + width_ - 1]) visit(index + width_ - 1, kDiagonalCost, x - 1, z + 1);
  if (right && up && w[index + width_ + 1]) visit(index + width_ + 1, kDiagonalCost, x + 1, z + 1);
}

}  // namespace tw
