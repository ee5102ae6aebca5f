#include "platform/render/gl_water_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log/log.h"
#include "platform/render/gl_shader_parts.h"

namespace tw {
namespace {

constexpr const char* kWaterVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 6) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform float u_time;
uniform float u_wave;
uniform mat4 u_heightsViewProjection;
out vec3 v_worldPos;
out vec4 v_color;
out vec4 v_heightsClip;
void main() {
  mat4 model = InstanceModel();
  vec4 world = model * vec4(a_position, 1.0);
  // The plain water's swells, so both looks move alike; the object's y scale calms ponds.
  world.y += u_wave * length(model[1].xyz) * Swell(world.xyz, u_time);
  v_worldPos = world.xyz;
  v_color = a_color;
  v_heightsClip = u_heightsViewProjection * world;
  gl_Position = u_viewProjection * world;
}
)";

// The heights pass, drawn small from the frame's own view: red is the world height of the opaque
// scene, green whether it stands out of the water. Looked up filtered at the frame's size, the
// green fades out over a few pixels around all that stands out: where the foam goes.
constexpr const char* kHeightVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_viewProjection;
out float v_height;
void main() {
  vec4 world = InstanceModel() * vec4(a_position, 1.0);
  v_height = world.y;
  gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kHeightFragment = R"(
in float v_height;
uniform float u_waterLevel;
out vec4 fragColor;
void main() {
  fragColor = vec4(clamp((v_height - HEIGHT_LOW) / HEIGHT_SPAN, 0.0, 1.0), step(u_waterLevel - 0.02, v_height), 0.0, 1.0);
}
)";

constexpr const char* kWaterFragment = R"(
in vec3 v_worldPos;
in vec4 v_color;
in vec4 v_heightsClip;
uniform float u_time;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColor;
uniform vec3 u_hazeColor;
uniform vec2 u_fogRange;
uniform sampler2D u_heights;
out vec4 fragColor;

void main() {
  vec3 n = normalize(cross(dFdx(v_worldPos), dFdy(v_worldPos)));
  if (n.y < 0.0) n = -n;
  float t = u_time;
  vec2 p = v_worldPos.xz;
  // Ripples finer than the mesh's cells, in the normal only: they catch the sun between swells.
  vec2 ripple = sin(vec2(p.x * 2.1 + p.y * 0.7 + t * 2.3, p.y * 1.9 - p.x * 0.9 + t * 2.0));
  n = normalize(n + vec3(ripple.x, 0.0, ripple.y) * 0.04);

  vec3 base = v_color.rgb;
  float alpha = v_color.a;
  float foam = 0.0;
  if (TW_SHORE) {
    // How far below the surface the scene behind this pixel lies: sandbanks a little, open sea
    // has nothing under it at all. Shallow water is lighter, greener and clearer.
    vec2 under = textureLod(u_heights, v_heightsClip.xy / v_heightsClip.w * 0.5 + 0.5, HEIGHT_LEVEL).rg;
    float depth = max(v_worldPos.y - (HEIGHT_LOW + HEIGHT_SPAN * under.r), 0.0);
    float deep = smoothstep(0.0, 2.0, depth);
    base = mix(base * vec3(0.9, 1.08, 1.02) + vec3(0.14, 0.2, 0.14), base * vec3(0.88, 0.94, 1.0), deep);
    alpha = mix(alpha * 0.7, min(alpha + 0.15, 1.0), deep);
    // Foam around whatever stands out of the water, its outer edge lapping with the ripples.
    float lap = 0.02 + 0.015 * ripple.x * ripple.y;
    foam = max(smoothstep(lap, lap + 0.09, under.g), 1.0 - smoothstep(0.03, 0.2, depth));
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
  // Into the sky colour through the paler haze, as the land fades, so the horizon is one line.
  fog *= fog;
  fragColor = vec4(min(lit, vec3(1.0)) * (1.0 - fog) + mix(u_hazeColor, u_fogColor, fog) * fog, alpha);
}
)";

