// One frame of a yard of animals on open land: chicks, cows and townsfolk wandering, each with its
// animator posing its model, with or without the animators (what the looks cost on top of the
// wandering).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/anim/animator.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/recording_audio_device.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_system.h"
#include "world/animal.h"
#include "world/model_kit.h"

namespace {

tw::GridGraph OpenLand(int side) {
  tw::GridGraph graph({0, 0, 0}, 1, side, side);
  graph.Scan([](tw::Vector3) { return tw::CellProbe{true, 0}; });
  return graph;
}

void BM_AnimalYardFrame(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  const bool animated = state.range(1) != 0;
  static const tw::AssetSource assets(TIDEWATER_TEST_ASSETS);
  static const tidewater::ModelKit kit = tidewater::ModelKit::Load(assets);
  tw::Engine engine;
  engine.System<tw::AudioMixer>().SetDevice(std::make_unique<tw::RecordingAudioDevice>());
  engine.System<tw::NavSystem>().SetGraph(OpenLand(64));
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  for (int i = 0; i < animals; ++i) {
    tidewater::AnimalBuild build;
    build.kind = static_cast<tidewater::AnimalKind>(i % 3);
    build.at = {4.0f + static_cast<float>(i % 8) * 7, 0, 4.0f + static_cast<float>(i / 8) * 7};
    build.seed = static_cast<unsigned>(i + 1);
    build.look = i;
    tidewater::Animal* animal = tidewater::BuildAnimal(scene, nullptr, "Animal_" + std::to_string(i), kit, build);
    if (!animated) {
      if (auto* animator = animal->GetGameObject().GetComponentInChildren<tw::Animator>(true)) {
        animator->SetEnabled(false);
      }
    }
  }
  engine.Advance(3.0);  // out, and the first walks under way
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["animals"] = animals;
}
BENCHMARK(BM_AnimalYardFrame)->Args({24, 0})->Args({24, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
