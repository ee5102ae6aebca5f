#include "platform/render/null_renderer.h"

namespace tw {

void NullRenderer::BeginFrame(int /*width*/, int /*height*/, Color /*clearColor*/) {
  lastInstances_ = 0;
  lastUiIndices_ = 0;
}

void NullRenderer::DrawScene(const SceneDrawList& scene, const CameraView& /*camera*/) {
  lastInstances_ += scene.InstanceCount();
}

void NullRenderer::DrawUi(const UiDrawList& ui) { lastUiIndices_ += ui.indices.size(); }

}  // namespace tw
