#pragma once
// Ambient occlusion baked into a mesh's vertices: a shape that stands on the ground gets darker
// towards its foot, where the ground hides part of the sky, and its down-facing faces darker still.

#include "platform/render/mesh.h"

namespace tw {

/// The occlusion at the foot of a standing shape (its lowest vertices); it rises to 1 at
/// kOcclusionReach above the foot.
inline constexpr float kFootOcclusion = 0.6f;
inline constexpr float kOcclusionReach = 1.4f;

/// Sets every vertex's occlusion from its height above the mesh's lowest point and the way it
/// faces. Flat meshes (less than a tenth of their width tall) are ground themselves: left at 1.
void BakeGroundOcclusion(MeshData& mesh);

}  // namespace tw
