#pragma once
// The clouds over the island: a few slow ones high above the camera, seen from the top-down view
// only by the shadows they drift over the land (they are drawn into the sun's shadow map alone).
// SkyClouds is the drift alone (no GL). The sky's own gradient is the scene shader's haze, where
// the view runs flattest towards the horizon.

#include <vector>

#include "platform/render/gl_api.h"
#include "platform/render/scene_draw_list.h"

namespace tw {

/// One cloud: a cluster of flattened puffs, as the world matrices that scale a unit globe.
struct SkyClouds {
  /// Clouds float this high above the ground, above the camera.
  static constexpr float kHeight = 28;
  /// They drift this fast (world units a second) along kWind, wrapping in a square of kTile.
  static constexpr float kSpeed = 0.8f;
  static constexpr float kTile = 90;
  static constexpr int kClouds = 5;

  /// The puffs of every cloud at `time` seconds, in the kTile square centred on `centre`'s x/z.
  static std::vector<DrawInstance> Puffs(float time, Vector3 centre);
};

class GlSky {
 public:
  /// Uploads the puffs' mesh; call with a current context.
  explicit GlSky(const GlApi& gl);
  ~GlSky();
  GlSky(const GlSky&) = delete;
  GlSky& operator=(const GlSky&) = delete;

  /// The cloud puffs' mesh: a low unit globe with the scene meshes' attribute layout.
  GLuint CloudVao() const { return cloudVao_; }
  GLsizei CloudIndexCount() const { return cloudIndexCount_; }

 private:
  const GlApi& gl_;
  GLuint cloudVao_ = 0, cloudVertices_ = 0, cloudIndices_ = 0;
  GLsizei cloudIndexCount_ = 0;
};

}  // namespace tw
