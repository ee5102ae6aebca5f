#pragma once
// The sky over the island: a gradient behind everything (the sea's far side melts into its top
// colour, the horizon) and a few slow clouds high above the camera, seen from the top-down view
// only by the shadows they drift over the land and the sea. SkyClouds is the drift alone (no GL).

#include <string>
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
  template <class Compile>
  bool Init(const GlApi& gl, Compile&& compile, std::string& error);
  ~GlSky();

  /// Fills the frame behind the scene with the gradient from `horizon` at the top to `below` at
  /// the bottom; draws no depth. Call before the scene's meshes.
  void DrawBackdrop(Color horizon, Color below);
  /// The cloud puffs' mesh: a low unit globe with the scene meshes' attribute layout.
  GLuint CloudVao() const { return cloudVao_; }
  GLsizei CloudIndexCount() const { return cloudIndexCount_; }

 private:
  bool Setup(GLuint program);
  const GlApi* gl_ = nullptr;
  GLuint program_ = 0, emptyVao_ = 0, cloudVao_ = 0, cloudVertices_ = 0, cloudIndices_ = 0;
  GLint top_ = -1, bottom_ = -1;
  GLsizei cloudIndexCount_ = 0;
};

extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

template <class Compile>
bool GlSky::Init(const GlApi& gl, Compile&& compile, std::string& error) {
  gl_ = &gl;
  GLuint program = 0;
  if (!compile(program, kSkyVertex, kSkyFragment, error)) return false;
  return Setup(program);
}

}  // namespace tw
