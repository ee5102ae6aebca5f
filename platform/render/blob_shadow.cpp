/*
 * Works out a ground disc from the object's world matrix and the optional ground height, and keeps
 * the component listed with the render system between enabling and disabling.
 */
#include "platform/render/blob_shadow.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/render/render_system.h"
#include "platform/render/world_matrix.h"

namespace tw {

// A copy is a new shadow: it registers itself when its own object is enabled.
BlobShadow::BlobShadow(const BlobShadow& other)
    : Component(other), radius_(other.radius_), strength_(other.strength_), groundHeight_(other.groundHeight_) {}

GroundBlob BlobShadow::Blob() const {
  const Matrix4 model = LocalToWorldMatrix(GetTransform());
  const Vector3 at = model.MultiplyPoint3x4(Vector3::Zero());
  const float scale = std::max(model.Column3(0).Magnitude(), model.Column3(2).Magnitude());
  const float ground = groundHeight_.value_or(at.y);
  // An object below its ground counts as standing on it. With the ground 4 units down, the fade is
  // 0.5 and the radius grows 1.5 times.
  const float above = std::max(0.0f, at.y - ground);
  const float fade = std::clamp(1 - above / kFadeHeight, 0.0f, 1.0f);
  return {{at.x, ground, at.z}, radius_ * scale * (1 + above / kFadeHeight), strength_ * fade};
}

void BlobShadow::OnEnable() { RenderSystem::Current().AddBlob(*this); }

void BlobShadow::OnDisable() {
  // OnDestroy comes through here too, perhaps with no engine or no place in the list.
  if (Engine* engine = Engine::TryCurrent(); engine && registryIndex_ >= 0)
    engine->System<RenderSystem>().RemoveBlob(*this);
}

void BlobShadow::OnDestroy() { OnDisable(); }

}  // namespace tw
