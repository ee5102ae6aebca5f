#pragma once
// What a particle system hands the renderer each frame: camera-facing quads and trail segments in
// world space, with the name of the material they are drawn with. Lives with the renderer, which
// draws it; particle systems (fx) fill it.

#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

class GameObject;

struct Billboard {
  Vector3 position;  // world-space centre
  float size = 1;    // edge length in world units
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
  bool Empty() const { return billboards.empty() && trails.empty(); }
};

/// Something that shows particles: while enabled it is registered with the RenderSystem, which asks
/// it for its draw list whenever a camera that sees its object's layer is gathered.
class ParticleSource {
 public:
  /// The object whose activity and layer decide whether the particles are drawn.
  virtual const GameObject& SourceObject() const = 0;
  /// Appends the live particles, in world space, to `out`. Must not change the scene.
  virtual void AppendDrawList(ParticleDrawList& out) const = 0;

 protected:
  ParticleSource() = default;
  // A copy is a new source: it registers itself when enabled.
  ParticleSource(const ParticleSource&) {}
  ParticleSource& operator=(const ParticleSource&) { return *this; }
  ~ParticleSource() = default;
  /// Whether a render system holds this source now.
  bool ParticlesRegistered() const { return particleRegistryIndex_ >= 0; }

 private:
  friend class RenderSystem;
  int particleRegistryIndex_ = -1;  // place in the render system's list while enabled
};

}  // namespace tw
