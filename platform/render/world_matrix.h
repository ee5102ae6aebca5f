#pragma once
// The local-to-world matrix of a transform, composed down its parent chain, so it stays exact
// even under rotated, non-uniformly scaled parents (where position, rotation and lossy scale
// alone cannot describe the pose). What renderers put in their instance data.

#include "platform/core/transform.h"
#include "platform/math/matrix4.h"

namespace tw {

inline Matrix4 LocalToWorldMatrix(const Transform& t) {
  const Matrix4 local = Matrix4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  const Transform* parent = t.Parent();
  return parent ? LocalToWorldMatrix(*parent) * local : local;
}

}  // namespace tw
