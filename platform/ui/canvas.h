#pragma once
// The root of an interface tree. A screen-overlay canvas covers the screen: its size in its own
// units is the screen size divided by its CanvasScaler's scale, and its Transform is kept at the
// screen's centre with that scale, so its elements' world positions are screen pixels. A
// world-space canvas has a fixed size in canvas pixels, sits at its object's world position and
// always faces the camera; its Transform's scale is the world size of one canvas pixel.
// Canvases nested inside another canvas are drawn as part of the outer one.

#include <optional>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_geometry.h"

namespace tw {

enum class CanvasRenderMode { ScreenOverlay, WorldSpace };

class Canvas final : public Component {
 public:
  CanvasRenderMode RenderMode() const { return renderMode_; }
  /// Leaving screen overlay resets the local position and scale that the overlay drove; place a
  /// world canvas after choosing its mode.
  void SetRenderMode(CanvasRenderMode mode);
  /// Higher orders draw above lower ones and take touches first; equal orders keep the order in
  /// which the canvases were enabled.
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }
  /// The size of a world-space canvas in canvas pixels.
  Vector2 WorldSize() const { return worldSize_; }
  void SetWorldSize(Vector2 size);
  /// World units per canvas pixel of a world-space canvas (the Transform's local scale).
  float WorldScale() const;
  void SetWorldScale(float scale);

  /// Screen pixels per canvas unit of an overlay canvas (1 without a scaler; 1 for world space).
  float ScaleFactor() const;
  /// The canvas's size in its own units.
  Vector2 Size() const;
  /// The root's space to screen pixels, or nullopt for a world canvas the camera cannot see.
  std::optional<Affine2D> RootToScreen() const;
  /// Whether no canvas encloses this one.
  bool IsRoot() const;

  /// Fits the root rect (and an overlay's Transform) to the screen and scaler. Cheap when nothing
  /// changed; the root's Refresh, drawing and touch tests call it, and the interface system
  /// calls it for every overlay each frame.
  void ApplyLayout();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenOverlay;
  int sortOrder_ = 0;
  Vector2 worldSize_{100, 100};
};

}  // namespace tw