// Heights from HEIGHT_LOW to HEIGHT_LOW + HEIGHT_SPAN, in one byte: steps of 1.6 cm.
constexpr const char* kHeightRange = "#define HEIGHT_LOW -2.5\n#define HEIGHT_SPAN 4.0\n#define HEIGHT_LEVEL 3.0\n";
// The heights are drawn at a quarter of the scene's size each way (a sixteenth of its pixels) and
// looked up in their level HEIGHT_LEVEL, where a texel is as wide as the foam.
constexpr int kHeightDivisor = 4;
// The heights' texture unit: unit 1 holds the sun's shadow map through the whole scene at High.
constexpr GLenum kHeightsUnit = GL_TEXTURE2;

// Whether an instance of the group comes near the water's level from below or through it: what
// stands wholly above the water (trees, roofs, the islander on land) neither shows under it nor
// meets it, and is left out of the heights.
bool ReachesWater(const SceneDrawList& list, const DrawGroup& group, float level) {
  const Vector3 centre = (group.data->boundsMin + group.data->boundsMax) * 0.5f;
  const Vector3 extent = (group.data->boundsMax - group.data->boundsMin) * 0.5f;
  for (uint32_t i = 0; i < group.instanceCount; ++i) {
    const Matrix4& m = list.instances[group.firstInstance + i].model;
    const float y = m(1, 0) * centre.x + m(1, 1) * centre.y + m(1, 2) * centre.z + m(1, 3);
    const float reach = std::abs(m(1, 0)) * extent.x + std::abs(m(1, 1)) * extent.y + std::abs(m(1, 2)) * extent.z;
    if (y - reach < level + 0.05f) return true;
  }
  return false;
}

}  // namespace

GlWaterPass::GlWaterPass(const GlApi& gl, Compiler compile) : gl_(gl), compile_(std::move(compile)) {}

GlWaterPass::~GlWaterPass() {
  if (!gl_.DeleteProgram) return;
  DeleteTarget();
  for (const WaterProgram* p : {&pond_, &sea_}) {
    if (p->id) gl_.DeleteProgram(p->id);
  }
  if (heights_) gl_.DeleteProgram(heights_);
}

void GlWaterPass::DeleteTarget() {
  if (fbo_) gl_.DeleteFramebuffers(1, &fbo_);
  if (heightTexture_) gl_.DeleteTextures(1, &heightTexture_);
  if (depth_) gl_.DeleteRenderbuffers(1, &depth_);
  fbo_ = heightTexture_ = depth_ = 0;
  width_ = height_ = 0;
}

bool GlWaterPass::Build() {
  built_ = true;
  std::string error;
  // The shore's parts are compiled out of the ponds' program: a software rasteriser would run
  // them masked for every pixel of every pond otherwise.
  const std::string pondFragment = std::string(kHeightRange) + "#define TW_SHORE false\n" + kWaterFragment;
  const std::string seaFragment = std::string(kHeightRange) + "#define TW_SHORE true\n" + kWaterFragment;
  const std::string heightFragment = std::string(kHeightRange) + kHeightFragment;
  const std::string waterVertex = std::string(kGlslInstanceModel) + kGlslSwell + kWaterVertex;
  const std::string heightVertex = std::string(kGlslInstanceModel) + kHeightVertex;
  if (!compile_(pond_.id, waterVertex.c_str(), pondFragment.c_str(), error) ||
      !compile_(sea_.id, waterVertex.c_str(), seaFragment.c_str(), error) ||
      !compile_(heights_, heightVertex.c_str(), heightFragment.c_str(), error)) {
    Log::Warning("render: the water of the full look did not build (", error, "); drawing plain water");
    failed_ = true;
    return false;
  }
  FindUniforms(pond_);
  FindUniforms(sea_);
  heightsViewProjection_ = gl_.GetUniformLocation(heights_, "u_viewProjection");
  heightsWaterLevel_ = gl_.GetUniformLocation(heights_, "u_waterLevel");
  return true;
}

void GlWaterPass::FindUniforms(WaterProgram& p) const {
  auto at = [&](const char* name) { return gl_.GetUniformLocation(p.id, name); };
  p.lit.Find(gl_, p.id);
  p.heights = at("u_heights");
  p.heightsView = at("u_heightsViewProjection");
}

