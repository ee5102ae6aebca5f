/*
 * Keeps the one running engine reachable through a file-local pointer, binds its member state to
 * the static facades for as long as it lives, and drives each frame. Frame advances the clocks,
 * then hands each phase to the active scene first and to the systems after it, in ascending
 * Order(). Services live in a list that is emptied from the newest back to the oldest.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/log/assert.h"

namespace tw {
namespace {
Engine* current = nullptr;
}

Engine::Engine(uint64_t seed) : random_(seed), utc_(std::make_unique<SystemUtcClock>()) {
  TW_ASSERT(!current, "only one Engine may exist at a time; destroy the running one first");
  current = this;
  Time::Bind(&clock_);
  Random::Bind(&random_);
  UtcClock::Install(utc_.get());
  Input::Bind(&input_);
  Screen::Bind(&screen_);
  Device::Bind(&device_);
  scenes_.AddUnloadListener([this](Scene& scene) {
    for (auto& [type, system] : systems_) system->OnSceneUnloading(scene);
  });
}

// Members are destroyed after this body, so destructors of systems and services run when current
// is already null, and Current() asserts there while TryCurrent() gives nullptr.
Engine::~Engine() {
  // Scenes go first: their components may still reach systems and the clock while shutting down.
  scenes_.UnloadAll();
  Device::Bind(nullptr);
  Screen::Bind(nullptr);
  Input::Bind(nullptr);
  UtcClock::Install(nullptr);
  Random::Bind(nullptr);
  Time::Bind(nullptr);
  current = nullptr;
}

Engine& Engine::Current() {
  TW_ASSERT(current, "no Engine is running: make one before using engine state");
  return *current;
}

Engine* Engine::TryCurrent() { return current; }

// The assignment frees the previous clock, so a reference obtained earlier from Utc() must not be
// kept across this call.
void Engine::SetUtcClock(std::unique_ptr<UtcClock> clock) {
  TW_ASSERT(clock, "SetUtcClock needs a clock");
  utc_ = std::move(clock);
  UtcClock::Install(utc_.get());
}

Engine::ServiceBase* Engine::ServiceList::Find(std::type_index type) const {
  for (const auto& [key, service] : entries_) {
    if (key == type) return service.get();
  }
  return nullptr;
}

void Engine::ServiceList::Add(std::type_index type, std::unique_ptr<ServiceBase> service) {
  entries_.emplace_back(type, std::move(service));
}

void Engine::ServiceList::Clear() {
  // Set before the first service goes, so that Service() asserts instead of adding to a list that
  // is being emptied.
  closed = true;
  while (!entries_.empty()) {
    // Taken out before it is freed, so a service that looks up another while it goes finds only
    // the older ones.
    std::unique_ptr<ServiceBase> last = std::move(entries_.back().second);
    entries_.pop_back();
    last.reset();
  }
}

void Engine::SortSystems() {
  // Stable, so systems of equal Order() keep the order in which they were made.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a.second->Order() < b.second->Order(); });
}

void Engine::Frame(float unscaledDelta) {
  TW_ASSERT(!inFrame_, "Frame called from inside a frame");
  inFrame_ = true;
  scenes_.SetInFrame(true);
  const int steps = clock_.BeginFrame(unscaledDelta);
  utc_->OnFrame(clock_.UnscaledDeltaTime());
  scenes_.BeginFrame();

  // Systems made during a phase (on first use) join from the next phase on.
  auto eachSystem = [this](void (EngineSystem::*step)()) {
    // System() may append to and re-sort systems_ while a step runs, which would break a loop over
    // it; the systems themselves stay put on the heap.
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
      // Flushed after every fixed step, so objects destroyed in step 1 of 2 are gone before step 2
      // begins.
      scene->FlushDestroyed();
    }
    scene->Update(clock_.DeltaTime(), clock_.UnscaledDeltaTime(), clock_.FrameCount());
    eachSystem(&EngineSystem::Update);
    scene->LateUpdate();
    eachSystem(&EngineSystem::LateUpdate);
    scene->FlushDestroyed();
  } else {
    // Without a scene, systems get neither FixedStep nor LateUpdate, whatever the number of steps.
    eachSystem(&EngineSystem::Update);
  }

  scenes_.SetInFrame(false);
  inFrame_ = false;
  scenes_.EndFrame();
}

void Engine::Advance(double seconds, float frame) {
  TW_ASSERT(frame > 0, "Advance needs a positive frame length");
  // Count whole frames so that repeated calls never drift by a partial frame.
  const auto frames = static_cast<int64_t>(seconds / frame + 0.5);
  for (int64_t i = 0; i < frames; ++i) Frame(frame);
}

}  // namespace tw
