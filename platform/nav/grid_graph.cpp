/*
 * Keeps a walkable flag and a floor height for each cell of a grid on the xz plane, and answers
 * height, nearest-cell, neighbour and line-of-sight queries from them. Scan, ScanBox and SetCell
 * all store through ApplyProbe, which keeps the walkable count in step and reports changes, so the
 * revision rises at most once per call. Queries work in cell units measured from the origin, where
 * a cell's centre lies half a unit past its index.
 */
#include "platform/nav/grid_graph.h"

#include <algorithm>
#include <cmath>

#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace tw {

GridGraph::GridGraph(Vector3 origin, float cellSize, int width, int depth)
    : origin_(origin), cellSize_(cellSize), width_(width), depth_(depth) {
  TW_ASSERT(cellSize > 0, "a grid graph needs a positive cell size");
  TW_ASSERT(width >= 0 && depth >= 0, "a grid graph cannot have a negative size");
  // Every cell starts blocked at the origin's height until a scan or SetCell opens it.
  walkable_.assign(static_cast<std::size_t>(CellCount()), 0);
  height_.assign(static_cast<std::size_t>(CellCount()), origin.y);
}

GridCell GridGraph::CellOf(Vector3 world) const {
  // Floor, not a plain cast, which would round towards zero and put a point 0.2 cells before the
  // origin in cell 0 instead of -1. The result may lie outside the grid.
  return {static_cast<int>(std::floor((world.x - origin_.x) / cellSize_)),
          static_cast<int>(std::floor((world.z - origin_.z) / cellSize_))};
}

Vector3 GridGraph::CellCentre(GridCell c) const {
  return {origin_.x + (static_cast<float>(c.x) + 0.5f) * cellSize_, Height(c),
          origin_.z + (static_cast<float>(c.z) + 0.5f) * cellSize_};
}

float GridGraph::Height(GridCell c) const {
  return InBounds(c) ? height_[static_cast<std::size_t>(Index(c))] : origin_.y;
}

// Blends the heights of the four cell centres around the point, leaving out cells that are not
// walkable.
float GridGraph::HeightAt(Vector3 world) const {
  // The final clamp needs at least one cell each way: a width of 0 would give it an upper bound of
  // -1, below its lower bound.
  if (Empty()) return origin_.y;
  // Heights belong to centres, hence the half-cell shift. With origin 0 and size 1, x = 2.25 gives
  // u = 1.75: cell 1 weighs 0.25 and cell 2 weighs 0.75.
  const float u = (world.x - origin_.x) / cellSize_ - 0.5f;
  const float v = (world.z - origin_.z) / cellSize_ - 0.5f;
  const int x0 = static_cast<int>(std::floor(u));
  const int z0 = static_cast<int>(std::floor(v));
  const float fu = u - static_cast<float>(x0);
  const float fv = v - static_cast<float>(z0);
  float sum = 0;
  float weight = 0;
  for (int dz = 0; dz <= 1; ++dz) {
    for (int dx = 0; dx <= 1; ++dx) {
      const GridCell c{x0 + dx, z0 + dz};
      if (!IsWalkable(c)) continue;
      const float w = (dx ? fu : 1 - fu) * (dz ? fv : 1 - fv);
      sum += w * height_[static_cast<std::size_t>(Index(c))];
      weight += w;
    }
  }
  // Dividing by the weight actually used keeps skipped cells from pulling the height towards zero.
  // With no usable cell, the point's own cell answers, clamped to the grid.
  if (weight > 1e-6f) return sum / weight;
  const GridCell own = CellOf(world);
  return Height({std::clamp(own.x, 0, width_ - 1), std::clamp(own.z, 0, depth_ - 1)});
}

bool GridGraph::ApplyProbe(int index, const CellProbe& found) {
  const auto i = static_cast<std::size_t>(index);
  const uint8_t walkable = found.walkable ? 1 : 0;
  // A NaN height would also never equal itself, so each later scan would report a change.
  const float height = std::isfinite(found.height) ? found.height : origin_.y;
  if (walkable_[i] == walkable && height_[i] == height) return false;
  // Adds 1, 0 or -1, so the count stays right without a recount.
  walkableCount_ += static_cast<int>(walkable) - static_cast<int>(walkable_[i]);
  walkable_[i] = walkable;
  height_[i] = height;
  return true;
}

