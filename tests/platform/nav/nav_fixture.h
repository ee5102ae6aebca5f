#pragma once
// Small maps drawn as text, probes built from them, and a running engine with one scene for the
// agent tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/grid_graph.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/path_agent.h"

namespace tw::test {

/// A map as rows of text: row i is z = i, column j is x = j; '#' (or any non-'.') is blocked.
using AsciiMap = std::vector<std::string>;

/// The probe a scene would give for `map` drawn at `cellSize` from `origin`, every cell at `height`.
inline CellProbeFunction MapProbe(const AsciiMap& map, float cellSize = 1, Vector3 origin = {}, float height = 0) {
  return [map, cellSize, origin, height](Vector3 p) {
    const int x = static_cast<int>((p.x - origin.x) / cellSize);
    const int z = static_cast<int>((p.z - origin.z) / cellSize);
    const bool inside = z >= 0 && z < static_cast<int>(map.size()) && x >= 0 &&
                        x < static_cast<int>(map[static_cast<std::size_t>(z)].size());
    return CellProbe{inside && map[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)] == '.', height};
  };
}

/// A scanned graph of `map` (its size is the map's size).
inline GridGraph MapGraph(const AsciiMap& map, float cellSize = 1, Vector3 origin = {}) {
  GridGraph graph(origin, cellSize, static_cast<int>(map.front().size()), static_cast<int>(map.size()));
  graph.Scan(MapProbe(map, cellSize, origin));
  return graph;
}

/// Open land of `width` × `depth` one-metre cells.
inline GridGraph OpenGraph(int width, int depth) {
  return MapGraph(AsciiMap(static_cast<std::size_t>(depth), std::string(static_cast<std::size_t>(width), '.')));
}

/// Samples the polyline every `step` metres and reports the first sample on a blocked cell.
inline ::testing::AssertionResult StaysOnWalkable(const GridGraph& graph, const std::vector<Vector3>& points,
                                                  float step = 0.05f) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vector3 a = points[i - 1];
    const Vector3 b = points[i];
    const int samples = static_cast<int>(Vector3::Distance(a, b) / step) + 1;
    for (int s = 0; s <= samples; ++s) {
      const Vector3 p = Vector3::Lerp(a, b, static_cast<float>(s) / static_cast<float>(samples));
      if (!graph.IsWalkable(graph.CellOf(p))) {
        return ::testing::AssertionFailure()
               << "segment " << i << " crosses blocked ground at (" << p.x << ", " << p.z << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline float FlatDistance(Vector3 a, Vector3 b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }

class NavTest : public ::testing::Test {
 protected:
  NavTest() : scene(engine.Scenes().CreateRunningScene("Test")), nav(engine.System<NavSystem>()) {}

  PathAgent* MakeAgent(Vector3 position, const std::string& name = "Walker") {
    GameObject* object = scene.CreateObject(name);
    object->GetTransform().SetPosition(position);
    return object->AddComponent<PathAgent>();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame();
  }
  void Seconds(double seconds) { engine.Advance(seconds); }
  /// Runs frames until `done` holds or `seconds` have passed; returns whether it held.
  template <class Done>
  bool RunUntil(Done done, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      engine.Frame();
    }
    return done();
  }

  Engine engine;
  Scene& scene;
  NavSystem& nav;
};

}  // namespace tw::test
