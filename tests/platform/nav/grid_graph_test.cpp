/*
 * Builds small grids from probe functions or text maps and checks what the graph then answers
 * about walkable cells, heights, nearest cells, neighbours and lines of sight. A scan calls the
 * probe at cell centres and stores the walkable flag and height it returns; the other queries read
 * that stored state. Cells start out blocked, so a graph gives useful answers only after a scan.
 * In the text maps the first row is z = 0, so they read upside down compared with a z-up drawing.
 */
#include "platform/nav/grid_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>

#include "platform/log/log.h"
#include "tests/platform/nav/nav_fixture.h"

namespace tw::test {
namespace {

// One island for the parameterised scan test. The land function takes world x and z, and the two
// point lists name spots whose cells must come out walkable or blocked.
struct IslandShape {
  const char* name;
  std::function<bool(float x, float z)> land;
  int expectedWalkable;  // counted by hand over the centres of a 10 × 10 grid of 1 m cells
  std::vector<Vector3> landPoints;
  std::vector<Vector3> seaPoints;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the same namespace as IslandShape. Without it the parameter would be printed as raw bytes.
void PrintTo(const IslandShape& shape, std::ostream* out) { *out << shape.name; }

class ScanShapes : public ::testing::TestWithParam<IslandShape> {};

TEST_P(ScanShapes, FullScanMarksExactlyTheLandCells) {
  const IslandShape& shape = GetParam();
  // The origin's height of 7 differs from the y of 0 in the sample points, so the checks below
  // also show that CellOf goes by x and z alone.
  GridGraph graph({0, 7, 0}, 1, 10, 10);
  std::vector<Vector3> probed;
  const int walkable = graph.Scan([&](Vector3 p) {
    probed.push_back(p);
    return CellProbe{shape.land(p.x, p.z), p.x * 0.25f};
  });

  EXPECT_EQ(walkable, shape.expectedWalkable);
  EXPECT_EQ(graph.WalkableCount(), shape.expectedWalkable);
  ASSERT_EQ(probed.size(), 100u) << "every cell is probed once";
  for (const Vector3& p : probed) {
    EXPECT_EQ(p.y, 7) << "the probe starts at the origin's height";
    // Exact comparison is fine here, since centres such as 3.5 have an exact float value.
    EXPECT_EQ(p.x - std::floor(p.x), 0.5f) << "probed at cell centres";
  }
  for (const Vector3& p : shape.landPoints) EXPECT_TRUE(graph.IsWalkable(graph.CellOf(p))) << p.x << "," << p.z;
  for (const Vector3& p : shape.seaPoints) EXPECT_FALSE(graph.IsWalkable(graph.CellOf(p))) << p.x << "," << p.z;
}

// Distance from (5, 5), the middle of the 10 × 10 grid.
float Radius(float x, float z) { return std::hypot(x - 5, z - 5); }

// The last argument turns each shape's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores. For TwoIslets the strict bounds admit the centres z 3.5,
// 4.5, 5.5 with three x centres on each side: 2 × 9 = 18 cells.
INSTANTIATE_TEST_SUITE_P(
    Islands, ScanShapes,
    ::testing::Values(
        IslandShape{"OpenSea", [](float, float) { return false; }, 0, {}, {{5, 0, 5}}},
        IslandShape{"AllLand", [](float, float) { return true; }, 100, {{0.1f, 0, 0.1f}, {9.9f, 0, 9.9f}}, {}},
        // Centres at offsets ±0.5, ±1.5, ±2.5 from the middle: 2 × (6 + 6 + 4) inside radius 3.
        IslandShape{"Disc",
                    [](float x, float z) { return Radius(x, z) <= 3; },
                    32,
                    {{5, 0, 5}, {2.6f, 0, 5.2f}},
                    {{0.5f, 0, 0.5f}, {2.5f, 0, 2.5f}, {9.5f, 0, 5.5f}}},
        // The disc without its middle four cells (radius 0.71 < 1).
        IslandShape{"Lagoon",
                    [](float x, float z) { return Radius(x, z) <= 3 && Radius(x, z) > 1; },
                    28,
                    {{3.5f, 0, 5.5f}},
                    {{4.5f, 0, 4.5f}, {5.5f, 0, 5.5f}}},
        // Two 3 × 3 islets with sea between.
        IslandShape{"TwoIslets",
                    [](float x, float z) { return z > 3 && z < 6 && ((x > 0 && x < 3) || (x > 7 && x < 10)); },
                    18,
                    {{1.5f, 0, 4.5f}, {8.5f, 0, 5.5f}},
                    {{5, 0, 5}, {1.5f, 0, 2.5f}}}),
    [](const ::testing::TestParamInfo<IslandShape>& info) { return std::string(info.param.name); });

TEST(GridGraph, ScanStoresHeightsAndBlendsThemBetweenWalkableCells) {
  GridGraph graph({0, 0, 0}, 1, 4, 1);
  graph.Scan([](Vector3 p) { return CellProbe{p.x < 3, p.x}; });  // heights 0.5, 1.5, 2.5 (then sea)
  EXPECT_FLOAT_EQ(graph.Height({1, 0}), 1.5f);
  EXPECT_FLOAT_EQ(graph.CellCentre({1, 0}).y, 1.5f);
  EXPECT_FLOAT_EQ(graph.HeightAt({1.0f, 0, 0.5f}), 1.0f) << "half way between two centres";
  // x = 1.25 lies three quarters of the way from centre 0.5 to centre 1.5, and the heights equal
  // x, so the blend is 0.5 + 0.75 = 1.25.
  EXPECT_FLOAT_EQ(graph.HeightAt({1.25f, 0, 0.5f}), 1.25f);
  // x = 3 is midway between the last land centre (2.5) and the sea centre (3.5). Blending both
  // stored heights would give 3.0; leaving the blocked cell out keeps 2.5.
  EXPECT_FLOAT_EQ(graph.HeightAt({3.0f, 0, 0.5f}), 2.5f) << "the sea cell's height does not pull the shore down";
}

TEST(GridGraph, ScanBoxProbesOnlyCellsWhoseCentresLieInTheBox) {
  GridGraph graph({10, 0, 20}, 0.5f, 20, 20);
  std::set<std::pair<int, int>> probed;
  const int count = graph.ScanBox(NavBounds::FromCenterSize({12, 5, 22}, {1.0f, 10, 1.6f}), [&](Vector3 p) {
    // Turns the probed point back into a cell: x = 11.75 is (11.75 - 10) / 0.5 = 3.5 cells from
    // the origin, hence cell 3.
    probed.insert({graph.CellOf(p).x, graph.CellOf(p).z});
    return CellProbe{true, 1};
  });
  // x in [11.5, 12.5]: centres 11.75, 12.25 (cells 3, 4); z in [21.2, 22.8]: centres 21.25 .. 22.75 (cells 2..5).
  EXPECT_EQ(count, 8);
  EXPECT_EQ(probed, (std::set<std::pair<int, int>>{{3, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}));
  EXPECT_EQ(graph.WalkableCount(), 8);
}

TEST(GridGraph, ScanBoxOpensNewLandAndKeepsTheRest) {
  const AsciiMap map = {
      "....######",
      "....######",
  };
  GridGraph graph = MapGraph(map);
  // The revision is how a change to the grid can be noticed, so it must grow when a scan alters a
  // cell and stay put when it does not.
  const uint64_t before = graph.Revision();
  graph.ScanBox({{4, 0, 0}, {7, 0, 2}}, [](Vector3) { return CellProbe{true, 0}; });
  EXPECT_GT(graph.Revision(), before);
  // 4 × 2 cells were open already and the box adds the centres 4.5, 5.5 and 6.5 in both rows: 8 +
  // 6 = 14.
  EXPECT_EQ(graph.WalkableCount(), 14);
  EXPECT_TRUE(graph.IsWalkable(GridCell{6, 1}));
  EXPECT_FALSE(graph.IsWalkable(GridCell{7, 0})) << "outside the box stays as it was";

  const uint64_t after = graph.Revision();
  graph.ScanBox({{4, 0, 0}, {7, 0, 2}}, [](Vector3) { return CellProbe{true, 0}; });
  EXPECT_EQ(graph.Revision(), after) << "a re-scan that changes nothing does not disturb walkers";
}

// The grid covers 0 to 5 on both axes, so the box meets no cell: the probe is not called, the
// result is 0 and one line is logged.
TEST(GridGraph, ScanBoxOutsideTheGridWarnsAndChangesNothing) {
  GridGraph graph({0, 0, 0}, 1, 5, 5);
  LogCapture log;
  int probes = 0;
  EXPECT_EQ(graph.ScanBox({{20, 0, 20}, {30, 0, 30}},
                          [&](Vector3) {
                            ++probes;
                            return CellProbe{true, 0};
                          }),
            0);
  EXPECT_EQ(probes, 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(GridGraph, NearestWalkableFindsTheClosestCentre) {
  const AsciiMap map = {
      "#########", "#.#######", "#########", "######..#", "#########",
  };
  const GridGraph graph = MapGraph(map);
  struct Case {
    Vector3 point;
    GridCell expected;
  };
  // Open cells are (1,1), (6,3) and (7,3). From (3, 1.5) the centre of (1,1) is 1.5 away and that
  // of (6,3) about 4.0. Points off the grid are valid input and still find the closest open
  // centre.
  const Case cases[] = {
      {{1.5f, 0, 1.5f}, {1, 1}},    // already walkable
      {{3.0f, 0, 1.5f}, {1, 1}},    // two cells away beats the far pair
      {{5.0f, 0, 3.5f}, {6, 3}},    // next to the pair
      {{30.0f, 0, 3.5f}, {7, 3}},   // far off the grid to the right
      {{-4.0f, 0, -4.0f}, {1, 1}},  // off the corner
  };
  for (const Case& c : cases) {
    const auto found = graph.NearestWalkable(c.point);
    ASSERT_TRUE(found) << c.point.x << "," << c.point.z;
    EXPECT_EQ(*found, c.expected) << c.point.x << "," << c.point.z;
  }
  // The second argument limits the search distance; the closest open centre, (1.5, 1.5), is about
  // 3.2 away.
  EXPECT_FALSE(graph.NearestWalkable({4.5f, 0, 0.5f}, 1.0f)) << "nothing within a metre";
  EXPECT_FALSE(GridGraph({0, 0, 0}, 1, 3, 3).NearestWalkable({1, 0, 1})) << "an unscanned graph has none";
}

TEST(GridGraph, NeighboursNeverCutABlockedCorner) {
  const AsciiMap map = {
      "...",
      ".#.",
      "...",
  };
  const GridGraph graph = MapGraph(map);
  std::array<GridCell, 8> out{};
  // From the corner (0,0): right and up are open; the diagonal passes the block, so it is refused.
  ASSERT_EQ(graph.Neighbours({0, 0}, out), 2);
  // Compared as sets, since the order of the neighbours is not part of what is tested.
  EXPECT_EQ((std::set<std::pair<int, int>>{{out[0].x, out[0].z}, {out[1].x, out[1].z}}),
            (std::set<std::pair<int, int>>{{1, 0}, {0, 1}}));
  // From (1,0): left, right; the diagonals (0,1) and (2,1) each pass the block.
  EXPECT_EQ(graph.Neighbours({1, 0}, out), 2);

  const GridGraph open = OpenGraph(3, 3);
  EXPECT_EQ(open.Neighbours({1, 1}, out), 8);
  // In an open corner two straight steps and one diagonal remain; the other five would leave the
  // grid.
  EXPECT_EQ(open.Neighbours({0, 0}, out), 3);
  EXPECT_EQ(graph.Neighbours({1, 1}, out), 0) << "a blocked cell has no way out";
}

TEST(GridGraph, LineOfSightRefusesBlockedCellsAndPinchedCorners) {
  const AsciiMap map = {
      ".....", "..#..", ".....", "...#.", "..#..",
  };
  const GridGraph graph = MapGraph(map);
  struct Case {
    Vector3 from, to;
    bool clear;
  };
  // Blocked cells are (2,1), (3,3) and (2,4). The third line crosses z = 1 at x of about 2.1, so
  // it enters (2,1). Both pinch lines pass exactly through the point (3, 4), where (3,3) and (2,4)
  // touch: the cells before and after it are open, yet the line is refused, matching the corner
  // rule for neighbours.
  const Case cases[] = {
      {{0.5f, 0, 0.5f}, {4.5f, 0, 0.5f}, true},   // along the open bottom row
      {{0.5f, 0, 1.5f}, {4.5f, 0, 1.5f}, false},  // through the block at (2,1)
      {{1.5f, 0, 0.2f}, {3.5f, 0, 2.8f}, false},  // clips the block's corner region
      {{0.5f, 0, 0.5f}, {0.5f, 0, 4.5f}, true},   // up the open left column
      {{2.0f, 0, 3.0f}, {3.9f, 0, 4.9f}, false},  // squeezes diagonally between (2,4) and (3,3)
      {{2.5f, 0, 3.5f}, {3.5f, 0, 4.5f}, false},  // centre to centre through the same pinch
      {{0.5f, 0, 2.5f}, {4.5f, 0, 2.5f}, true},  {{0.5f, 0, 2.5f}, {9.5f, 0, 2.5f}, false},  // leaves the grid
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graph.LineOfSight(c.from, c.to), c.clear)
        << "(" << c.from.x << "," << c.from.z << ")->(" << c.to.x << "," << c.to.z << ")";
    // Sight must not depend on direction; a walk along the cells that breaks ties differently when
    // reversed would show up here.
    EXPECT_EQ(graph.LineOfSight(c.to, c.from), c.clear) << "reversed";
  }
}

}  // namespace
}  // namespace tw::test
