#pragma once
// The water of the full look: the swell of the plain water with finer ripples on top, and, on
// see-through water, a colour that follows the depth of what lies under the surface and foam
// around whatever stands out of it (a coast, a post, a hull). Both read the heights of the
// opaque scene, drawn small from the frame's own view before the scene itself.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/math/matrix4.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_scene_uniforms.h"
#include "platform/render/scene_draw_list.h"

namespace tw {

class GlWaterPass {
 public:
  /// Builds a program from a vertex and a fragment source in the renderer's dialect.
  using Compiler = std::function<bool(GLuint& program, const char* vertex, const char* fragment, std::string& error)>;

  GlWaterPass(const GlApi& gl, Compiler compile);
  ~GlWaterPass();
  GlWaterPass(const GlWaterPass&) = delete;
  GlWaterPass& operator=(const GlWaterPass&) = delete;

  /// Whether water at `quality` is this pass's to draw; at Low the renderer keeps its plain water.
  static bool Draws(RenderQuality quality) { return quality == RenderQuality::High; }

  /// Draws a group's instances with the program bound (the renderer's, with its instances bound).
  using DrawFn = std::function<void(const DrawGroup&)>;

  /// Before the scene of frame `frame` is drawn into the bound framebuffer: when the list holds
  /// see-through water and no recent frame left heights seen from near this eye, draws the
  /// heights of its opaque groups through `draw` now, then binds the framebuffer and viewport
  /// back. Returns whether it drew (and so changed the bound program).
  bool Prepare(const SceneDrawList& list, const CameraView& camera, int64_t frame, const DrawFn& draw);
  /// After the scene's groups: draws the heights for the next frames, so that the frames of a
  /// running window switch framebuffers only where the scene ends anyway; at most every other
  /// frame (not when this frame or the last one drew them). Returns whether it drew.
  bool Finish(const SceneDrawList& list, const CameraView& camera, int64_t frame, const DrawFn& draw);
  /// Makes the pass's program current for one water group, with the frame's uniforms;
  /// see-through water reads the heights Prepare let stand or drew. Leaves texture unit 0
  /// active. False when the program could not be built (logged once): the caller then draws
  /// the group its plain way. `haze` is the sky's colour nearest the horizon, which the far water
  /// fades through on its way into the clear colour, as the rest of the scene does.
  bool Use(const SceneDrawList& list, const CameraView& camera, Color haze, bool seeThrough, int64_t frame);

 private:
  struct WaterProgram {
    GLuint id = 0;
    GlSceneUniforms lit;
    GLint heights = -1, heightsView = -1;
  };
  bool Build();
  /// Heights drawn this frame or a few before serve: frames without a scene (a clear, a
  /// loading screen) come between, and only moving things lag by them.
  bool Fresh(int64_t frame) const { return heightsDrawn_ && heightsFrame_ >= frame - 3 && heightsFrame_ <= frame; }
  /// Fresh, and drawn from near `camera`'s eye: another camera (or a jump) sees other ground.
  bool FreshFor(int64_t frame, const CameraView& camera) const {
    return Fresh(frame) && Vector3::Distance(camera.position, heightsEye_) < 2.0f;
  }
  bool DrawHeights(const SceneDrawList& list, const CameraView& camera, int64_t frame, const DrawFn& draw);
  void FindUniforms(WaterProgram& program) const;
  bool EnsureTarget(int width, int height);
  void DeleteTarget();

  const GlApi& gl_;
  Compiler compile_;
  WaterProgram pond_, sea_;  // without and with the shore
  GLuint heights_ = 0;
  GLint heightsViewProjection_ = -1, heightsWaterLevel_ = -1;
  bool built_ = false, failed_ = false;
  bool refused_ = false;  // the heights' framebuffer was refused once; the water goes without them
  GLuint fbo_ = 0, heightTexture_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  Matrix4 heightsView_;        // the view-projection the heights were drawn with
  Vector3 heightsEye_;         // and the eye they were drawn from
  int64_t heightsFrame_ = 0;   // the frame whose scene drew them
  bool heightsDrawn_ = false;  // and whether any has yet
};

}  // namespace tw
