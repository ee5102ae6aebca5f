/*
 * Checks grid path finding against independent references. OptimalCost finds the cheapest cell
 * route with its own Dijkstra, and the route PathSearch reports through LastCells is priced by
 * CellRouteCost and scanned by NoCornerCut, while StaysOnWalkable judges the world points in
 * PathResult. Maps come from ASCII rows, where a later row lies at a larger z, or from Scattered
 * with a fixed seed, so a run can be repeated. LastCells belongs to the latest Find, so it has to
 * be read before the same PathSearch is asked again.
 */
#include "platform/nav/path_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>

#include "platform/random/random.h"
#include "tests/platform/nav/nav_fixture.h"

namespace tw::test {
namespace {

// Plain Dijkstra over the same moves, to know the optimal cost in cells.
float OptimalCost(const GridGraph& graph, GridCell from, GridCell to) {
  // Indexed by the flat cell index; infinity marks a cell that has not been reached yet.
  std::vector<float> dist(static_cast<std::size_t>(graph.CellCount()), std::numeric_limits<float>::infinity());
  using Entry = std::pair<float, int>;
  // std::greater turns the queue into a min-heap, so the cheapest open entry comes out first; the
  // default order would give the dearest.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  dist[static_cast<std::size_t>(graph.Index(from))] = 0;
  open.push({0, graph.Index(from)});
  while (!open.empty()) {
    const auto [d, cell] = open.top();
    open.pop();
    // A cell is pushed again each time its distance drops and the older entries stay in the queue.
    // One pushed at 3 and later at 2.4 comes out at 2.4 first; the entry of 3 is then stale and is
    // skipped here.
    if (d > dist[static_cast<std::size_t>(cell)]) continue;
    // Move costs are not negative, so the first time the goal is popped its distance is final.
    if (cell == graph.Index(to)) return d;
    graph.ForEachNeighbour(cell, [&](int next, float cost, int, int) {
      if (d + cost < dist[static_cast<std::size_t>(next)]) {
        dist[static_cast<std::size_t>(next)] = d + cost;
        open.push({d + cost, next});
      }
    });
  }
  // The queue ran dry without meeting the goal: it is unreachable, which the caller tells apart
  // with isfinite.
  return std::numeric_limits<float>::infinity();
}

// Prices a route from its cells alone, without trusting a cost from the search. A route of no
// cells or one cell costs 0.
float CellRouteCost(const GridGraph& graph, const std::vector<int>& cells) {
  float cost = 0;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    const GridCell a = graph.CellAt(cells[i - 1]);
    const GridCell b = graph.CellAt(cells[i]);
    // A straight move changes one coordinate by 1, a diagonal one changes both, which adds up to
    // 2.
    EXPECT_LE(std::abs(a.x - b.x) + std::abs(a.z - b.z), 2) << "route steps are single moves";
    cost += (a.x != b.x && a.z != b.z) ? GridGraph::kDiagonalCost : 1.0f;
  }
  return cost;
}

// Every diagonal step of the route has both cells beside it open.
::testing::AssertionResult NoCornerCut(const GridGraph& graph, const std::vector<int>& cells) {
  for (std::size_t i = 1; i < cells.size(); ++i) {
    const GridCell a = graph.CellAt(cells[i - 1]);
    const GridCell b = graph.CellAt(cells[i]);
    // From (3,2) to (4,3) the cells beside the step are (4,2) and (3,3); one blocked cell is
    // enough to fail. Straight steps have no such cells and pass.
    if (a.x != b.x && a.z != b.z && (!graph.IsWalkable(GridCell{b.x, a.z}) || !graph.IsWalkable(GridCell{a.x, b.z}))) {
      return ::testing::AssertionFailure()
             << "step " << i << " cuts a corner from (" << a.x << "," << a.z << ") to (" << b.x << "," << b.z << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// The same size, share and seed give the same map. Both end corners are kept open because the
// tests start and finish there.
GridGraph Scattered(int size, float blockedShare, uint64_t seed) {
  RandomSource rng(seed);
  GridGraph graph({0, 0, 0}, 1, size, size);
  graph.Scan([&](Vector3 p) {
    const bool corner = (p.x < 2 && p.z < 2) || (p.x > size - 2 && p.z > size - 2);
    // A corner short-circuits the test and draws no random number, so changing the corner rule
    // also shifts the draws for the points scanned after it.
    return CellProbe{corner || rng.Value() >= blockedShare, 0};
  });
  return graph;
}

struct RouteCase {
  const char* name;
  GridGraph graph;
  Vector3 from, to;
};

// Smoothing is off so that the points follow the cell route, whose cost is compared with
// Dijkstra's. In the open case the route from (0,0) to (11,3) needs 3 diagonal and 8 straight
// moves, in whatever order.
TEST(PathSearch, RawRouteCostsExactlyTheOptimum) {
  const RouteCase cases[] = {
      {"Open", OpenGraph(12, 9), {0.5f, 0, 0.5f}, {11.5f, 0, 3.5f}},
      {"WallWithGap",
       MapGraph({"..........", "..........", "....#.....", "....#.....", "....#.....", "....#.....", "....#....."}),
       {1.5f, 0, 5.5f},
       {8.5f, 0, 5.5f}},
      {"Maze",
       MapGraph({".#........", ".#.######.", ".#.#....#.", ".#.#.##.#.", "...#..#.#.", "####..#.#.", "......#..."}),
       {0.5f, 0, 0.5f},
       {4.5f, 0, 3.5f}},
      {"Scattered", Scattered(40, 0.3f, 7), {0.5f, 0, 0.5f}, {39.5f, 0, 39.5f}},
  };
  PathSearch search;
  PathResult result;
  PathOptions raw;
  raw.smooth = false;
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An assertion, since the cells read below mean nothing for this case unless the search
    // completed.
    ASSERT_EQ(search.Find(c.graph, c.from, c.to, result, raw), PathStatus::Complete);
    const float optimum = OptimalCost(c.graph, c.graph.CellOf(c.from), c.graph.CellOf(c.to));
    ASSERT_TRUE(std::isfinite(optimum));
    // Routes of equal cost may add their straight and diagonal moves in a different order, so the
    // float sums can differ slightly.
    EXPECT_NEAR(CellRouteCost(c.graph, search.LastCells()), optimum, 1e-3f);
    EXPECT_TRUE(NoCornerCut(c.graph, search.LastCells()));
    EXPECT_TRUE(StaysOnWalkable(c.graph, result.points));
  }
}

TEST(PathSearch, SmoothedRouteAroundAWallIsWithinThreePercentOfTheShortest) {
  // A 20 m square at 0.25 m cells; a wall 1 m thick at x 10..11 from the shore up to z = 15.
  GridGraph graph({0, 0, 0}, 0.25f, 80, 80);
  graph.Scan([](Vector3 p) { return CellProbe{!(p.x > 10 && p.x < 11 && p.z < 15), 0}; });
  const Vector3 from{5.5f, 0, 5.5f};
  const Vector3 to{15.5f, 0, 5.5f};
  // Taut string over the wall's two top corners.
  const float shortest = Vector3::Distance(from, {10, 0, 15}) + 1 + Vector3::Distance({11, 0, 15}, to);

  PathSearch search;
  PathResult smooth;
  ASSERT_EQ(search.Find(graph, from, to, smooth), PathStatus::Complete);
  PathResult raw;
  PathOptions options;
  options.smooth = false;
  ASSERT_EQ(search.Find(graph, from, to, raw, options), PathStatus::Complete);

  // The small slack covers float rounding only; a route shorter than the taut string would have to
  // cross the wall.
  EXPECT_GE(smooth.Length(), shortest - 1e-3f) << "nothing goes through the wall";
  // Each slanted leg spans 4.5 by 9.5 m, about 10.51 m, so the shortest way is about 22.02 m and
  // the limit about 22.68 m.
  EXPECT_LE(smooth.Length(), shortest * 1.03f);
  EXPECT_LT(smooth.Length(), raw.Length());
  // The two ends and at most three bends between them.
  EXPECT_LE(smooth.points.size(), 5u);
  EXPECT_LT(smooth.points.size(), raw.points.size());
  EXPECT_TRUE(StaysOnWalkable(graph, smooth.points));
  // Exact comparison: the route has to begin and end at the asked points, not at the centres of
  // their cells.
  EXPECT_EQ(smooth.points.front(), from);
  EXPECT_EQ(smooth.points.back(), to);
}

TEST(PathSearch, NeverSlipsDiagonallyBetweenTwoBlockedCells) {
  // The only gap between left and right is the pinch between (4,2) and (5,3).
  AsciiMap map = {
      "....#....", "....#....", "....#....", ".....#...", ".....#...",
  };
  PathSearch search;
  PathResult result;
  {
    const GridGraph graph = MapGraph(map);
    // The step from (4,3) to (5,2) would pass between the blocked (4,2) and (5,3), so the right
    // side counts as unreachable.
    EXPECT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {8.5f, 0, 0.5f}, result), PathStatus::Partial);
    EXPECT_TRUE(NoCornerCut(graph, search.LastCells()));
    // In the row of the pinch the right side begins at x = 5, so an end below that has not
    // crossed.
    EXPECT_LT(result.points.back().x, 5.0f) << "it stays on the left";
    EXPECT_TRUE(StaysOnWalkable(graph, result.points));
  }
  map.push_back(".........");  // a way round at the top
  const GridGraph graph = MapGraph(map);
  ASSERT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {8.5f, 0, 0.5f}, result), PathStatus::Complete);
  EXPECT_TRUE(NoCornerCut(graph, search.LastCells()));
  EXPECT_TRUE(StaysOnWalkable(graph, result.points));
  float top = 0;
  for (const Vector3& p : result.points) top = std::max(top, p.z);
  // The added row covers z from 5 to 6, and no other row is open from side to side.
  EXPECT_GT(top, 5.0f) << "the way goes over the top row";
}

