/*
 * Holds a shape description or a mesh id, putting off a shape's mesh until ResolveMesh asks for
 * it, and joins or leaves the render system as it is enabled or disabled.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_system.h"

namespace tw {

// A copy is a new renderer: it registers itself when its own object is enabled.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      shape_(other.shape_),
      mesh_(other.mesh_),
      fromShape_(other.fromShape_),
      color_(other.color_),
      transparent_(other.transparent_) {}

void MeshRenderer::SetShape(const MeshShape& shape) {
  // After SetMesh, fromShape_ is false, so even an equal shape is resolved anew.
  if (fromShape_ && shape == shape_ && mesh_ != 0) return;
  shape_ = shape;
  fromShape_ = true;
  mesh_ = 0;
}

void MeshRenderer::SetMesh(MeshId mesh) {
  fromShape_ = false;
  mesh_ = mesh;
}

MeshId MeshRenderer::ResolveMesh() {
  // An id of 0 given to SetMesh stays 0, as fromShape_ is then false.
  if (mesh_ == 0 && fromShape_) mesh_ = RenderSystem::Current().ShapeMesh(shape_);
  return mesh_;
}

void MeshRenderer::OnEnable() { RenderSystem::Current().Add(*this); }

void MeshRenderer::OnDisable() {
  // OnDestroy also comes here, perhaps with no engine left or while unregistered (index -1);
  // either way nothing is removed.
  if (Engine* engine = Engine::TryCurrent(); engine && registryIndex_ >= 0)
    engine->System<RenderSystem>().Remove(*this);
}

void MeshRenderer::OnDestroy() { OnDisable(); }

}  // namespace tw
