#pragma once
// The engine context: the frame clock, the random source, the UTC clock, the scenes and the
// engine systems (tweens, physics, ...), driven one frame at a time by a backend or a test.
// Exactly one Engine exists at a time; it binds the static Time and Random facades.

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/scene_manager.h"
#include "platform/random/random.h"
#include "platform/time/frame_clock.h"
#include "platform/time/utc_clock.h"

namespace tw {

/// A frame-driven service owned by the engine. Systems run after the scene's own step of the same
/// phase, in ascending Order().
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int Order() const { return 0; }
  virtual void FixedStep() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  /// The active scene is about to be dropped.
  virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

class Engine {
 public:
  static constexpr float kDefaultFrame = 1.0f / 60.0f;

  explicit Engine(uint64_t seed = 0x5EED);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  FrameClock& Clock() { return clock_; }
  RandomSource& Rng() { return random_; }
  UtcClock& Utc() { return *utc_; }
  /// Installs a clock (a SimulatedUtcClock in tests and the headless driver).
  void SetUtcClock(std::unique_ptr<UtcClock> clock);
  SceneManager& Scenes() { return scenes_; }
  Scene* ActiveScene() const { return scenes_.ActiveScene(); }

  /// The system of type S, created on first use.
  template <class S>
  S& System();

  /// One frame of `unscaledDelta` real seconds: pending starts, fixed steps, Update, routines,
  /// systems, LateUpdate, deferred destruction, then any scene switch.
  void Frame(float unscaledDelta = kDefaultFrame);
  /// Runs round(seconds / frame) whole frames of `frame` seconds (0.125 s at 1/60 is 8 frames),
  /// so repeated calls never drift by a partial frame.
  void Advance(double seconds, float frame = kDefaultFrame);
  bool InFrame() const { return inFrame_; }

  /// Raised with false when the game loses the player's attention (window focus lost, app sent to
  /// the background, paused) and true when it has it back. Pending saves are written on false.
  CallbackList<bool>& FocusChanged() { return focusChanged_; }

 private:
  void SortSystems();

  FrameClock clock_;
  RandomSource random_;
  std::unique_ptr<UtcClock> utc_;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  CallbackList<bool> focusChanged_;
  SceneManager scenes_;  // after the systems, so scenes are dropped before them
  bool inFrame_ = false;
};

template <class S>
S& Engine::System() {
  for (auto& [type, system] : systems_) {
    if (type == std::type_index(typeid(S))) return static_cast<S&>(*system);
  }
  auto created = std::make_unique<S>();
  S& ref = *created;
  systems_.emplace_back(std::type_index(typeid(S)), std::move(created));
  SortSystems();
  return ref;
}

}  // namespace tw
