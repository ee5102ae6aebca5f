/*
 * Tallies the instances, particles and UI indices of a frame without drawing; BeginFrame zeroes
 * the totals, which then stay readable until the next BeginFrame.
 */
#include "platform/render/null_renderer.h"

namespace tw {

void NullRenderer::BeginFrame(int /*width*/, int /*height*/, Color /*clearColor*/) {
  lastInstances_ = 0;
  lastUiIndices_ = 0;
  lastParticles_ = 0;
}

void NullRenderer::DrawScene(const SceneDrawList& scene, const CameraView& /*camera*/) {
  lastInstances_ += scene.InstanceCount();
  lastParticles_ += scene.ParticleCount();
}

void NullRenderer::DrawUi(const UiDrawList& ui) { lastUiIndices_ += ui.indices.size(); }

}  // namespace tw
