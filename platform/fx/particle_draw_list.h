#pragma once
// What a particle system hands the renderer each frame: camera-facing quads and trail segments in
// world space, with the name of the material they are drawn with.

#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

struct Billboard {
  Vector3 position;    // world-space centre
  float size = 1;      // edge length in world units
  Color color;
  float rotation = 0;  // degrees about the view axis
};

/// One piece of a particle's trail, from an older point to a newer one.
struct TrailSegment {
  Vector3 from, to;
  float width = 0.1f;
  Color fromColor, toColor;
};

struct ParticleDrawList {
  std::string material;  // the system's material or colour name; empty: plain vertex colour
  std::vector<Billboard> billboards;
  std::vector<TrailSegment> trails;

  void Clear() {
    billboards.clear();
    trails.clear();
  }
};

}  // namespace tw
