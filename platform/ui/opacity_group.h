#pragma once
// Fades, disables or lets touches through a whole subtree at once: its alpha multiplies the
// vertex alpha of every descendant (nested groups multiply), `interactable` off disables every
// button below, and `blocksRaycasts` off makes every element below transparent to touches. A
// group whose combined alpha is 0 neither draws nor catches touches.

#include "platform/core/component.h"
#include "platform/tween/tween_targets.h"

namespace tw {

class OpacityGroup final : public Component, public AlphaTarget {
 public:
  float Alpha() const override { return alpha_; }
  /// Clamped to [0, 1].
  void SetAlpha(float alpha) override;
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

  /// Whether every enabled group at or above `object` lets its buttons work.
  static bool InteractableAt(const GameObject& object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace tw
