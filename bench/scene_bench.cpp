// One frame of a busy scene: thousands of objects with a per-frame component, and tweens.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

namespace {

/// A small per-frame job, as a world panel turning to the camera would do.
class Spinner : public tw::Component {
 protected:
  void Update() override {
    angle_ += 90.0f * tw::Time::DeltaTime();
    GetTransform().SetLocalEulerAngles({0, angle_, 0});
  }

 private:
  float angle_ = 0;
};

void BuildScene(tw::Scene& scene, int objects, int tweens) {
  // A few levels of nesting, as real scenes have: groups of 50 under 100 holders.
  std::vector<tw::GameObject*> all;
  all.reserve(static_cast<std::size_t>(objects));
  tw::GameObject* root = scene.CreateObject("Island");
  tw::GameObject* group = nullptr;
  for (int i = 0; i < objects; ++i) {
    if (i % 50 == 0) group = root->CreateChild("Group" + std::to_string(i / 50));
    tw::GameObject* go = group->CreateChild("Object" + std::to_string(i));
    go->GetTransform().SetLocalPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
    go->AddComponent<Spinner>();
    all.push_back(go);
  }
  for (int i = 0; i < tweens; ++i) {
    tw::GameObject* go = all[static_cast<std::size_t>(i) % all.size()];
    const tw::Vector3 p = go->GetTransform().Position();
    tw::Tweens::Move(go, p + tw::Vector3{0, 1.5f, 0}, 0.5f + static_cast<float>(i % 7) * 0.1f)
        .SetEase(tw::Ease::InOutSine)
        .SetLoops(-1, tw::LoopType::Yoyo);
  }
}

void BM_SceneFrame(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int tweens = static_cast<int>(state.range(1));
  tw::Engine engine;
  BuildScene(engine.Scenes().CreateRunningScene("Bench"), objects, tweens);
  engine.Frame();  // starts and the first tween step
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["objects"] = objects;
  state.counters["tweens"] = tweens;
}
BENCHMARK(BM_SceneFrame)->Args({5000, 0})->Args({5000, 2000})->Unit(benchmark::kMicrosecond);

}  // namespace
