#include "platform/nav/physics_cell_probe.h"

#include <algorithm>

#include "platform/physics/physics.h"

namespace tw {
namespace {
// The walker's sphere floats this far above the ground, so the ground's own top face never
// counts as an obstacle when the ground and obstacle layers share a layer.
constexpr float kGroundSkin = 0.05f;
}  // namespace

CellProbeFunction PhysicsCellProbe(const PhysicsCellProbeSettings& settings) {
  return [settings](Vector3 centre) {
    const Vector3 from{centre.x, centre.y + settings.rayHeight, centre.z};
    RaycastHit ground;
    if (!Physics::Raycast(from, Vector3::Down(), settings.rayLength, settings.groundLayers, ground,
                          QueryTriggers::Ignore)) {
      return CellProbe{false, centre.y};
    }
    CellProbe found{true, ground.point.y};
    if (settings.obstacleLayers != LayerMask::None()) {
      const float radius = std::max(settings.walkerRadius, 0.0f);
      const Vector3 body{centre.x, ground.point.y + radius + kGroundSkin, centre.z};
      found.walkable = Physics::OverlapSphere(body, radius, settings.obstacleLayers, QueryTriggers::Ignore).empty();
    }
    return found;
  };
}

}  // namespace tw
