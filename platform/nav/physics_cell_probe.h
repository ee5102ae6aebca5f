#pragma once
// The walkable-ground probe for grid scans, backed by the physics world: a cell is walkable when a
// downward ray finds ground under it and no obstacle stands where a walker would be.

#include "platform/nav/grid_graph.h"
#include "platform/physics/layer_mask.h"

namespace tw {

struct PhysicsCellProbeSettings {
  LayerMask groundLayers = LayerMask::All();     // solid volumes a walker may stand on
  LayerMask obstacleLayers = LayerMask::None();  // solid volumes that block a cell
  float walkerRadius = 0.3f;                     // a cell is blocked when an obstacle comes this close to its centre
  float rayHeight = 20.0f;                       // the ray starts this far above the cell centre (the graph origin's y)
  float rayLength = 60.0f;                       // and looks this far down
};

/// A probe for GridGraph::Scan and ScanBox that asks the running engine's physics at call time.
/// Walkable: the downward ray meets a solid on the ground layers, and no solid on the obstacle
/// layers overlaps a walker-radius sphere resting on that hit point; height is the hit point's y.
/// Triggers are neither ground nor obstacles. Not from inside a contact handler's step.
CellProbeFunction PhysicsCellProbe(const PhysicsCellProbeSettings& settings = {});

}  // namespace tw
