// The tween system alone: one frame's advance of many running tweens, without the scene's own
// update. Objects sit at the root so a move costs what a typical flying token costs.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"

namespace tw {
namespace {

struct TweenWorld {
  explicit TweenWorld(int count) : scene(engine.Scenes().CreateRunningScene("Bench")) {
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      GameObject* object = scene.CreateObject("Token");
      object->GetTransform().SetPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
      objects.push_back(object);
    }
    // One frame so that the tweens made below count as made before the measured frames.
    engine.Frame();
  }
  Engine engine;
  Scene& scene;
  std::vector<GameObject*> objects;
};

// Yoyo forever, so every measured frame has the same number of live, moving tweens. The easing
// is the argument: the default (out-quad) or in-out-sine, whose cosine is most of a tween's cost.
void BM_TweenSystemAdvancesRunningMoves(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto ease = static_cast<Ease>(state.range(1));
  TweenWorld world(count);
  for (GameObject* object : world.objects) {
    Tweens::Move(object, object->GetTransform().Position() + Vector3{0, 4, 2}, 1.0f)
        .SetEase(ease)
        .SetLoops(-1, LoopType::Yoyo);
  }
  world.engine.Frame();
  TweenSystem& system = world.engine.System<TweenSystem>();
  for (auto _ : state) {
    system.Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenSystemAdvancesRunningMoves)
    ->ArgNames({"tweens", "ease"})
    ->Args({2000, static_cast<int>(Ease::OutQuad)})
    ->Args({2000, static_cast<int>(Ease::InOutSine)})
    ->Unit(benchmark::kMicrosecond);

void BM_TweenSystemAdvancesCurvedPaths(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenWorld world(count);
  for (GameObject* object : world.objects) {
    const Vector3 p = object->GetTransform().Position();
    Tweens::Path(object, {p + Vector3{2, 1, 0}, p + Vector3{4, 0, 2}, p + Vector3{2, 2, 4}}, 2.0f, PathType::CatmullRom)
        .SetOrientToPath()
        .SetLoops(-1, LoopType::Yoyo);
  }
  world.engine.Frame();
  TweenSystem& system = world.engine.System<TweenSystem>();
  for (auto _ : state) {
    system.Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenSystemAdvancesCurvedPaths)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Making and freeing: a burst of short-lived coin tweens, as a land payment produces.
void BM_TweenCreateAndKill(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TweenWorld world(count);
  for (auto _ : state) {
    for (GameObject* object : world.objects) Tweens::Move(object, {0, 5, 0}, 0.35f).SetEase(Ease::OutQuad);
    Tweens::KillAll();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenCreateAndKill)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw
