// One frame of a busy scene: thousands of objects with a per-frame component, and tweens; a scene
// where most components have no per-frame step; component look-ups through base classes; and
// world positions read down a deep chain.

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

/// Components with no per-frame step, as most of a real scene's are (images, texts, colliders).
class Passive : public tw::Component {};
class PassiveLeaf final : public Passive {};
class Other final : public tw::Component {};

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

namespace {

// 5,000 objects of four components each, one in ten of which turns every frame.
void BM_SceneFrameMostlyStepless(benchmark::State& state) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  tw::GameObject* root = scene.CreateObject("Island");
  tw::GameObject* group = nullptr;
  for (int i = 0; i < 5000; ++i) {
    if (i % 50 == 0) group = root->CreateChild("Group" + std::to_string(i / 50));
    tw::GameObject* go = group->CreateChild("Object" + std::to_string(i));
    go->AddComponent<Passive>();
    go->AddComponent<Other>();
    go->AddComponent<PassiveLeaf>();
    if (i % 10 == 0) go->AddComponent<Spinner>();
  }
  engine.Frame();
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_SceneFrameMostlyStepless)->Unit(benchmark::kMicrosecond);

// The shapes of the interface's look-ups: a base class on an object whose match comes last, and
// a search up six parents.
void BM_GetComponentThroughBase(benchmark::State& state) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  tw::GameObject* go = scene.CreateObject("Go");
  go->AddComponent<Other>();
  go->AddComponent<Spinner>();
  go->AddComponent<Other>();
  go->AddComponent<PassiveLeaf>();
  tw::GameObject* deep = go;
  for (int i = 0; i < 6; ++i) {
    deep = deep->CreateChild("Child");
    deep->AddComponent<Other>();
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(go->GetComponent<Passive>());
    benchmark::DoNotOptimize(go->GetComponent<Spinner>());
    benchmark::DoNotOptimize(deep->GetComponentInParent<PassiveLeaf>());
  }
}
BENCHMARK(BM_GetComponentThroughBase);

// The world position of the end of an 8-deep chain: unchanged (read again), and with the root
// moved before each read.
void BM_WorldPositionDeepChain(benchmark::State& state) {
  const bool moveRoot = state.range(0) != 0;
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Bench");
  tw::GameObject* root = scene.CreateObject("Root");
  tw::GameObject* leaf = root;
  for (int i = 0; i < 8; ++i) {
    leaf = leaf->CreateChild("Link");
    leaf->GetTransform().SetLocalPosition({1, 0.5f, 0});
    leaf->GetTransform().SetLocalEulerAngles({0, 10, 5});
  }
  float x = 0;
  for (auto _ : state) {
    if (moveRoot) root->GetTransform().SetLocalPosition({x += 0.001f, 0, 0});
    benchmark::DoNotOptimize(leaf->GetTransform().Position());
    benchmark::DoNotOptimize(leaf->GetTransform().Rotation());
    benchmark::DoNotOptimize(leaf->GetTransform().LossyScale());
  }
}
BENCHMARK(BM_WorldPositionDeepChain)->Arg(0)->Arg(1);

}  // namespace
