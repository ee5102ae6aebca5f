#pragma once
// The engine context: the frame clock, the random source, the UTC clock, the scenes and the
// engine systems (tweens, physics, ...), driven one frame at a time by a backend or a test.
//
// Global state has one rule: the engine owns it. A fresh engine is a fresh world, so no test leaks
// keys, sizes, settings, texts or caches into the next, and nothing outlives the engine it served:
//   - State of the libraries below core is a member, bound to that library's static facade while
//     the engine lives: the frame clock (Time), the random source (Random), the UTC clock
//     (UtcClock), keys and pointers (Input), the screen size (Screen), the device's overrides
//     (Device).
//   - State of the libraries above core is a service: Service<S>() makes it on first use and the
//     engine destroys it, so the library's facade asks the current engine for it and core never
//     names it (TextEngine::Instance(), Localization::Instance()). Dependencies keep pointing down.
// Exactly one Engine exists at a time; making a second while one lives asserts. The facades of
// engine-owned state assert when no engine runs, so code and tests that use them make an engine
// first. UtcClock alone answers without one, with the system clock, which holds no state. The log's
// sink and level and the assert handler stay process-wide: they speak for the program, not a run.

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/scene_manager.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/log/assert.h"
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

  /// The engine that exists now; asserts when there is none.
  static Engine& Current();
  /// The engine that exists now, or nullptr.
  static Engine* TryCurrent();

  FrameClock& Clock() { return clock_; }
  RandomSource& Rng() { return random_; }
  UtcClock& Utc() { return *utc_; }
  /// Installs a clock (a SimulatedUtcClock in tests and the headless driver); must not be null.
  void SetUtcClock(std::unique_ptr<UtcClock> clock);
  SceneManager& Scenes() { return scenes_; }
  Scene* ActiveScene() const { return scenes_.ActiveScene(); }

  /// The system of type S, created on first use.
  template <class S>
  S& System();

  /// The engine-owned instance of S, made with S's default constructor on first use (S may keep
  /// it private and befriend Engine) and destroyed with the engine: after the scenes and the
  /// systems, the newest service first. Making one from a service's destructor asserts.
  template <class S>
  S& Service();
  /// The service of type S if it has been made, else nullptr.
  template <class S>
  S* FindService() const;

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

  struct ServiceBase {
    virtual ~ServiceBase() = default;
  };
  // A member of Engine, so it may reach the private constructor of a service that befriends Engine.
  template <class S>
  struct ServiceBox final : ServiceBase {
    S instance;
  };
  // Frees its services newest first, as a later service may use an earlier one while it goes.
  class ServiceList {
   public:
    ServiceList() = default;
    ServiceList(const ServiceList&) = delete;
    ServiceList& operator=(const ServiceList&) = delete;
    ~ServiceList() { Clear(); }
    ServiceBase* Find(std::type_index type) const;
    void Add(std::type_index type, std::unique_ptr<ServiceBase> service);
    void Clear();
    bool closed = false;  // set once the services have begun to be freed

   private:
    std::vector<std::pair<std::type_index, std::unique_ptr<ServiceBase>>> entries_;
  };

  FrameClock clock_;
  RandomSource random_;
  std::unique_ptr<UtcClock> utc_;
  InputState input_;
  ScreenState screen_;
  DeviceSettings device_;
  ServiceList services_;  // before the systems, so they are dropped after them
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

template <class S>
S& Engine::Service() {
  if (ServiceBase* found = services_.Find(std::type_index(typeid(S)))) {
    return static_cast<ServiceBox<S>*>(found)->instance;
  }
  TW_ASSERT(!services_.closed, "an engine service was made while the engine's services are being freed");
  auto box = std::make_unique<ServiceBox<S>>();
  S& ref = box->instance;
  services_.Add(std::type_index(typeid(S)), std::move(box));
  return ref;
}

template <class S>
S* Engine::FindService() const {
  ServiceBase* found = services_.Find(std::type_index(typeid(S)));
  return found ? &static_cast<ServiceBox<S>*>(found)->instance : nullptr;
}

}  // namespace tw
