#pragma once
// The base of every manager component: one reachable instance per manager class.
//
//     class BagManager : public Singleton<BagManager> { ... };
//     if (BagManager* bag = BagManager::Instance()) bag->AddGoldCoinNum(5, true);
//
// The newest component wins: when one is created while another is registered, the older
// component alone is destroyed (its object stays). Registration is made in the creation step and
// cleared in the destruction step, both final here so that no manager can forget them; a manager
// puts its own set-up and tear-down in OnAwake() and OnDestroying() instead.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace tidewater {

template <class T>
class Singleton : public tw::Component {
 public:
  /// The registered instance, or nullptr before the first creation step and after it is gone.
  /// Never creates one.
  static T* Instance() { return instance.Get(); }
  /// Whether an instance is registered.
  static bool IsInitialized() { return Instance() != nullptr; }

 protected:
  Singleton() = default;
  Singleton(const Singleton& other) = default;

  /// The manager's own creation step; runs right after this component became the instance.
  virtual void OnAwake() {}
  /// The manager's own destruction step; runs while Instance() still answers this component
  /// (unless a newer one has replaced it).
  virtual void OnDestroying() {}

  void Awake() final {
    T* self = static_cast<T*>(this);
    T* older = instance.Get();
    if (older && older != self) tw::Scene::Destroy(older);
    instance = self;
    OnAwake();
  }

  void OnDestroy() final {
    OnDestroying();
    if (instance.Get() == static_cast<T*>(this)) instance.Reset();
  }

 private:
  // A Ref, so that an instance freed without its destruction step reads as absent, not dangling.
  static inline tw::Ref<T> instance;
};

}  // namespace tidewater