void GridGraph::SetCell(GridCell c, bool walkable, float height) {
  if (!InBounds(c)) return;
  if (ApplyProbe(Index(c), {walkable, height})) ++revision_;
}

int GridGraph::Scan(const CellProbeFunction& probe) {
  TW_ASSERT(probe, "Scan needs a probe");
  bool changed = false;
  for (int z = 0; z < depth_; ++z) {
    for (int x = 0; x < width_; ++x) {
      const GridCell c{x, z};
      Vector3 centre = CellCentre(c);
      // The probe gets the origin's height, not one stored by an earlier scan, so repeated scans
      // start from the same point.
      centre.y = origin_.y;
      changed |= ApplyProbe(Index(c), probe(centre));
    }
  }
  if (changed) ++revision_;
  return walkableCount_;
}

int GridGraph::ScanBox(const NavBounds& bounds, const CellProbeFunction& probe) {
  TW_ASSERT(probe, "ScanBox needs a probe");
  // Cells whose centres fall inside the box: centre x = origin + (i + 0.5) * size.
  const int x0 = std::max(0, static_cast<int>(std::ceil((bounds.min.x - origin_.x) / cellSize_ - 0.5f)));
  // Ceil on the low side and floor on the high side keep only centres inside. With origin 0 and
  // size 1, a box from 1.2 to 3.6 covers cells 1 to 3, whose centres are 1.5 to 3.5.
  const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((bounds.max.x - origin_.x) / cellSize_ - 0.5f)));
  const int z0 = std::max(0, static_cast<int>(std::ceil((bounds.min.z - origin_.z) / cellSize_ - 0.5f)));
  const int z1 = std::min(depth_ - 1, static_cast<int>(std::floor((bounds.max.z - origin_.z) / cellSize_ - 0.5f)));
  if (x0 > x1 || z0 > z1) {
    Log::Warning("Path graph re-scan box (", bounds.min.x, ", ", bounds.min.z, ")-(", bounds.max.x, ", ", bounds.max.z,
                 ") covers no cell of the graph");
    return 0;
  }
  bool changed = false;
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const GridCell c{x, z};
      Vector3 centre = CellCentre(c);
      centre.y = origin_.y;
      changed |= ApplyProbe(Index(c), probe(centre));
    }
  }
  if (changed) ++revision_;
  // Counts the cells probed, changed or not, whereas Scan returns the walkable total.
  return (x1 - x0 + 1) * (z1 - z0 + 1);
}

// Searches square rings outwards from the point's cell, or from the nearest edge cell when the
// point is outside. Distance is measured on xz only, and maxDistance itself still counts.
std::optional<GridCell> GridGraph::NearestWalkable(Vector3 world, float maxDistance) const {
  if (walkableCount_ == 0) return std::nullopt;
  const GridCell own = CellOf(world);
  const GridCell start{std::clamp(own.x, 0, width_ - 1), std::clamp(own.z, 0, depth_ - 1)};
  std::optional<GridCell> best;
  float bestSqr = maxDistance * maxDistance;
  const auto consider = [&](GridCell c) {
    if (!IsWalkable(c)) return;
    const Vector3 centre = CellCentre(c);
    const float dx = centre.x - world.x;
    const float dz = centre.z - world.z;
    const float sqr = dx * dx + dz * dz;
    if (sqr <= bestSqr) {
      // On a tie the first cell found stays, so the visiting order decides.
      if (best && sqr == bestSqr) return;
      bestSqr = sqr;
      best = c;
    }
  };
  const int maxRing = std::max(width_, depth_);
  for (int r = 0; r <= maxRing; ++r) {
    // Every centre on ring r is at least (r - 0.5) cells from the point, so once that exceeds the
    // best distance no farther ring can win.
    const float ringNear = (static_cast<float>(r) - 0.5f) * cellSize_;
    if (ringNear > 0 && ringNear * ringNear > bestSqr) break;
    if (r == 0) {
      consider(start);
      continue;
    }
    // These rows include the corners and the columns below leave them out, so no cell is visited
    // twice: ring 1 has 6 + 2 = 8 cells.
    for (int dx = -r; dx <= r; ++dx) {
      consider({start.x + dx, start.z - r});
      consider({start.x + dx, start.z + r});
    }
    for (int dz = -r + 1; dz <= r - 1; ++dz) {
      consider({start.x - r, start.z + dz});
      consider({start.x + r, start.z + dz});
    }
  }
  return best;
}