bool GlWaterPass::EnsureTarget(int w, int h) {
  if (w == width_ && h == height_ && fbo_) return true;
  DeleteTarget();
  gl_.GenTextures(1, &heightTexture_);
  gl_.BindTexture(GL_TEXTURE_2D, heightTexture_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RG8, w, h, 0, GL_RG, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenRenderbuffers(1, &depth_);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, w, h);
  gl_.GenFramebuffers(1, &fbo_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, heightTexture_, 0);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    DeleteTarget();
    return false;
  }
  width_ = w;
  height_ = h;
  return true;
}

bool GlWaterPass::Prepare(const SceneDrawList& list, const CameraView& camera, int64_t frame, const DrawFn& draw) {
  // The last frame's heights serve: they are looked up through the view they were drawn with.
  if (FreshFor(frame, camera)) return false;
  return DrawHeights(list, camera, frame, draw);
}

bool GlWaterPass::Finish(const SceneDrawList& list, const CameraView& camera, int64_t frame, const DrawFn& draw) {
  // Every other frame: the heights are looked up through the view they were drawn with, so a
  // moving eye reads them right, and what moves in the water lags by a frame at most.
  if (heightsDrawn_ && heightsFrame_ >= frame - 1 && heightsFrame_ <= frame) return false;
  return DrawHeights(list, camera, frame, draw);
}

bool GlWaterPass::DrawHeights(const SceneDrawList& list, const CameraView& camera, int64_t frame, const DrawFn& draw) {
  const auto drawable = [](const DrawGroup& g) { return g.data && g.instanceCount > 0 && !g.data->indices.empty(); };
  // The level of the first see-through water decides what stands out of it.
  const DrawGroup* sea = nullptr;
  for (const DrawGroup& g : list.groups) {
    if (!sea && drawable(g) && g.transparent && g.data->surface == MeshSurface::Water) sea = &g;
  }
  if (!sea || refused_) return false;
  if (!built_ && !Build()) return false;
  if (failed_) return false;

  GLint target = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  GLint viewport[4] = {};
  gl_.GetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) return false;
  if (!EnsureTarget(std::max(1, viewport[2] / kHeightDivisor), std::max(1, viewport[3] / kHeightDivisor))) {
    refused_ = true;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    Log::Warning("render: no framebuffer for the water's heights; the water goes without shore and depth");
    return false;
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl_.Viewport(0, 0, width_, height_);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  // Nothing drawn reads as the lowest height: open sea.
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float level = list.instances[sea->firstInstance].model(1, 3);
  gl_.UseProgram(heights_);
  gl_.UniformMatrix4fv(heightsViewProjection_, 1, GL_FALSE, camera.viewProjection.m.data());
  gl_.Uniform1f(heightsWaterLevel_, level);
  for (const DrawGroup& g : list.groups) {
    if (drawable(g) && !g.transparent && ReachesWater(list, g, level)) draw(g);
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  gl_.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  // The water looks the heights up in a small level: blurred, they reach out around the coast.
  gl_.ActiveTexture(kHeightsUnit);
  gl_.BindTexture(GL_TEXTURE_2D, heightTexture_);
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  gl_.ActiveTexture(GL_TEXTURE0);
  heightsView_ = camera.viewProjection;
  heightsEye_ = camera.position;
  heightsFrame_ = frame;
  heightsDrawn_ = true;
  return true;
}

bool GlWaterPass::Use(const SceneDrawList& list, const CameraView& camera, Color haze, bool seeThrough, int64_t frame) {
  if (!built_ && !Build()) return false;
  if (failed_) return false;
  const bool readsHeights = seeThrough && Fresh(frame);

  const WaterProgram& p = readsHeights ? sea_ : pond_;
  gl_.UseProgram(p.id);
  p.lit.Set(gl_, list, camera, haze, 0.12f);
  if (readsHeights) {
    gl_.UniformMatrix4fv(p.heightsView, 1, GL_FALSE, heightsView_.m.data());
    gl_.ActiveTexture(kHeightsUnit);
    gl_.BindTexture(GL_TEXTURE_2D, heightTexture_);
    gl_.Uniform1i(p.heights, kHeightsUnit - GL_TEXTURE0);
    gl_.ActiveTexture(GL_TEXTURE0);
  }
  return true;
}

}  // namespace tw
