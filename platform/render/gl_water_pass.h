#pragma once
// The water of the full look: the swell of the plain water with finer ripples on top, and, on
// see-through water, a colour that deepens with the depth of what lies under the surface and a
// band of foam where the surface meets anything standing in it (a coast, a post, a hull). Both
// read the depth of the scene drawn so far, copied once a frame before the first such water.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/render/gl_api.h"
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

  /// Makes the pass's program current for one water group, with the frame's uniforms. The first
  /// see-through group of frame `frame` first copies the depth of the bound framebuffer, so it
  /// must come after the opaque groups. Leaves texture unit 0 active. False when the program
  /// could not be built (logged once): the caller then draws the group its plain way.
  bool Use(const SceneDrawList& list, const CameraView& camera, bool seeThrough, int64_t frame);

 private:
  struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, time = -1, wave = -1, sunDirection = -1, sunColor = -1, skyAmbient = -1,
          groundAmbient = -1, cameraPosition = -1, fogColor = -1, fogRange = -1, seeThrough = -1, depth = -1,
          inverseViewProjection = -1;
  };
  bool Build();
  /// Copies the bound framebuffer's depth into the pass's texture; false when it cannot.
  bool CopyDepth();
  void DeleteTarget();

  const GlApi& gl_;
  Compiler compile_;
  Program program_;
  bool built_ = false, failed_ = false;
  GLuint fbo_ = 0, depthTexture_ = 0, colour_ = 0;
  int width_ = 0, height_ = 0;
  int64_t copiedFrame_ = -1;
  bool depthReady_ = false;    // this frame's copy succeeded
  bool depthRefused_ = false;  // the copy failed once; see-through water then goes without it
};

}  // namespace tw