TEST(PathSearch, SmoothingDropsWaypointsButStaysOnWalkableCells) {
  const GridGraph graph = Scattered(60, 0.2f, 42);
  PathSearch search;
  PathResult raw;
  PathOptions options;
  options.smooth = false;
  ASSERT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {59.5f, 0, 59.5f}, raw, options), PathStatus::Complete);
  PathResult smooth;
  ASSERT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {59.5f, 0, 59.5f}, smooth), PathStatus::Complete);

  // Fewer than a third of the raw points may remain; multiplying avoids the rounding of an integer
  // division.
  EXPECT_LT(smooth.points.size() * 3, raw.points.size()) << raw.points.size() << " -> " << smooth.points.size();
  EXPECT_LE(smooth.Length(), raw.Length());
  EXPECT_TRUE(StaysOnWalkable(graph, smooth.points));
  EXPECT_EQ(smooth.points.front(), raw.points.front());
  EXPECT_EQ(smooth.points.back(), raw.points.back());
}

TEST(PathSearch, EndsAndStartsOnTheNearestWalkableCell) {
  const AsciiMap map = {
      "..........", "..........", "...####...", "...####...", "...####...", "..........",
  };
  const GridGraph graph = MapGraph(map);
  PathSearch search;
  PathResult result;
  // Into the pond: the nearest shore cell is (4,1), just below the asked point.
  EXPECT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {4.6f, 0, 3.2f}, result), PathStatus::Partial);
  const Vector3 end = result.points.back();
  // The pond covers x 3..7 and z 2..5. From (4.6, 3.2) its lower edge is 1.2 m away, the left 1.6,
  // the upper 1.8 and the right 2.4, which makes (4,1) the nearest shore cell.
  EXPECT_TRUE(graph.IsWalkable(graph.CellOf(end)));
  PathOptions strict;
  // The same request without partial paths is refused instead of being moved to the shore.
  strict.allowPartial = false;
  PathResult refused;
  EXPECT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {4.6f, 0, 3.2f}, refused, strict), PathStatus::NoPath);
  EXPECT_EQ(graph.CellOf(end), (GridCell{4, 1}));
  // Together with the cell check above, this wants a point within a centimetre of the border z = 2
  // that still counts as part of cell (4,1).
  EXPECT_NEAR(end.z, 2.0f, 0.01f) << "as near the asked point as the cell allows";
  EXPECT_NEAR(end.x, 4.6f, 1e-4f);

  // From inside the pond (a walker pushed onto it) and from off the grid.
  EXPECT_EQ(search.Find(graph, {4.5f, 0, 3.5f}, {9.5f, 0, 5.5f}, result), PathStatus::Complete);
  // The first point is the walker's own place inside the pond, so only the points after it have to
  // be walkable.
  EXPECT_TRUE(StaysOnWalkable(graph, {result.points.begin() + 1, result.points.end()}));
  EXPECT_EQ(search.Find(graph, {-3.0f, 0, 2.5f}, {9.5f, 0, 2.5f}, result), PathStatus::Complete);
  // A start off the grid is kept as given at the head of the route.
  EXPECT_EQ(result.points.front(), (Vector3{-3.0f, 0, 2.5f}));
}

