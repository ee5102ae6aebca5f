/*
 * Runs A* over a grid graph's cells and turns the resulting route into world points. Find settles
 * the two end cells, lets Prepare begin a new stamp, then closes and expands cells until the goal
 * is closed, the heap empties or the budget runs out. Parent links followed back from the end cell
 * fill cells_, from which points are laid out, optionally smoothed and lastly given heights.
 * Nodes, heap and stamp are members shared by these steps, so an instance serves one search at a
 * time.
 */
#include "platform/nav/path_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw {
namespace {

// Lowest f first; among equal f the deeper node, which keeps A* from fanning out across open
// ground where many routes tie.
template <class Entry>
bool Before(const Entry& a, const Entry& b) {
  return a.f < b.f || (a.f == b.f && a.g > b.g);
}

// Estimated cost of an unobstructed route: the larger offset counts the steps, the smaller how
// many of them are diagonal. Offsets of 5 and 2 give 5 + 2 * (kDiagonalCost - 1).
float Octile(int dx, int dz) {
  dx = std::abs(dx);
  dz = std::abs(dz);
  return static_cast<float>(std::max(dx, dz)) +
         (GridGraph::kDiagonalCost - 1.0f) * static_cast<float>(std::min(dx, dz));
}

// The point of a cell's square nearest to `target`, kept a hair inside so it maps back to the cell.
Vector3 ClampIntoCell(const GridGraph& graph, GridCell c, Vector3 target) {
  const float size = graph.CellSize();
  const float inset = size * 1e-3f;
  const Vector3 o = graph.Origin();
  const float minX = o.x + static_cast<float>(c.x) * size;
  const float minZ = o.z + static_cast<float>(c.z) * size;
  return {std::clamp(target.x, minX + inset, minX + size - inset), 0,
          std::clamp(target.z, minZ + inset, minZ + size - inset)};
}

}  // namespace

float PathResult::Length() const {
  float length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += Vector3::Distance(points[i - 1], points[i]);
  return length;
}

void PathSearch::Prepare(const GridGraph& graph) {
  // Only a different cell count forces a reset, since a new stamp alone outdates every node, even
  // those left by another graph of the same size. Fresh nodes carry stamp 0, so searches count
  // from 1.
  if (nodes_.size() != static_cast<std::size_t>(graph.CellCount())) {
    nodes_.assign(static_cast<std::size_t>(graph.CellCount()), Node{});
    heapIndex_.assign(static_cast<std::size_t>(graph.CellCount()), -1);
    stamp_ = 0;
  }
  if (++stamp_ == 0) {
    // The stamp wrapped: old stamps could be mistaken for this search's.
    for (Node& n : nodes_) n.stamp = 0;
    stamp_ = 1;
  }
  heap_.clear();
  cells_.clear();
}

// Moves parents down into the gap at i and writes entry once at the end, so heap_[i] may hold an
// outdated value on the way in. Both new entries and cheaper ones for cells already open come
// through here.
void PathSearch::SiftUp(std::size_t i, Open entry) {
  while (i > 0) {
    const std::size_t parent = (i - 1) / 2;
    if (!Before(entry, heap_[parent])) break;
    heap_[i] = heap_[parent];
    heapIndex_[static_cast<std::size_t>(heap_[i].cell)] = static_cast<int32_t>(i);
    i = parent;
  }
  heap_[i] = entry;
  heapIndex_[static_cast<std::size_t>(entry.cell)] = static_cast<int32_t>(i);
}

void PathSearch::SiftDown(std::size_t i, Open entry) {
  const std::size_t n = heap_.size();
  for (;;) {
    std::size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && Before(heap_[child + 1], heap_[child])) ++child;
    if (!Before(heap_[child], entry)) break;
    heap_[i] = heap_[child];
    heapIndex_[static_cast<std::size_t>(heap_[i].cell)] = static_cast<int32_t>(i);
    i = child;
  }
  heap_[i] = entry;
  heapIndex_[static_cast<std::size_t>(entry.cell)] = static_cast<int32_t>(i);
}

void PathSearch::Push(Open entry) {
  heap_.push_back(entry);
  SiftUp(heap_.size() - 1, entry);
}

PathSearch::Open PathSearch::Pop() {
  const Open top = heap_.front();
  const Open last = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) SiftDown(0, last);
  heapIndex_[static_cast<std::size_t>(top.cell)] = -1;
  return top;
}

