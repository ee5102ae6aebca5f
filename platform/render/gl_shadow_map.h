#pragma once
// The sun's shadow map: one square depth texture rendered from the sun over the part of the
// ground the camera sees, sampled with a comparison sampler and a few filtered taps by the scene
// shader. FitSunShadow is the maths alone (no GL), so the fit can be checked without a context.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/matrix4.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_shader_parts.h"
#include "platform/render/scene_draw_list.h"

namespace tw {

/// The sun's view of the ground a camera sees.
struct SunShadowFit {
  Matrix4 viewProjection;  // world to the shadow map's clip space
  float texelSize = 0;     // world units one texel spans across the sun's view
  bool valid = false;      // false when the camera sees no ground (looking up at the sky)
};

/// Fits an orthographic sun view around where `camera` sees the ground (the plane y = 0) and
/// what stands on it up to `standHeight`, no farther than `maxDistance` from the camera; casters
/// up to `casterHeight` above the ground stay inside its depth range. The box's corners snap to
/// whole texels of a `resolution`-texel map, so a camera that moves does not make shadow edges
/// crawl.
SunShadowFit FitSunShadow(const CameraView& camera, Vector3 sunDirection, float maxDistance, float standHeight,
                          float casterHeight, int resolution);

/// The depth texture and the pass that fills it. Made and used on the GL thread only.
class GlShadowMap {
 public:
  static constexpr int kResolution = 1024;

  /// Makes the texture, its framebuffer and the depth program, compiled through `compile`
  /// (vertex and fragment bodies); false with a reason in `error`.
  template <class Compile>
  bool Init(const GlApi& gl, Compile&& compile, std::string& error);
  ~GlShadowMap();

  /// Renders the depth of the opaque groups of `list` that cast shadows, and of `extra` instances
  /// of the mesh in `extraVao` (clouds), from the sun described by `fit`. Leaves its own
  /// framebuffer bound: the caller binds its target again.
  void Render(const SceneDrawList& list, const SunShadowFit& fit, GLuint instanceBuffer,
              const std::vector<DrawInstance>& extra, GLuint extraVao, GLsizei extraIndexCount,
              const std::function<GLuint(const DrawGroup&, GLsizei&)>& meshVao);
  GLuint Texture() const { return texture_; }
  /// Depth draw calls of the last Render.
  int Draws() const { return draws_; }

 private:
  bool Setup(GLuint program, std::string& error);
  const GlApi* gl_ = nullptr;
  GLuint texture_ = 0, fbo_ = 0, program_ = 0, extraBuffer_ = 0;
  GLint viewProjection_ = -1;
  int draws_ = 0;
};

/// The depth pass's shader bodies (the preamble comes from the renderer, the instance matrix from
/// kGlslInstanceModel).
extern const char* const kShadowDepthVertex;
extern const char* const kShadowDepthFragment;

template <class Compile>
bool GlShadowMap::Init(const GlApi& gl, Compile&& compile, std::string& error) {
  gl_ = &gl;
  GLuint program = 0;
  const std::string vertex = std::string(kGlslInstanceModel) + kShadowDepthVertex;
  if (!compile(program, vertex.c_str(), kShadowDepthFragment, error)) return false;
  return Setup(program, error);
}

}  // namespace tw
