#include "platform/render/gl_water_pass.h"

#include <utility>

#include "platform/log/log.h"

namespace tw {
namespace {

constexpr const char* kWaterVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform float u_time;
uniform float u_wave;
out vec3 v_worldPos;
out vec4 v_color;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  // The plain water's swells, so both looks move alike; the object's y scale calms ponds.
  float t = u_time;
  float swell = u_wave * length(model[1].xyz);
  world.y += swell * (0.55 * sin(world.x * 0.55 + t * 1.1) + 0.35 * sin(world.z * 0.8 - t * 1.4) +
                       0.25 * sin((world.x + world.z) * 1.7 + t * 2.1));
  v_worldPos = world.xyz;
  v_color = a_color;
  gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kWaterFragment = R"(
in vec3 v_worldPos;
in vec4 v_color;
uniform mat4 u_viewProjection;
uniform float u_time;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform float u_seeThrough;
uniform sampler2D u_depth;
uniform mat4 u_inverseViewProjection;
out vec4 fragColor;

// The world height of what the scene drew at screen point uv (0..1), from the copied depth.
float SceneHeight(vec2 uv) {
  float d = texture(u_depth, uv).r;
  vec4 p = u_inverseViewProjection * vec4(vec3(uv, d) * 2.0 - 1.0, 1.0);
  return p.y / p.w;
}

// Whether something stands out of the water at the world point p, as the scene drew it there.
float Dry(vec3 p) {
  vec4 clip = u_viewProjection * vec4(p, 1.0);
  return step(p.y - 0.02, SceneHeight(clip.xy / clip.w * 0.5 + 0.5));
}

void main() {
  vec3 n = normalize(cross(dFdx(v_worldPos), dFdy(v_worldPos)));
  if (n.y < 0.0) n = -n;
  float t = u_time;
  vec2 p = v_worldPos.xz;
  // Ripples finer than the mesh's cells, in the normal only: they catch the sun between swells.
  vec2 ripple = vec2(sin(p.x * 2.1 + p.y * 0.7 + t * 2.3) + 0.6 * sin(p.x * 3.7 - p.y * 2.9 - t * 3.1),
                     sin(p.y * 1.9 - p.x * 0.9 + t * 2.0) + 0.6 * sin(p.y * 4.1 + p.x * 2.3 + t * 2.7));
  n = normalize(n + vec3(ripple.x, 0.0, ripple.y) * 0.035);

  vec3 base = v_color.rgb;
  float alpha = v_color.a;
  float foam = 0.0;
  if (u_seeThrough > 0.5) {
    // How far below the surface the scene behind this pixel lies: sandbanks a little, open sea
    // has nothing under it at all. Shallow water is lighter, greener and clearer.
    float depth = max(v_worldPos.y - SceneHeight(gl_FragCoord.xy / vec2(textureSize(u_depth, 0))), 0.0);
    float deep = smoothstep(0.0, 2.0, depth);
    base = mix(base * vec3(0.9, 1.08, 1.02) + vec3(0.14, 0.2, 0.14), base * vec3(0.88, 0.94, 1.0), deep);
    alpha = mix(alpha * 0.7, min(alpha + 0.15, 1.0), deep);
    // Foam rings whatever stands out of the water within a lapping reach of this point.
    float reach = 0.5 + 0.14 * sin(t * 1.6 + p.x * 0.7 + p.y * 0.5);
    float dry = Dry(v_worldPos + vec3(reach, 0.0, 0.0)) + Dry(v_worldPos - vec3(reach, 0.0, 0.0)) +
                Dry(v_worldPos + vec3(0.0, 0.0, reach)) + Dry(v_worldPos - vec3(0.0, 0.0, reach));
    float edge = 1.0 - smoothstep(0.03, 0.2, depth);
    foam = clamp(max(edge, dry), 0.0, 1.0) * (0.8 + 0.2 * sin(p.x * 3.0 + p.y * 2.0 - t * 2.5));
  }

  float diffuse = max(dot(n, -u_sunDirection), 0.0);
  vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
  vec3 light = ambient + u_sunColor * diffuse;
  vec3 lit = mix(base, vec3(0.97, 0.99, 1.0), foam) * light;
  vec3 toEye = normalize(u_cameraPosition - v_worldPos);
  vec3 halfway = normalize(toEye - u_sunDirection);
  lit += u_sunColor * pow(max(dot(n, halfway), 0.0), 48.0) * 0.4 * (1.0 - foam);
  alpha = mix(alpha, 0.95, foam);
  float fog = u_fogRange.y > u_fogRange.x
      ? clamp((distance(u_cameraPosition, v_worldPos) - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0)
      : 0.0;
  fragColor = vec4(mix(min(lit, vec3(1.0)), u_fogColor, fog * fog), alpha);
}
)";

}  // namespace

GlWaterPass::GlWaterPass(const GlApi& gl, Compiler compile) : gl_(gl), compile_(std::move(compile)) {}

GlWaterPass::~GlWaterPass() {
  if (!gl_.DeleteProgram) return;
  DeleteTarget();
  if (program_.id) gl_.DeleteProgram(program_.id);
}

void GlWaterPass::DeleteTarget() {
  if (fbo_) gl_.DeleteFramebuffers(1, &fbo_);
  if (depthTexture_) gl_.DeleteTextures(1, &depthTexture_);
  if (colour_) gl_.DeleteRenderbuffers(1, &colour_);
  fbo_ = depthTexture_ = colour_ = 0;
  width_ = height_ = 0;
}

bool GlWaterPass::Build() {
  built_ = true;
  std::string error;
  if (!compile_(program_.id, kWaterVertex, kWaterFragment, error)) {
    Log::Warning("render: the water of the full look did not build (", error, "); drawing plain water");
    failed_ = true;
    return false;
  }
  auto at = [&](const char* name) { return gl_.GetUniformLocation(program_.id, name); };
  Program& p = program_;
  p.viewProjection = at("u_viewProjection");
  p.time = at("u_time");
  p.wave = at("u_wave");
  p.sunDirection = at("u_sunDirection");
  p.sunColor = at("u_sunColor");
  p.skyAmbient = at("u_skyAmbient");
  p.groundAmbient = at("u_groundAmbient");
  p.cameraPosition = at("u_cameraPosition");
  p.fogColor = at("u_fogColor");
  p.fogRange = at("u_fogRange");
  p.seeThrough = at("u_seeThrough");
  p.depth = at("u_depth");
  p.inverseViewProjection = at("u_inverseViewProjection");
  return true;
}

bool GlWaterPass::CopyDepth() {
  GLint target = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  GLint viewport[4] = {};
  gl_.GetIntegerv(GL_VIEWPORT, viewport);
  const int w = viewport[2], h = viewport[3];
  if (w <= 0 || h <= 0) return false;
  if (w != width_ || h != height_) {
    DeleteTarget();
    gl_.GenTextures(1, &depthTexture_);
    gl_.BindTexture(GL_TEXTURE_2D, depthTexture_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A colour buffer too, so the copy's framebuffer is complete under every GL 3.3 driver.
    gl_.GenRenderbuffers(1, &colour_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, w, h);
    gl_.GenFramebuffers(1, &fbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
    const bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    if (!complete) {
      DeleteTarget();
      return false;
    }
    width_ = w;
    height_ = h;
  }
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(target));
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  gl_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  return true;
}

bool GlWaterPass::Use(const SceneDrawList& list, const CameraView& camera, bool seeThrough, int64_t frame) {
  if (!built_ && !Build()) return false;
  if (failed_) return false;
  if (seeThrough && copiedFrame_ != frame && !depthRefused_) {
    copiedFrame_ = frame;
    depthReady_ = CopyDepth();
    if (!depthReady_) {
      depthRefused_ = true;
      Log::Warning("render: the scene's depth cannot be copied for the water; it goes without shore and depth");
    }
  }
  const bool readsDepth = seeThrough && depthReady_ && copiedFrame_ == frame;

  const Program& p = program_;
  gl_.UseProgram(p.id);
  const SceneLighting& light = list.lighting;
  const Vector3 sun = light.sunDirection.Normalized();
  auto scaled = [](Color c, float k) { return Vector3{c.r * k, c.g * k, c.b * k}; };
  const Vector3 sunColor = scaled(light.sunColor, light.sunIntensity);
  const Vector3 sky = scaled(light.skyAmbient, light.ambientIntensity);
  const Vector3 ground = scaled(light.groundAmbient, light.ambientIntensity);
  gl_.UniformMatrix4fv(p.viewProjection, 1, GL_FALSE, camera.viewProjection.m.data());
  gl_.Uniform1f(p.time, list.time);
  gl_.Uniform1f(p.wave, 0.12f);
  gl_.Uniform3f(p.sunDirection, sun.x, sun.y, sun.z);
  gl_.Uniform3f(p.sunColor, sunColor.x, sunColor.y, sunColor.z);
  gl_.Uniform3f(p.skyAmbient, sky.x, sky.y, sky.z);
  gl_.Uniform3f(p.groundAmbient, ground.x, ground.y, ground.z);
  gl_.Uniform3f(p.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  gl_.Uniform3f(p.fogColor, camera.clearColor.r, camera.clearColor.g, camera.clearColor.b);
  gl_.Uniform2f(p.fogRange, light.fogStart, light.fogEnd);
  gl_.Uniform1f(p.seeThrough, readsDepth ? 1.0f : 0.0f);
  if (readsDepth) {
    const Matrix4 inverse = camera.viewProjection.Inverse();
    gl_.UniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE, inverse.m.data());
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, depthTexture_);
    gl_.Uniform1i(p.depth, 1);
    gl_.ActiveTexture(GL_TEXTURE0);
  }
  return true;
}

}  // namespace tw
