// Path finding on an island-sized grid: one corner-to-corner search, one frame of fifty walkers, and
// the full and boxed scans a ground reveal costs; then the shipped island's walkable map scanned
// through its physics world, without (0) and with (1) the broad phase.

#include <benchmark/benchmark.h>

#include "bench/game_island.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/path_agent.h"
#include "platform/nav/path_search.h"
#include "platform/random/random.h"

namespace {

constexpr int kSize = 200;
constexpr float kCell = 0.5f;

// 200 × 200 cells of 0.5 m with a few hundred buildings, rocks and trees (1 to 6 cells a side)
// scattered over it; the two far corners stay clear.
tw::GridGraph ScatteredIsland() {
  tw::RandomSource rng(2024);
  std::vector<uint8_t> blocked(static_cast<std::size_t>(kSize * kSize), 0);
  for (int i = 0; i < 700; ++i) {
    const int w = rng.Range(1, 7);
    const int d = rng.Range(1, 7);
    const int x0 = rng.Range(0, kSize - w);
    const int z0 = rng.Range(0, kSize - d);
    for (int z = z0; z < z0 + d; ++z) {
      for (int x = x0; x < x0 + w; ++x) blocked[static_cast<std::size_t>(z * kSize + x)] = 1;
    }
  }
  for (int z = 0; z < 4; ++z) {
    for (int x = 0; x < 4; ++x) {
      blocked[static_cast<std::size_t>(z * kSize + x)] = 0;
      blocked[static_cast<std::size_t>((kSize - 1 - z) * kSize + kSize - 1 - x)] = 0;
    }
  }
  tw::GridGraph graph({0, 0, 0}, kCell, kSize, kSize);
  graph.Scan([&](tw::Vector3 p) {
    const int x = static_cast<int>(p.x / kCell);
    const int z = static_cast<int>(p.z / kCell);
    return tw::CellProbe{blocked[static_cast<std::size_t>(z * kSize + x)] == 0, 0};
  });
  return graph;
}

void BM_PathSearchCornerToCorner(benchmark::State& state) {
  const tw::GridGraph graph = ScatteredIsland();
  tw::PathSearch search;
  tw::PathResult result;
  const tw::Vector3 from{0.25f, 0, 0.25f};
  const tw::Vector3 to{kSize * kCell - 0.25f, 0, kSize * kCell - 0.25f};
  for (auto _ : state) {
    search.Find(graph, from, to, result);
    benchmark::DoNotOptimize(result.points.data());
  }
  if (result.status != tw::PathStatus::Complete) state.SkipWithError("no route across the island");
  state.counters["expanded"] = result.expanded;
  state.counters["waypoints"] = static_cast<double>(result.points.size());
  state.counters["metres"] = result.Length();
}
BENCHMARK(BM_PathSearchCornerToCorner)->Unit(benchmark::kMicrosecond);

// Fifty walkers crossing the island; whoever arrives is sent somewhere new, so the frame includes
// the searches a busy island really asks for.
void BM_FrameOfFiftyWalkingAgents(benchmark::State& state) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  tw::NavSystem& nav = engine.System<tw::NavSystem>();
  nav.SetGraph(ScatteredIsland());
  tw::RandomSource rng(7);
  const auto somewhere = [&] {
    return tw::Vector3{rng.Range(1.0f, kSize * kCell - 1), 0, rng.Range(1.0f, kSize * kCell - 1)};
  };
  std::vector<tw::PathAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    tw::GameObject* walker = scene.CreateObject("Walker" + std::to_string(i));
    walker->GetTransform().SetPosition(somewhere());
    auto* agent = walker->AddComponent<tw::PathAgent>();
    agent->SetDestination(somewhere());
    agent->SearchPath();
    agents.push_back(agent);
  }
  engine.Advance(0.5);  // everyone has a path and is walking
  int64_t searches = 0;
  for (auto _ : state) {
    engine.Frame();
    searches += nav.SearchesLastFrame();
    for (tw::PathAgent* agent : agents) {
      if (!agent->PathPending() && (agent->ReachedEndOfPath() || !agent->HasPath())) {
        agent->SetDestination(somewhere());
        agent->SearchPath();
      }
    }
  }
  state.counters["searches/frame"] =
      benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameOfFiftyWalkingAgents)->Unit(benchmark::kMicrosecond);

void BM_FullScan(benchmark::State& state) {
  tw::GridGraph graph({0, 0, 0}, kCell, kSize, kSize);
  int flip = 0;
  for (auto _ : state) {
    ++flip;
    graph.Scan([flip](tw::Vector3 p) { return tw::CellProbe{((static_cast<int>(p.x) + flip) & 3) != 0, 0}; });
  }
  state.counters["cells"] = graph.CellCount();
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMicrosecond);

// A 12 m × 12 m ground bought and re-scanned.
void BM_ScanBoxOfOneGround(benchmark::State& state) {
  tw::GridGraph graph = ScatteredIsland();
  int flip = 0;
  for (auto _ : state) {
    ++flip;
    graph.ScanBox(tw::NavBounds::FromCenterSize({50, 0, 50}, {12, 10, 12}), [flip](tw::Vector3) {
      return tw::CellProbe{(flip & 1) != 0, 0};
    });
  }
}
BENCHMARK(BM_ScanBoxOfOneGround)->Unit(benchmark::kMicrosecond);

// The start-up scan of the real island: every cell of its walkable map probed against its volumes.
void BM_RealIslandWalkableScan(benchmark::State& state) {
  tidewater::bench::GameIsland game(state.range(0) != 0);
  if (!game.Ready()) return state.SkipWithError("the island did not start");
  for (auto _ : state) tidewater::IslandNav::Instance()->Scan();
  const tw::GridGraph* graph = tw::NavSystem::Find()->Graph(0);
  state.counters["cells"] = graph ? graph->CellCount() : 0;
  state.counters["walkable"] = graph ? graph->WalkableCount() : 0;
}
BENCHMARK(BM_RealIslandWalkableScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