TEST(PathSearch, UnreachableGoalGivesAPartialPathOrAClearFailure) {
  const AsciiMap map = {
      "....#...",
      "....#...",
      "....#...",
  };
  const GridGraph graph = MapGraph(map);
  PathSearch search;
  PathResult result;
  EXPECT_EQ(search.Find(graph, {0.5f, 0, 1.5f}, {7.5f, 0, 1.5f}, result), PathStatus::Partial);
  EXPECT_TRUE(result.Found());
  EXPECT_EQ(graph.CellOf(result.points.back()), (GridCell{3, 1})) << "the shore facing the goal";
  // Holds as long as no cell is expanded twice, even when the whole left side is exhausted.
  EXPECT_LE(result.expanded, graph.WalkableCount());

  PathOptions strict;
  strict.allowPartial = false;
  EXPECT_EQ(search.Find(graph, {0.5f, 0, 1.5f}, {7.5f, 0, 1.5f}, result, strict), PathStatus::NoPath);
  EXPECT_FALSE(result.Found());
  // The result still held the partial route of the search before, so a failure has to clear it.
  EXPECT_TRUE(result.points.empty());

  // Never scanned, so it offers no walkable cell to start from; even with partial paths allowed
  // the answer is NoPath.
  const GridGraph sea({0, 0, 0}, 1, 8, 8);
  EXPECT_EQ(search.Find(sea, {0.5f, 0, 0.5f}, {7.5f, 0, 7.5f}, result), PathStatus::NoPath);
  EXPECT_EQ(search.Find(GridGraph(), {0, 0, 0}, {1, 0, 1}, result), PathStatus::NoPath);
}