PathStatus PathSearch::Find(const GridGraph& graph, Vector3 start, Vector3 goal, PathResult& out,
                            const PathOptions& options) {
  out.points.clear();
  out.expanded = 0;
  cells_.clear();
  const auto fail = [&out] { return out.status = PathStatus::NoPath; };
  if (graph.WalkableCount() == 0) return fail();

  const GridCell startOwn = graph.CellOf(start);
  const GridCell goalOwn = graph.CellOf(goal);
  const std::optional<GridCell> startCell =
      graph.IsWalkable(startOwn) ? std::optional<GridCell>(startOwn) : graph.NearestWalkable(start);
  const std::optional<GridCell> goalCell =
      graph.IsWalkable(goalOwn) ? std::optional<GridCell>(goalOwn) : graph.NearestWalkable(goal);
  if (!startCell || !goalCell) return fail();

  Prepare(graph);
  const int width = graph.Width();
  const int s = graph.Index(*startCell);
  const int t = graph.Index(*goalCell);
  const int tx = goalCell->x;
  const int tz = goalCell->z;
  const auto distanceSqr = [&](int x, int z) { return (x - tx) * (x - tx) + (z - tz) * (z - tz); };

  nodes_[static_cast<std::size_t>(s)] = {0, -1, stamp_, false};
  Push({Octile(startCell->x - tx, startCell->z - tz), 0, s});
  int best = s;
  int bestDistance = distanceSqr(startCell->x, startCell->z);
  bool reached = false;
  const int limit = options.maxExpansions > 0 ? options.maxExpansions : std::numeric_limits<int>::max();

  while (!heap_.empty()) {
    const Open top = Pop();
    Node& node = nodes_[static_cast<std::size_t>(top.cell)];
    node.closed = true;
    ++out.expanded;
    if (top.cell == t) {
      reached = true;
      break;
    }
    const int x = top.cell % width;
    const int z = top.cell / width;
    const int d = distanceSqr(x, z);
    // Keeps the closed cell nearest the goal in a straight line, the cheaper route winning a tie,
    // as the end of a partial path. The budget check comes afterwards, so even a limit of 1 has
    // the start cell to return.
    if (d < bestDistance || (d == bestDistance && node.g < nodes_[static_cast<std::size_t>(best)].g)) {
      best = top.cell;
      bestDistance = d;
    }
    if (out.expanded >= limit) break;
    const float g = node.g;
    graph.ForEachNeighbour(top.cell, x, z, [&](int next, float cost, int nx, int nz) {
      Node& n = nodes_[static_cast<std::size_t>(next)];
      // First touch in this search: whatever an earlier one left is discarded, and an infinite g
      // lets any finite route in.
      if (n.stamp != stamp_) {
        n = {std::numeric_limits<float>::infinity(), -1, stamp_, false};
        heapIndex_[static_cast<std::size_t>(next)] = -1;
      }
      if (n.closed) return;
      const float ng = g + cost;
      if (ng >= n.g) return;
      n.g = ng;
      n.parent = top.cell;
      const Open entry{ng + Octile(nx - tx, nz - tz), ng, next};
      const int32_t place = heapIndex_[static_cast<std::size_t>(next)];
      // A lower g with the same heuristic lowers f, so an entry already in the heap can only move
      // up.
      if (place >= 0) {
        SiftUp(static_cast<std::size_t>(place), entry);
      } else {
        Push(entry);
      }
    });
  }

  // Reaching a snapped goal cell still counts as Partial, because the requested spot lies in
  // another cell.
  const bool exact = reached && *goalCell == goalOwn;
  if (!exact && !options.allowPartial) return fail();
  const int end = reached ? t : best;
  for (int c = end; c != -1; c = nodes_[static_cast<std::size_t>(c)].parent) cells_.push_back(c);
  std::reverse(cells_.begin(), cells_.end());

  const bool startSnapped = *startCell != startOwn;
  out.points.push_back({start.x, 0, start.z});
  // An unsnapped start stands in for its cell's centre, so a four-cell route gives start, two
  // centres and end. A snapped start keeps that centre as the first step onto the grid, giving
  // five points.
  const std::size_t firstInterior = startSnapped ? 0 : 1;
  for (std::size_t i = firstInterior; i + 1 < cells_.size(); ++i) {
    out.points.push_back(graph.CellCentre(graph.CellAt(cells_[i])));
  }
  if (startSnapped && cells_.size() == 1) out.points.push_back(graph.CellCentre(*startCell));
  out.points.push_back(exact ? Vector3{goal.x, 0, goal.z} : ClampIntoCell(graph, graph.CellAt(end), goal));
  if (options.smooth) SmoothPath(graph, out.points);
  for (Vector3& p : out.points) p.y = graph.HeightAt(p);
  return out.status = exact ? PathStatus::Complete : PathStatus::Partial;
}

void SmoothPath(const GridGraph& graph, std::vector<Vector3>& points) {
  const std::size_t n = points.size();
  if (n <= 2) return;
  // Greedy string pulling: a point stays only when the last kept point cannot see the one after it.
  std::size_t write = 1;
  Vector3 anchor = points[0];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (graph.LineOfSight(anchor, points[i + 1])) continue;
    anchor = points[i];
    // write never passes i, so the points still to be tested are intact.
    points[write++] = anchor;
  }
  points[write++] = points[n - 1];
  points.resize(write);
}

}  // namespace tw
