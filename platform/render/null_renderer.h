#pragma once
// The renderer of headless runs without GL.

#include "platform/render/renderer.h"

namespace tw {

/// Draws nothing, but counts what it was given, so headless runs and tests can see the frame.
class NullRenderer final : public Renderer {
 public:
  std::string_view Name() const override { return "null"; }
  void BeginFrame(int width, int height, Color clearColor) override;
  void DrawScene(const SceneDrawList& scene, const CameraView& camera) override;
  void DrawUi(const UiDrawList& ui) override;
  void EndFrame() override { ++frames_; }
  [[nodiscard]] bool ReadPixels(Image& /*out*/) override { return false; }

  int Frames() const { return frames_; }
  std::size_t LastInstanceCount() const { return lastInstances_; }
  std::size_t LastUiIndexCount() const { return lastUiIndices_; }
  /// Billboards and trail segments handed over in the last frame.
  std::size_t LastParticleCount() const { return lastParticles_; }

 private:
  int frames_ = 0;
  std::size_t lastInstances_ = 0;
  std::size_t lastUiIndices_ = 0;
  std::size_t lastParticles_ = 0;
};

}  // namespace tw