TEST(PathSearch, ExpansionBudgetCutsTheSearchShort) {
  const GridGraph graph = Scattered(100, 0.25f, 3);
  PathSearch search;
  PathResult result;
  PathOptions options;
  options.maxExpansions = 50;
  EXPECT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {99.5f, 0, 99.5f}, result, options), PathStatus::Partial);
  // The goal is at least 99 moves away, so 50 expansions cannot reach it and the budget is used up
  // exactly.
  EXPECT_EQ(result.expanded, 50);
  EXPECT_TRUE(StaysOnWalkable(graph, result.points));
  // Zero means no limit, not an empty budget.
  options.maxExpansions = 0;
  EXPECT_EQ(search.Find(graph, {0.5f, 0, 0.5f}, {99.5f, 0, 99.5f}, result, options), PathStatus::Complete);
}

// One search object goes from a 50 by 50 map to a 4 by 3 one and back, so marks left by another
// size or direction would show up as a different route.
TEST(PathSearch, ReusedScratchGivesTheSameAnswers) {
  const GridGraph big = Scattered(50, 0.25f, 11);
  const GridGraph small = MapGraph({"....", ".##.", "...."});
  PathSearch fresh;
  PathResult expected;
  fresh.Find(big, {0.5f, 0, 0.5f}, {49.5f, 0, 49.5f}, expected);

  PathSearch reused;
  PathResult result;
  for (int round = 0; round < 3; ++round) {
    reused.Find(big, {49.5f, 0, 49.5f}, {0.5f, 0, 0.5f}, result);
    reused.Find(small, {0.5f, 0, 0.5f}, {3.5f, 0, 2.5f}, result);
    EXPECT_EQ(reused.Find(big, {0.5f, 0, 0.5f}, {49.5f, 0, 49.5f}, result), expected.status);
    // Compared exactly: the same question must give the very same points, not just a route of
    // equal length.
    EXPECT_EQ(result.points, expected.points);
  }
}

}  // namespace
}  // namespace tw::test