// Only the first `count` entries of `out` are written; a blocked cell has no neighbours.
int GridGraph::Neighbours(GridCell c, std::array<GridCell, 8>& out) const {
  if (!IsWalkable(c)) return 0;
  int count = 0;
  ForEachNeighbour(Index(c),
                   [&](int index, float, int, int) { out[static_cast<std::size_t>(count++)] = CellAt(index); });
  return count;
}

bool GridGraph::LineOfSight(Vector3 from, Vector3 to) const {
  const float u0 = (from.x - origin_.x) / cellSize_;
  const float v0 = (from.z - origin_.z) / cellSize_;
  const float u1 = (to.x - origin_.x) / cellSize_;
  const float v1 = (to.z - origin_.z) / cellSize_;
  GridCell c{static_cast<int>(std::floor(u0)), static_cast<int>(std::floor(v0))};
  const GridCell end{static_cast<int>(std::floor(u1)), static_cast<int>(std::floor(v1))};
  if (!IsWalkable(c) || !IsWalkable(end)) return false;

  // Walk every cell the segment enters, in order (a grid traversal in the segment's parameter t).
  const float du = u1 - u0;
  const float dv = v1 - v0;
  const int stepX = du > 0 ? 1 : (du < 0 ? -1 : 0);
  const int stepZ = dv > 0 ? 1 : (dv < 0 ? -1 : 0);
  constexpr float kNever = std::numeric_limits<float>::infinity();
  // The delta is the share of the segment needed to cross one cell, and next is where it meets the
  // coming border. From u = 0.5 to 4.5 the delta is 0.25 and the first border comes at 0.125. An
  // axis without movement stays at infinity and is not chosen.
  const float deltaX = stepX ? 1.0f / std::fabs(du) : kNever;
  const float deltaZ = stepZ ? 1.0f / std::fabs(dv) : kNever;
  float nextX =
      stepX > 0 ? (static_cast<float>(c.x) + 1 - u0) / du : (stepX < 0 ? (u0 - static_cast<float>(c.x)) / -du : kNever);
  float nextZ =
      stepZ > 0 ? (static_cast<float>(c.z) + 1 - v0) / dv : (stepZ < 0 ? (v0 - static_cast<float>(c.z)) / -dv : kNever);
  // Bounds the walk in case rounding makes it miss the end cell.
  const int maxSteps = std::abs(end.x - c.x) + std::abs(end.z - c.z) + 2;
  for (int steps = 0; c != end && steps < maxSteps; ++steps) {
    // The next border lies beyond the segment's end, so no further cell is entered.
    if (std::min(nextX, nextZ) > 1.0f) break;
    if (std::fabs(nextX - nextZ) < 1e-5f) {
      // Through a corner: both cells beside it must be open, or the walker would clip a block.
      if (!IsWalkable({c.x + stepX, c.z}) || !IsWalkable({c.x, c.z + stepZ})) return false;
      c.x += stepX;
      c.z += stepZ;
      nextX += deltaX;
      nextZ += deltaZ;
    } else if (nextX < nextZ) {
      c.x += stepX;
      nextX += deltaX;
    } else {
      c.z += stepZ;
      nextZ += deltaZ;
    }
    if (!IsWalkable(c)) return false;
  }
  return true;
}

}  // namespace tw
