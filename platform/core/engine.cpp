#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

namespace tw {
namespace {
Engine* current = nullptr;
}

Engine::Engine(uint64_t seed) : random_(seed), utc_(std::make_unique<SystemUtcClock>()) {
  assert(!current && "only one Engine may exist at a time");
  current = this;
  Time::Bind(&clock_);
  Random::Bind(&random_);
  UtcClock::Install(utc_.get());
  scenes_.AddUnloadListener([this](Scene& scene) {
    for (auto& [type, system] : systems_) system->OnSceneUnloading(scene);
  });
}

Engine::~Engine() {
  // Scenes go first: their components may still reach systems and the clock while shutting down.
  scenes_.UnloadAll();
  UtcClock::Install(nullptr);
  Random::Bind(nullptr);
  Time::Bind(nullptr);
  current = nullptr;
}

Engine& Engine::Current() {
  assert(current && "no Engine is running");
  return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::SetUtcClock(std::unique_ptr<UtcClock> clock) {
  utc_ = std::move(clock);
  UtcClock::Install(utc_.get());
}

void Engine::SortSystems() {
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a.second->Order() < b.second->Order(); });
}

void Engine::Frame(float unscaledDelta) {
  assert(!inFrame_ && "Frame called from inside a frame");
  inFrame_ = true;
  scenes_.SetInFrame(true);
  const int steps = clock_.BeginFrame(unscaledDelta);
  utc_->OnFrame(clock_.UnscaledDeltaTime());
  scenes_.BeginFrame();

  // Systems made during a phase (on first use) join from the next phase on.
  auto eachSystem = [this](void (EngineSystem::*step)()) {
    std::vector<EngineSystem*> snapshot;
    snapshot.reserve(systems_.size());
    for (auto& entry : systems_) snapshot.push_back(entry.second.get());
    for (EngineSystem* system : snapshot) (system->*step)();
  };
  if (Scene* scene = scenes_.ActiveScene()) {
    scene->RunPendingStarts();
    for (int i = 0; i < steps; ++i) {
      clock_.SetInFixedStep(true);
      scene->FixedUpdate();
      eachSystem(&EngineSystem::FixedStep);
      clock_.SetInFixedStep(false);
      scene->FlushDestroyed();
    }
    scene->Update(clock_.DeltaTime(), clock_.UnscaledDeltaTime(), clock_.FrameCount());
    eachSystem(&EngineSystem::Update);
    scene->LateUpdate();
    eachSystem(&EngineSystem::LateUpdate);
    scene->FlushDestroyed();
  } else {
    eachSystem(&EngineSystem::Update);
  }

  scenes_.SetInFrame(false);
  inFrame_ = false;
  scenes_.EndFrame();
}

void Engine::Advance(double seconds, float frame) {
  assert(frame > 0);
  // Count whole frames so that repeated calls never drift by a partial frame.
  const auto frames = static_cast<int64_t>(seconds / frame + 0.5);
  for (int64_t i = 0; i < frames; ++i) Frame(frame);
}

}  // namespace tw
