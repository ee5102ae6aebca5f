#pragma once
// A* over a GridGraph (8-connected, octile heuristic, binary heap) with scratch buffers that are
// kept between searches, so steady-state searches allocate nothing. Results are world points,
// string-pulled so walkers head straight for the next corner instead of zig-zagging cell by cell.

#include <cstdint>
#include <vector>

#include "platform/math/vector.h"
#include "platform/nav/grid_graph.h"

namespace tw {

enum class PathStatus {
  None,      // no search has finished yet
  Complete,  // ends at the destination, in its own cell
  Partial,   // ends as near as it can: the destination is blocked or cut off, or the budget ran out
  NoPath,    // nothing to walk: nothing walkable on the graph, or partial paths were refused
};

struct PathOptions {
  /// Cells the search may close before it gives up; 0 means no limit beyond the graph itself.
  int maxExpansions = 0;
  /// When the destination's own cell cannot be reached, return the way to the reachable cell
  /// nearest to it (Partial) rather than NoPath.
  bool allowPartial = true;
  /// String-pull the cell path (off only to look at the raw grid route).
  bool smooth = true;
};

struct PathResult {
  PathStatus status = PathStatus::None;
  /// From the start position to the end point, at ground height; empty for NoPath.
  std::vector<Vector3> points;
  /// Cells closed by the search.
  int expanded = 0;

  bool Found() const { return status == PathStatus::Complete || status == PathStatus::Partial; }
  /// Length of the polyline, heights included.
  float Length() const;
};

class PathSearch {
 public:
  /// Plans from `start` to `goal` on `graph`, writing into `out` (its storage is reused). A start
  /// or goal on a blocked cell or off the grid is moved to the nearest walkable cell first (a moved
  /// goal makes the path Partial). Always ends: at worst every reachable cell is closed once.
  PathStatus Find(const GridGraph& graph, Vector3 start, Vector3 goal, PathResult& out,
                  const PathOptions& options = {});

  /// The cell indices of the last search's route before smoothing, start first.
  const std::vector<int>& LastCells() const { return cells_; }

 private:
  struct Node {
    float g = 0;
    int32_t parent = -1;
    uint32_t stamp = 0;  // equals the search's stamp once the other fields hold this search's values
    bool closed = false;
  };
  struct Open {
    float f;
    float g;
    int32_t cell;
  };

  void Prepare(const GridGraph& graph);
  // The open list: a binary heap indexed from the nodes, so a cheaper route to an open cell moves
  // its one entry up instead of adding another.
  void Push(Open entry);
  Open Pop();
  void SiftUp(std::size_t i, Open entry);
  void SiftDown(std::size_t i, Open entry);

  std::vector<Node> nodes_;
  // Each cell's place in the open heap (-1: not in it), apart from the nodes so the heap's moves
  // touch a small array that stays in cache.
  std::vector<int32_t> heapIndex_;
  std::vector<Open> heap_;
  std::vector<int> cells_;
  uint32_t stamp_ = 0;
};

/// Drops every point the walker can skip by walking straight (line of sight on `graph`), keeping the
/// first and last. Consecutive points are always kept, so a route starting off the walkable area
/// still begins with its first step.
void SmoothPath(const GridGraph& graph, std::vector<Vector3>& points);

}  // namespace tw
