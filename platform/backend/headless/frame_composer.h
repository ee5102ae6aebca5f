#pragma once
// Puts one frame together the same way in every backend: the main camera's clear colour, what it
// sees (gathered by the render system), the enabled CameraEffects on its object in their order,
// then the interface on top.

#include "platform/render/renderer.h"

namespace tw {

class FrameComposer {
 public:
  /// Draws the frame at `width` x `height` through `renderer` (BeginFrame to EndFrame): the scene,
  /// the main camera's effects, then the interface system's draw list, then `overlay` (either may
  /// be null). Without a camera only the interface is drawn, over the default sky colour. Call
  /// between engine frames.
  void Render(Renderer& renderer, int width, int height, const UiDrawList* overlay = nullptr);
  /// The main camera's view, or the default one (sky colour, no scene) without a main camera.
  static CameraView MainView();
  /// Into a frame already begun: what the main camera sees, gathered with `view`, then the
  /// camera's enabled effects; nothing without a main camera or a running engine.
  void DrawWorld(Renderer& renderer, const CameraView& view);
  /// What the last Render or DrawWorld drew of the scene.
  const SceneDrawList& LastScene() const { return scene_; }

 private:
  SceneDrawList scene_;  // kept, so its buffers are reused frame after frame
};

}  // namespace tw
