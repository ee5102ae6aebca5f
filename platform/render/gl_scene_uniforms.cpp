/*
 * Carries the camera, sun, ambient light, fog and swell into a lit scene program. Find keeps the
 * locations of one linked program; Set writes through them later and needs that same program in
 * use, since GL sets uniforms on the current program.
 */
#include "platform/render/gl_scene_uniforms.h"

namespace tw {

// GL answers -1 for a name the program does not use, and setting location -1 does nothing, so a
// program may leave some of these out.
void GlSceneUniforms::Find(const GlApi& gl, GLuint program) {
  auto at = [&](const char* name) { return gl.GetUniformLocation(program, name); };
  viewProjection = at("u_viewProjection");
  time = at("u_time");
  wave = at("u_wave");
  sunDirection = at("u_sunDirection");
  sunColor = at("u_sunColor");
  skyAmbient = at("u_skyAmbient");
  groundAmbient = at("u_groundAmbient");
  cameraPosition = at("u_cameraPosition");
  fogColor = at("u_fogColor");
  hazeColor = at("u_hazeColor");
  fogRange = at("u_fogRange");
}

void GlSceneUniforms::Set(const GlApi& gl, const SceneDrawList& list, const CameraView& camera, Color haze,
                          float waveStrength) const {
  const SceneLighting& light = list.lighting;
  const Vector3 sun = light.sunDirection.Normalized();
  auto scaled = [](Color c, float k) { return Vector3{c.r * k, c.g * k, c.b * k}; };
  // Intensity is folded into the colour, unclamped: a red of 0.5 at intensity 2 arrives as 1.0.
  const Vector3 sunLight = scaled(light.sunColor, light.sunIntensity);
  const Vector3 sky = scaled(light.skyAmbient, light.ambientIntensity);
  const Vector3 ground = scaled(light.groundAmbient, light.ambientIntensity);
  gl.UniformMatrix4fv(viewProjection, 1, GL_FALSE, camera.viewProjection.m.data());
  gl.Uniform1f(time, list.time);
  gl.Uniform1f(wave, waveStrength);
  gl.Uniform3f(sunDirection, sun.x, sun.y, sun.z);
  gl.Uniform3f(sunColor, sunLight.x, sunLight.y, sunLight.z);
  gl.Uniform3f(skyAmbient, sky.x, sky.y, sky.z);
  gl.Uniform3f(groundAmbient, ground.x, ground.y, ground.z);
  gl.Uniform3f(cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  // Fog takes the camera's clear colour, not one from the lighting.
  gl.Uniform3f(fogColor, camera.clearColor.r, camera.clearColor.g, camera.clearColor.b);
  gl.Uniform3f(hazeColor, haze.r, haze.g, haze.b);
  gl.Uniform2f(fogRange, light.fogStart, light.fogEnd);
}

}  // namespace tw
