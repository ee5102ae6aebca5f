#pragma once
// The uniforms every lit scene program reads, the solid surfaces' and the water's alike: the
// view, the time and the swell, the sun, the sky's ambient light and the fog.

#include "platform/render/gl_api.h"
#include "platform/render/scene_draw_list.h"

namespace tw {

struct GlSceneUniforms {
  GLint viewProjection = -1, time = -1, wave = -1, sunDirection = -1, sunColor = -1, skyAmbient = -1,
        groundAmbient = -1, cameraPosition = -1, fogColor = -1, hazeColor = -1, fogRange = -1;

  /// Looks the uniforms up in the linked `program`.
  void Find(const GlApi& gl, GLuint program);
  /// Sets them, for the program in use, from the frame's lighting and `camera`; `wave` is the
  /// swell's strength (0: still).
  void Set(const GlApi& gl, const SceneDrawList& list, const CameraView& camera, Color haze, float wave) const;
};

}  // namespace tw
