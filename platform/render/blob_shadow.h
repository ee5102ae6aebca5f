#pragma once
// A soft dark disc on the ground under its object: the contact shadow that keeps characters,
// boats and drones from floating, drawn at every look quality (the sun's shadow map is not).
// Add it to the object whose origin stands on the ground (a figure's feet, a boat's waterline);
// for something that flies, give the ground's height and the disc stays there, fading and
// widening as the object rises.

#include <optional>

#include "platform/core/component.h"
#include "platform/render/scene_draw_list.h"

namespace tw {

class BlobShadow : public Component {
 public:
  BlobShadow() = default;
  BlobShadow(const BlobShadow& other);

  /// The disc's radius in world units at the object's own height (scaled with the object's x/z).
  float Radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }
  /// How dark the disc's centre is, 0 (nothing) to 1 (black).
  float Strength() const { return strength_; }
  void SetStrength(float strength) { strength_ = strength; }
  /// The world height the disc lies at; unset: the object's own height.
  std::optional<float> GroundHeight() const { return groundHeight_; }
  void SetGroundHeight(std::optional<float> height) { groundHeight_ = height; }

  /// The disc as drawn now: at the object's world x/z; above its ground it widens and fades,
  /// twice as wide and gone at kFadeHeight.
  GroundBlob Blob() const;
  static constexpr float kFadeHeight = 8;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderSystem;
  float radius_ = 0.5f;
  float strength_ = 0.45f;
  std::optional<float> groundHeight_;
  int registryIndex_ = -1;  // place in the render system's list while enabled
};

}  // namespace tw
