#include "platform/render/mesh_occlusion.h"

#include <algorithm>

namespace tw {

void BakeGroundOcclusion(MeshData& mesh) {
  if (mesh.vertices.empty()) return;
  float minY = mesh.vertices.front().position.y, maxY = minY;
  float minX = mesh.vertices.front().position.x, maxX = minX;
  float minZ = mesh.vertices.front().position.z, maxZ = minZ;
  for (const MeshVertex& v : mesh.vertices) {
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minZ = std::min(minZ, v.position.z);
    maxZ = std::max(maxZ, v.position.z);
  }
  const float height = maxY - minY;
  if (height <= 0.1f * std::max(maxX - minX, maxZ - minZ)) return;
  // A short shape darkens over its whole height, a tall one only over its lower part: the ground
  // hides the same share of sky at the same height whatever stands there.
  const float reach = std::min(height, kOcclusionReach);
  for (MeshVertex& v : mesh.vertices) {
    const float t = std::clamp((v.position.y - minY) / reach, 0.0f, 1.0f);
    float occlusion = kFootOcclusion + (1 - kFootOcclusion) * t * (2 - t);
    // Faces turned to the ground see it, not the sky.
    if (v.normal.y < 0) occlusion *= 1 + 0.25f * v.normal.y;
    v.occlusion = occlusion;
  }
}

}  // namespace tw
