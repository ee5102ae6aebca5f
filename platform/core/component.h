#pragma once
// Behaviour attached to a GameObject. Derived classes override only the steps they need; the
// scene calls them. A class declares its start-up priority once:
//     static constexpr int StartupPriority = -100;
// Creation steps (Awake) of a loading scene run in ascending priority, then every start step.
// A per-frame step a class does not override costs nothing after its first frame.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace tw {

class GameObject;
class Transform;
class Scene;
class Collider;
class Component;

namespace component_class {
/// Class indices are given out in order; classes beyond the capacity are looked up by dynamic_cast.
inline constexpr std::uint32_t kCapacity = 1024;
inline constexpr std::uint32_t kNone = UINT32_MAX;
std::uint32_t NewIndex();
/// The index of component class C, given the first time it is asked for.
template <class C>
std::uint32_t IndexOf() {
  static const std::uint32_t index = NewIndex();
  return index;
}
// Per wanted type T, whether component class #k is a T: 0 not asked yet, 1 yes, 2 no. A class never
// changes what it derives from, so one dynamic_cast per (T, class) pair answers for good. Atomic
// only so that engines on different threads may share the answers.
template <class T>
inline std::atomic<std::uint8_t> isA[kCapacity];
}  // namespace component_class

/// `component` as a T (a Component class or an interface one implements), or nullptr; as
/// dynamic_cast, but after the first look-up per class without one.
template <class T>
T* ComponentCast(Component* component);

class Component : public Object {
 public:
  /// Priority of classes that declare none.
  static constexpr int StartupPriority = 0;

  ~Component() override = default;

  GameObject& GetGameObject() const { return *owner_; }
  Transform& GetTransform() const;
  /// The scene of the owning object, or nullptr for a detached template.
  Scene* GetScene() const;

  bool Enabled() const { return enabled_; }
  /// Disabling calls OnDisable and stops Update; it does not stop routines (deactivation does).
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  /// The start-up priority of this component's class.
  int Priority() const { return priority_; }
  bool HasStarted() const { return started_; }

  template <class T>
  T* GetComponent() const;

  /// Runs `routine` at once up to its first wait; it then advances once per frame after Update.
  /// Returns a null handle (and logs) when the object is inactive or not in a scene.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(RoutineHandle handle);
  /// Stops every routine of this component that was started under `name`.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

 protected:
  Component() = default;
  // Copies (of templates) carry the enabled flag; identity and lifecycle state start fresh.
  Component(const Component& other)
      : Object(other), priority_(other.priority_), enabled_(other.enabled_), cloner_(other.cloner_) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  // The per-frame steps. When one of these empty defaults runs, the class has no such step of
  // its own and the scene stops calling it. They are private so that no override can call them
  // as its base step (that would make a class with a step look like one without).
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();

 public:
  // Contact hooks, called by the physics and effects systems (never by game code) on every
  // component of both objects involved. They may change the scene; destruction is deferred as
  // always, so the volumes of this step stay valid until the step's contacts are delivered.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  /// A live particle of an effect on `effect` touched a volume of this object (or, on the
  /// effect's own components, `effect` is the object that was touched).
  virtual void OnParticleCollision(GameObject& /*effect*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  template <class T>
  friend T* ComponentCast(Component* component);
  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  static constexpr std::uint8_t kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 4;
  static uint64_t NextSequence();

  GameObject* owner_ = nullptr;
  int priority_ = 0;
  uint64_t sequence_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable has run without a matching OnDisable
  bool removed_ = false;         // torn down; the scene drops it from its lists
  std::uint8_t steplessPhases_ = 0;  // the k*Phase bits whose default (empty) step has run
  Cloner cloner_ = nullptr;
  std::uint32_t classIndex_ = component_class::kNone;  // of the dynamic class, set when attached
};

template <class T>
T* ComponentCast(Component* component) {
  const std::uint32_t k = component->classIndex_;
  if (k >= component_class::kCapacity) return dynamic_cast<T*>(component);
  std::atomic<std::uint8_t>& answer = component_class::isA<T>[k];
  std::uint8_t known = answer.load(std::memory_order_relaxed);
  if (known == 0) {
    known = dynamic_cast<T*>(component) ? 1 : 2;
    answer.store(known, std::memory_order_relaxed);
  }
  if (known == 2) return nullptr;
  // Interfaces beside Component (and virtual bases) need the real cast; it is only paid on a hit.
  if constexpr (std::is_base_of_v<Component, T> && requires(Component* c) { static_cast<T*>(c); }) {
    return static_cast<T*>(component);
  } else {
    return dynamic_cast<T*>(component);
  }
}

}  // namespace tw
