#pragma once
// The base of scene objects and components, and Ref<T>: a non-owning reference that can tell
// whether its object has been destroyed (for pool entries, tweens and anything else that may
// outlive what it points at).

#include <memory>

#include "platform/log/assert.h"

namespace tw {

class Object {
 public:
  virtual ~Object() = default;
  Object& operator=(const Object&) = delete;

  /// Set once Destroy has been asked for; the object is still usable until the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

  /// A token that expires when this object is freed (made on first use).
  std::weak_ptr<const void> LifeToken() const {
    if (!life_) life_ = std::make_shared<char>(0);
    return life_;
  }

 protected:
  Object() = default;
  // A copy is a new object: it shares neither identity nor destruction state with the original.
  Object(const Object&) {}

 private:
  friend class Scene;
  friend class GameObject;
  mutable std::shared_ptr<const void> life_;
  bool destroyPending_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) token_ = object->LifeToken();
  }

  /// The object, or nullptr when it was never set or has been freed.
  T* Get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const {
    T* p = Get();
    TW_ASSERT(p, "dereferencing a destroyed or empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// True when the reference was set and its object has since been freed.
  bool IsDestroyed() const { return ptr_ != nullptr && token_.expired(); }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace tw
