#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_scene_uniforms.h"
#include "platform/render/gl_screen_effects.h"
#include "platform/render/gl_shader_parts.h"
#include "platform/render/gl_shadow_map.h"
#include "platform/render/gl_sky.h"
#include "platform/render/gl_ui_batcher.h"
#include "platform/render/gl_water_pass.h"

namespace tw {
namespace {

// One source for both dialects: GLSL 3.30 and GLSL ES 3.00 agree on everything used here. Each
// program is this source with TW_WATER (waved, faceted, glinting) and TW_SHADOW (the sun's shadow
// map) set to 0 or 1, so no program runs a masked branch for every pixel on a software
// rasteriser. Solid surfaces are lit and fogged per vertex: their faces are flat and their
// colours plain, so per-pixel lighting would only repeat the same sums. The fog is folded in as a
// share of the lit colour to keep and a colour to add, both per vertex.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 6) in vec4 a_color;
layout(location = 7) in float a_occlusion;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMatrix;
uniform float u_time;
uniform float u_wave;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPosition;
uniform vec2 u_fogRange;
uniform vec3 u_fogColor;
uniform vec3 u_hazeColor;
out float v_alpha;
out float v_keep;
out vec3 v_fogAdd;
#if TW_WATER
out vec3 v_worldPos;
out vec3 v_color;
#else
out vec3 v_ambient;
out vec3 v_direct;
#endif
#if TW_SHADOW
out vec3 v_shadow;
#endif
void main() {
  mat4 model = InstanceModel();
  vec4 world = model * vec4(a_position, 1.0);
#if TW_WATER
  if (u_wave > 0.0) {
    // The object's y scale (which cannot thicken a flat plane) scales the swell: calm ponds.
    world.y += u_wave * length(model[1].xyz) * Swell(world.xyz, u_time);
  }
  v_worldPos = world.xyz;
#endif
  // Distance fades into the sky colour, so the sea's far edge melts into a horizon; on the way
  // it passes through a paler haze, a band of light sky above the horizon as the eye reads it.
  float fog = u_fogRange.y > u_fogRange.x
      ? clamp((distance(u_cameraPosition, world.xyz) - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0)
      : 0.0;
  fog *= fog;
  v_keep = 1.0 - fog;
  v_fogAdd = mix(u_hazeColor, u_fogColor, fog) * fog;
  v_alpha = a_color.a;
#if TW_WATER
  v_color = a_color.rgb;
#else
  // For a rotation times a scale, dividing by the squared column lengths gives the normal matrix.
  mat3 m = mat3(model);
  vec3 inverseScaleSq = vec3(1.0 / dot(m[0], m[0]), 1.0 / dot(m[1], m[1]), 1.0 / dot(m[2], m[2]));
  vec3 n = normalize(m * (a_normal * inverseScaleSq));
  float diffuse = max(dot(n, -u_sunDirection), 0.0);
  v_ambient = a_color.rgb * mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5) * a_occlusion * v_keep;
  v_direct = a_color.rgb * u_sunColor * diffuse * v_keep;
#endif
#if TW_SHADOW
  vec4 s = u_shadowMatrix * world;
  // Beyond the map's far side nothing is shadowed.
  v_shadow = vec3(s.xy, min(s.z, 1.0));
#endif
  gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kSceneFragment = R"(
in float v_alpha;
in float v_keep;
in vec3 v_fogAdd;
#if TW_WATER
in vec3 v_worldPos;
in vec3 v_color;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPosition;
#else
in vec3 v_ambient;
in vec3 v_direct;
#endif
#if TW_SHADOW
in vec3 v_shadow;
uniform highp sampler2DShadow u_shadowMap;
#endif
out vec4 fragColor;
void main() {
#if TW_SHADOW
  // One filtered comparison: the sampler blends the 2x2 texels around the point, a soft edge.
  // More taps cost a software rasteriser more than the whole rest of the pixel.
  float lit = texture(u_shadowMap, v_shadow);
#else
  float lit = 1.0;
#endif
#if TW_WATER
  // Waved water has no stored normals: take each facet's from the surface itself.
  vec3 n = normalize(cross(dFdx(v_worldPos), dFdy(v_worldPos)));
  if (n.y < 0.0) n = -n;
  float diffuse = max(dot(n, -u_sunDirection), 0.0);
  vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
  vec3 color = v_color * (ambient + u_sunColor * diffuse * lit);
  vec3 toEye = normalize(u_cameraPosition - v_worldPos);
  vec3 halfway = normalize(toEye - u_sunDirection);
  color += u_sunColor * pow(max(dot(n, halfway), 0.0), 48.0) * 0.35 * lit;
  fragColor = vec4(min(color, vec3(1.0)) * v_keep + v_fogAdd, v_alpha);
#else
  // Both terms already carry the share of the colour the fog keeps: clamping to that share is
  // clamping the lit colour to white.
  fragColor = vec4(min(v_ambient + v_direct * lit, vec3(v_keep)) + v_fogAdd, v_alpha);
#endif
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
  fragColor = texture(u_texture, v_uv) * v_color;
}
)";

// Particles: quads and ribbons already facing the camera (built on the CPU each frame), tinted by
// their colour and shaped by one soft round sprite.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
  fragColor = vec4(v_color.rgb, v_color.a * texture(u_texture, v_uv).a);
}
)";

constexpr int kParticleSpriteSize = 64;

constexpr int kEvictAfterFrames = 600;

struct GpuMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
  int64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int64_t lastUsed = 0;
  bool kept = false;  // its source's pixels were freed, so it could not be uploaded again
};

struct SceneProgram {
  GLuint id = 0;
  GlSceneUniforms lit;
  GLint shadowMatrix = -1, shadowMap = -1;
};

// The scene's programs: solid surfaces plain and shadowed, and water. Water takes no shadows: on a
// software rasteriser the sea's share of the screen would double the cost of the map's look-ups.
struct ScenePrograms {
  SceneProgram land, landShadowed, water;
  const SceneProgram& For(bool isWater, bool shadowed) const {
    return isWater ? water : shadowed ? landShadowed : land;
  }
  std::array<SceneProgram*, 3> All() { return {&land, &landShadowed, &water}; }
};

struct UiProgram {
  GLuint id = 0;
  GLint screenSize = -1, texture = -1;
};

struct ParticleProgram {
  GLuint id = 0;
  GLint viewProjection = -1, texture = -1;
};

struct ParticleVertex {
  float position[3];
  float uv[2];
  Color color;
};

// White with an alpha that falls smoothly from the centre to nothing at the rim, so a quad reads
// as a soft round puff at any size.
std::vector<uint8_t> SoftRoundSprite(int size) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size * size) * 4, 255);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      const float alpha = t * t * (3.0f - 2.0f * t);
      rgba[static_cast<std::size_t>(y * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
    }
  }
  return rgba;
}

}  // namespace

struct GlRenderer::Impl {
  GlApi gl;
  Options options;
  ScenePrograms scene;
  // Made at the first frame of the High look: the sun's shadow map and the clouds' mesh.
  std::unique_ptr<GlShadowMap> shadow;
  std::unique_ptr<GlSky> sky;
  bool lookFailed = false;  // the High look could not be set up: every frame is drawn Low
  UiProgram ui;
  ParticleProgram particle;
  GLuint particleVao = 0, particleVertices = 0, particleIndices = 0, particleTexture = 0;
  std::vector<ParticleVertex> particleVertexScratch;
  std::vector<uint32_t> particleIndexScratch;
  GLuint instanceBuffer = 0;
  // One set of buffers for each DrawUi of a frame (the interface, then an overlay), so each
  // keeps what it uploaded for the same call of the next frame.
  struct UiSlot {
    GLuint vao = 0, vertices = 0, indices = 0;
    GlUiBatcher batcher;
  };
  std::vector<std::unique_ptr<UiSlot>> uiSlots;
  std::size_t uiDrawsThisFrame = 0;
  DrawCounts draws;
  GLuint whiteTexture = 0;
  // The scene: multisampled colour and depth at the frame's size times the render scale. Without
  // samples or scale the scene draws straight into the frame's colour.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  // A scaled multisampled scene is resolved at its own size first: a resolving blit cannot stretch.
  GLuint scaledFbo = 0, scaledColor = 0;
  // The frame at full size, single-sampled: the resolved scene with the interface drawn over it,
  // which is all flat quads and filtered text that multisampling would only make four times dearer.
  // Its depth is made only for a scene drawn after the interface.
  GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
  // The High look multisamples at `highSamples` (the option, as far as the driver goes); the Low
  // look draws without, which on a software rasteriser halves the scene's cost and its buffers.
  int fboWidth = 0, fboHeight = 0, samples = 1, highSamples = 1;
  Color clearColor;
  int width = 1, height = 1;
  int sceneWidth = 1, sceneHeight = 1;
  int64_t frame = 0;
  bool frameReady = false;
  bool sceneResolved = false;
  bool frameDepthCleared = false;
  bool sceneStarted = false;  // something was drawn into the scene's buffers this frame
  std::unordered_map<MeshId, GpuMesh> meshes;
  std::unordered_map<const TextureSource*, GpuTexture> textures;
  std::unique_ptr<GlScreenEffects> effects;  // made at the first effect a frame asks for
  std::unique_ptr<GlWaterPass> waterPass;    // made at the first water of the full look

  ~Impl();
  bool Compile(GLuint& program, const char* vertex, const char* fragment, std::string& error);
  bool Init(std::string& error);
  /// Compiles one variant of the scene's program and looks its uniforms up.
  bool CompileScene(SceneProgram& program, bool water, bool shadowed, std::string& error);
  void EnsureFramebuffers(int w, int h);
  /// Binds the scene's buffers and clears them to the frame's clear colour and depth.
  void ClearScene();
  /// Makes the scene's buffers multisampled as `quality` wants, before anything is drawn into them.
  void SampleFor(RenderQuality quality);
  void DeleteFramebuffers();
  /// Ends the multisampled part of the frame: the scene is resolved (and stretched) into the
  /// frame's colour, which stays bound for what is drawn after. Once a frame; later calls only bind.
  void ResolveScene();
  /// Binds where a scene goes now: the scene's buffers, or after the resolve the frame's, with a
  /// depth of its own cleared at the first such scene of a frame.
  void BindSceneTarget();
  bool Direct() const { return samples == 1 && sceneWidth == width && sceneHeight == height; }
  GpuMesh& MeshFor(const DrawGroup& group);
  GLuint TextureFor(const TextureSource* source);
  bool InitParticles(std::string& error);
  /// Sets up the shadow map and the clouds at the first High frame; false (logged once) when the
  /// driver cannot, and from then on every frame is drawn Low.
  bool EnsureLook();
  std::vector<DrawInstance> cloudScratch;
  /// A vertex array over a fresh vertex and index buffer, for vertices of position (floats), uv
  /// and colour (floats, or normalised integers as the interface's packed vertices hold them).
  template <class Vertex>
  void MakeVertexArray(GLuint& vao, GLuint& vertices, GLuint& indices, GLint positionSize, GLenum uvType = GL_FLOAT,
                       GLenum colorType = GL_FLOAT);
  /// The contact shadows, then the particles, in one blended draw.
  void DrawParticles(const ParticleDrawList& particles, const std::vector<GroundBlob>& blobs, const CameraView& camera);
  void Evict();
  /// The opaque groups of `list` in the order that lets the depth test reject hidden pixels before
  /// they are shaded: what stands on the ground nearest the eye first, then the ground from its
  /// highest surface down, so the grass hides the cliff's top and both hide the sandbanks below.
  /// Ground wholly under `seaLevel` is marked: seen only through the sea, it goes without the
  /// sun's shadow, as the sea itself does.
  struct Ordered {
    const DrawGroup* group = nullptr;
    bool underSea = false;
  };
  const std::vector<Ordered>& OpaqueOrder(const SceneDrawList& list, const CameraView& camera, float seaLevel);
  std::vector<std::pair<float, const DrawGroup*>> orderScratch;
  std::vector<Ordered> opaqueOrder;
  GlWaterPass& WaterPass() {
    if (!waterPass) {
      waterPass = std::make_unique<GlWaterPass>(
          gl, [this](GLuint& p, const char* v, const char* f, std::string& e) { return Compile(p, v, f, e); });
    }
    return *waterPass;
  }
};

GlRenderer::Impl::~Impl() {
  if (!gl.DeleteBuffers) return;
  for (auto& [id, m] : meshes) {
    gl.DeleteVertexArrays(1, &m.vao);
    gl.DeleteBuffers(1, &m.vertices);
    gl.DeleteBuffers(1, &m.indices);
  }
  for (auto& [source, t] : textures) gl.DeleteTextures(1, &t.id);
  gl.DeleteBuffers(1, &instanceBuffer);
  for (const auto& slot : uiSlots) {
    gl.DeleteBuffers(1, &slot->vertices);
    gl.DeleteBuffers(1, &slot->indices);
    gl.DeleteVertexArrays(1, &slot->vao);
  }
  gl.DeleteTextures(1, &whiteTexture);
  gl.DeleteBuffers(1, &particleVertices);
  gl.DeleteBuffers(1, &particleIndices);
  gl.DeleteVertexArrays(1, &particleVao);
  gl.DeleteTextures(1, &particleTexture);
  DeleteFramebuffers();
  for (SceneProgram* p : scene.All()) gl.DeleteProgram(p->id);
  shadow.reset();
  sky.reset();
  gl.DeleteProgram(ui.id);
  gl.DeleteProgram(particle.id);
}

bool GlRenderer::Impl::Compile(GLuint& program, const char* vertex, const char* fragment, std::string& error) {
  const std::string preamble = ShaderPreamble(options.dialect);
  auto stage = [&](GLenum type, const char* body) -> GLuint {
    const GLuint shader = gl.CreateShader(type);
    const char* parts[2] = {preamble.c_str(), body};
    gl.ShaderSource(shader, 2, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
      error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
      gl.DeleteShader(shader);
      return 0;
    }
    return shader;
  };
  const GLuint vs = stage(GL_VERTEX_SHADER, vertex);
  if (!vs) return false;
  const GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
  if (!fs) {
    gl.DeleteShader(vs);
    return false;
  }
  program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    return false;
  }
  return true;
}

bool GlRenderer::Impl::CompileScene(SceneProgram& p, bool water, bool shadowed, std::string& error) {
  auto at = [&](GLuint program, const char* name) { return gl.GetUniformLocation(program, name); };
  const std::string defines =
      std::string("#define TW_WATER ") + (water ? "1" : "0") + "\n#define TW_SHADOW " + (shadowed ? "1" : "0") + "\n";
  const std::string vertex = defines + kGlslInstanceModel + kGlslSwell + kSceneVertex;
  const std::string fragment = defines + kSceneFragment;
  if (!Compile(p.id, vertex.c_str(), fragment.c_str(), error)) return false;
  p.lit.Find(gl, p.id);
  p.shadowMatrix = at(p.id, "u_shadowMatrix");
  p.shadowMap = at(p.id, "u_shadowMap");
  return true;
}

bool GlRenderer::Impl::Init(std::string& error) {
  auto at = [&](GLuint p, const char* name) { return gl.GetUniformLocation(p, name); };
  // The shadowed program waits for the first High frame: a Low run never compiles it.
  if (!CompileScene(scene.land, false, false, error) || !CompileScene(scene.water, true, false, error)) return false;
  if (!Compile(ui.id, kUiVertex, kUiFragment, error)) return false;
  ui.screenSize = at(ui.id, "u_screenSize");
  ui.texture = at(ui.id, "u_texture");

  gl.GenBuffers(1, &instanceBuffer);

  const uint8_t white[4] = {255, 255, 255, 255};
  gl.GenTextures(1, &whiteTexture);
  gl.BindTexture(GL_TEXTURE_2D, whiteTexture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // Sampled as the atlases are (linear, clamped): a software driver compiles a shader variant for
  // each sampler state it meets, and plain colour then shares the atlases' one. One texel reads
  // white either way.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  if (!InitParticles(error)) return false;

  GLint maxSamples = 1;
  gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  highSamples = std::clamp(options.samples, 1, std::max(1, static_cast<int>(maxSamples)));
  // The first scene says how many samples its look wants; until then the buffers are the small
  // ones, so a Low frame never makes (and frees) multisampled buffers it does not use.
  samples = 1;
  if (const GLenum e = gl.GetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

template <class Vertex>
void GlRenderer::Impl::MakeVertexArray(GLuint& vao, GLuint& vertices, GLuint& indices, GLint positionSize,
                                       GLenum uvType, GLenum colorType) {
  gl.GenVertexArrays(1, &vao);
  gl.GenBuffers(1, &vertices);
  gl.GenBuffers(1, &indices);
  gl.BindVertexArray(vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, vertices);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, position)));
  gl.EnableVertexAttribArray(1);
  // Integer components are normalised: 0..max reads as 0..1.
  gl.VertexAttribPointer(1, 2, uvType, uvType == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, uv)));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 4, colorType, colorType == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, color)));
  gl.BindVertexArray(0);
}

bool GlRenderer::Impl::InitParticles(std::string& error) {
  if (!Compile(particle.id, kParticleVertex, kParticleFragment, error)) return false;
  particle.viewProjection = gl.GetUniformLocation(particle.id, "u_viewProjection");
  particle.texture = gl.GetUniformLocation(particle.id, "u_texture");
  MakeVertexArray<ParticleVertex>(particleVao, particleVertices, particleIndices, 3);

  const std::vector<uint8_t> sprite = SoftRoundSprite(kParticleSpriteSize);
  gl.GenTextures(1, &particleTexture);
  gl.BindTexture(GL_TEXTURE_2D, particleTexture);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kParticleSpriteSize, kParticleSpriteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                sprite.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void GlRenderer::Impl::DrawParticles(const ParticleDrawList& list, const std::vector<GroundBlob>& blobs,
                                     const CameraView& camera) {
  if (list.Empty() && blobs.empty()) return;
  auto& vertices = particleVertexScratch;
  auto& indices = particleIndexScratch;
  vertices.clear();
  indices.clear();
  auto quad = [&](const Vector3(&corner)[4], const float(&uv)[4][2], const Color(&color)[4]) {
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) {
      vertices.push_back({{corner[i].x, corner[i].y, corner[i].z}, {uv[i][0], uv[i][1]}, color[i]});
    }
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
  };
  // The view matrix's first two rows are the camera's right and up in world space.
  const Vector3 right = Vector3{camera.view(0, 0), camera.view(0, 1), camera.view(0, 2)}.Normalized();
  const Vector3 up = Vector3{camera.view(1, 0), camera.view(1, 1), camera.view(1, 2)}.Normalized();
  constexpr float kFullUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A contact shadow is the soft round sprite in black, lying flat just above its ground.
  for (const GroundBlob& blob : blobs) {
    const Vector3 c = blob.centre + Vector3{0, 0.03f, 0};
    const float d = blob.radius;
    const Vector3 corner[4] = {c + Vector3{-d, 0, -d}, c + Vector3{d, 0, -d}, c + Vector3{d, 0, d},
                               c + Vector3{-d, 0, d}};
    const Color shade{0, 0, 0, std::clamp(blob.strength, 0.0f, 1.0f)};
    const Color color[4] = {shade, shade, shade, shade};
    quad(corner, kFullUv, color);
  }
  for (const Billboard& b : list.billboards) {
    const float angle = b.rotation * 0.017453293f;
    const float half = b.size * 0.5f;
    const Vector3 r = (right * std::cos(angle) + up * std::sin(angle)) * half;
    const Vector3 u = (up * std::cos(angle) - right * std::sin(angle)) * half;
    const Vector3 corner[4] = {b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u};
    const Color color[4] = {b.color, b.color, b.color, b.color};
    quad(corner, kFullUv, color);
  }
  // A ribbon spans the sprite's middle column from rim to rim, so it is soft at its edges.
  constexpr float kRibbonUv[4][2] = {{0, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0.5f}};
  for (const TrailSegment& t : list.trails) {
    const Vector3 along = t.to - t.from;
    const Vector3 toEye = camera.position - (t.from + t.to) * 0.5f;
    Vector3 side = Vector3::Cross(along, toEye);
    if (side.SqrMagnitude() < 1e-12f) continue;
    side = side.Normalized() * (t.width * 0.5f);
    const Vector3 corner[4] = {t.from - side, t.from + side, t.to + side, t.to - side};
    const Color color[4] = {t.fromColor, t.fromColor, t.toColor, t.toColor};
    quad(corner, kRibbonUv, color);
  }
  if (indices.empty()) return;

  // After the transparent meshes: blended, tested against the depth of what is solid, and leaving
  // depth alone so puffs behind puffs still show. Quads face the camera either way round.
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.DepthMask(GL_FALSE);
  gl.Disable(GL_CULL_FACE);
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.UseProgram(particle.id);
  gl.UniformMatrix4fv(particle.viewProjection, 1, GL_FALSE, camera.viewProjection.m.data());
  gl.Uniform1i(particle.texture, 0);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, particleTexture);
  gl.BindVertexArray(particleVao);
  gl.BindBuffer(GL_ARRAY_BUFFER, particleVertices);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)), vertices.data(),
                GL_STREAM_DRAW);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                GL_STREAM_DRAW);
  gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  gl.BindVertexArray(0);
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_BLEND);
  gl.Enable(GL_CULL_FACE);
}

void GlRenderer::Impl::DeleteFramebuffers() {
  for (GLuint* fbo : {&sceneFbo, &scaledFbo, &frameFbo}) {
    if (*fbo) gl.DeleteFramebuffers(1, fbo);
    *fbo = 0;
  }
  for (GLuint* rb : {&sceneColor, &sceneDepth, &scaledColor, &frameColor, &frameDepth}) {
    if (*rb) gl.DeleteRenderbuffers(1, rb);
    *rb = 0;
  }
  fboWidth = fboHeight = 0;
}

void GlRenderer::Impl::EnsureFramebuffers(int w, int h) {
  const float scale = options.renderScale > 0 ? options.renderScale : 1.0f;
  sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  if (w == fboWidth && h == fboHeight && frameFbo) return;
  DeleteFramebuffers();
  auto storage = [&](GLuint& rb, int sampleCount, GLenum format, int rw, int rh) {
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount > 1 ? sampleCount : 0, format, rw, rh);
  };
  auto framebuffer = [&](GLuint& fbo, GLuint color, GLuint depth) {
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth) gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  width = w;
  height = h;
  storage(frameColor, 1, GL_RGBA8, w, h);
  framebuffer(frameFbo, frameColor, 0);
  if (!Direct()) storage(sceneColor, samples, GL_RGBA8, sceneWidth, sceneHeight);
  storage(sceneDepth, samples, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
  if (!framebuffer(sceneFbo, Direct() ? frameColor : sceneColor, sceneDepth) && samples > 1) {
    Log::Warning("render: multisampled framebuffer refused; drawing without multisampling");
    samples = highSamples = 1;
    DeleteFramebuffers();
    EnsureFramebuffers(w, h);
    return;
  }
  if (samples > 1 && (sceneWidth != w || sceneHeight != h)) {
    storage(scaledColor, 1, GL_RGBA8, sceneWidth, sceneHeight);
    framebuffer(scaledFbo, scaledColor, 0);
  }
  fboWidth = w;
  fboHeight = h;
}

void GlRenderer::Impl::ResolveScene() {
  if (!sceneResolved) {
    sceneResolved = true;
    if (!Direct()) {
      gl.Disable(GL_SCISSOR_TEST);
      gl.BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
      if (scaledFbo) {
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo);
        gl.BlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo);
      }
      gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
      const bool stretched = sceneWidth != width || sceneHeight != height;
      gl.BlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                         stretched ? GL_LINEAR : GL_NEAREST);
    }
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, frameFbo);
  gl.Viewport(0, 0, width, height);
}

void GlRenderer::Impl::BindSceneTarget() {
  if (!sceneResolved) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    gl.Viewport(0, 0, sceneWidth, sceneHeight);
    return;
  }
  ResolveScene();
  if (!frameDepth) {
    gl.GenRenderbuffers(1, &frameDepth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, frameDepth);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
  }
  if (!frameDepthCleared) {
    frameDepthCleared = true;
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    gl.ClearDepthf(1.0f);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
  }
}

GpuMesh& GlRenderer::Impl::MeshFor(const DrawGroup& group) {
  GpuMesh& m = meshes[group.mesh];
  m.lastUsed = frame;
  if (m.vao) return m;
  const MeshData& data = *group.data;
  gl.GenVertexArrays(1, &m.vao);
  gl.GenBuffers(1, &m.vertices);
  gl.GenBuffers(1, &m.indices);
  gl.BindVertexArray(m.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, m.vertices);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                data.vertices.data(), GL_STATIC_DRAW);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  gl.EnableVertexAttribArray(7);
  gl.VertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, occlusion)));
  for (GLuint a = 2; a <= 6; ++a) {
    gl.EnableVertexAttribArray(a);
    gl.VertexAttribDivisor(a, 1);
  }
  gl.BindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  return m;
}

GLuint GlRenderer::Impl::TextureFor(const TextureSource* source) {
  if (!source || source->image.Empty()) return whiteTexture;
  GpuTexture& t = textures[source];
  t.lastUsed = frame;
  if (!t.id) gl.GenTextures(1, &t.id);
  gl.BindTexture(GL_TEXTURE_2D, t.id);
  if (t.version != source->version && !source->Released()) {
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = source->image.channels == Image::kCoverage;
    gl.TexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, source->image.width, source->image.height, 0,
                  coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, source->image.rgba.data());
    // A coverage texture reads as white with its one channel as alpha, so the interface's shader
    // samples both kinds alike.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, coverage ? GL_ONE : GL_RED);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, coverage ? GL_ONE : GL_GREEN);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, coverage ? GL_ONE : GL_BLUE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, coverage ? GL_RED : GL_ALPHA);
    const GLint filter = source->linearFilter ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = source->version;
    if (source->releasable && options.releaseUploadedPixels) {
      // The owner marked the texture as one it never reads back; the object itself is not const.
      std::vector<uint8_t>().swap(const_cast<TextureSource*>(source)->image.rgba);
      t.kept = true;
    }
  }
  return t.id;
}

const std::vector<GlRenderer::Impl::Ordered>& GlRenderer::Impl::OpaqueOrder(const SceneDrawList& list,
                                                                            const CameraView& camera, float seaLevel) {
  orderScratch.clear();
  std::size_t standing = 0;
  for (const DrawGroup& group : list.groups) {
    if (group.transparent) break;  // opaque groups come first
    if (!group.data || group.instanceCount == 0) continue;
    const MeshData& mesh = *group.data;
    const Vector3 centre = mesh.BoundsCenter();
    const Vector3 extent = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
    // Standing things by the nearest of their instances' depths, ground by its highest top: both
    // keys grow for what should come later, standing things before all ground.
    float key = std::numeric_limits<float>::max();
    for (uint32_t i = 0; i < group.instanceCount; ++i) {
      const Matrix4& m = list.instances[group.firstInstance + i].model;
      const Vector3 at = m.MultiplyPoint3x4(centre);
      if (mesh.castsShadow) {
        key = std::min(key, Vector3::Dot(at - camera.position, camera.forward));
      } else {
        const float up = std::abs(m(1, 0)) * extent.x + std::abs(m(1, 1)) * extent.y + std::abs(m(1, 2)) * extent.z;
        key = std::min(key, -(at.y + up));
      }
    }
    if (mesh.castsShadow) ++standing;
    orderScratch.emplace_back(key, &group);
  }
  std::stable_partition(orderScratch.begin(), orderScratch.end(),
                        [](const auto& entry) { return entry.second->data->castsShadow; });
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::stable_sort(orderScratch.begin(), orderScratch.begin() + static_cast<std::ptrdiff_t>(standing), byKey);
  std::stable_sort(orderScratch.begin() + static_cast<std::ptrdiff_t>(standing), orderScratch.end(), byKey);
  opaqueOrder.clear();
  for (const auto& [key, group] : orderScratch) {
    // A ground's key is minus its highest top.
    opaqueOrder.push_back({group, !group->data->castsShadow && -key < seaLevel - 0.05f});
  }
  return opaqueOrder;
}

// Meshes of unloaded scenes and textures of freed images would otherwise stay on the GPU forever.
void GlRenderer::Impl::Evict() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsed > kEvictAfterFrames) {
      gl.DeleteVertexArrays(1, &it->second.vao);
      gl.DeleteBuffers(1, &it->second.vertices);
      gl.DeleteBuffers(1, &it->second.indices);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    // A texture whose pixels were freed could not come back: it stays.
    if (frame - it->second.lastUsed > kEvictAfterFrames && !it->second.kept) {
      gl.DeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

std::string GlRenderer::ShaderPreamble(GlDialect dialect) {
  if (dialect == GlDialect::Es30) return "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
  return "#version 330 core\n";
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlProcLoader& loader, const Options& options, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  std::string missing;
  if (!impl->gl.Load(loader, missing)) {
    error = "the GL context lacks " + missing;
    impl->gl = GlApi{};
    return nullptr;
  }
  if (!impl->Init(error)) return nullptr;
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::string GlRenderer::DriverDescription() const {
  const GlApi& gl = impl_->gl;
  auto text = [&](GLenum name) {
    const GLubyte* s = gl.GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

void GlRenderer::BeginFrame(int width, int height, Color clear) {
  Impl& r = *impl_;
  ++r.frame;
  r.frameReady = false;
  r.sceneResolved = false;
  r.frameDepthCleared = false;
  r.sceneStarted = false;
  r.uiDrawsThisFrame = 0;
  r.draws = {};
  r.clearColor = clear;
  r.EnsureFramebuffers(std::max(1, width), std::max(1, height));
  r.ClearScene();
}

void GlRenderer::Impl::ClearScene() {
  gl.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  gl.Viewport(0, 0, sceneWidth, sceneHeight);
  gl.Disable(GL_SCISSOR_TEST);
  gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl.DepthMask(GL_TRUE);
  gl.ClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
  gl.ClearDepthf(1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Impl::SampleFor(RenderQuality quality) {
  const int wanted = quality == RenderQuality::Low ? 1 : highSamples;
  if (sceneStarted || sceneResolved || wanted == samples) return;
  // Only the cleared buffers are lost: make them again at the new count and clear them again.
  samples = wanted;
  DeleteFramebuffers();
  EnsureFramebuffers(width, height);
  ClearScene();
}

bool GlRenderer::Impl::EnsureLook() {
  if (shadow) return true;
  if (lookFailed) return false;
  auto compile = [this](GLuint& program, const char* vertex, const char* fragment, std::string& error) {
    return Compile(program, vertex, fragment, error);
  };
  std::string error;
  shadow = std::make_unique<GlShadowMap>();
  if (!CompileScene(scene.landShadowed, false, true, error) || !shadow->Init(gl, compile, error)) {
    Log::Warning("render: no shadows or sky (", error, "); drawing the plain look");
    shadow.reset();
    gl.DeleteProgram(scene.landShadowed.id);
    scene.landShadowed.id = 0;
    lookFailed = true;
    return false;
  }
  sky = std::make_unique<GlSky>(gl);
  return true;
}

void GlRenderer::DrawScene(const SceneDrawList& list, const CameraView& camera) {
  Impl& r = *impl_;
  const GlApi& gl = r.gl;
  if (list.groups.empty() && list.particles.Empty() && list.blobs.empty()) return;
  const SceneLighting& light = list.lighting;
  r.SampleFor(light.quality);
  r.sceneStarted = true;
  const Vector3 sun = light.sunDirection.Normalized();

  gl.BindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(DrawInstance)),
                list.instances.data(), GL_STREAM_DRAW);
  // The High look: the sun's depth over what the camera sees (out to where the fog hides all),
  // the clouds' puffs with it, so their shadows drift over the island.
  SunShadowFit fit;
  if (light.quality == RenderQuality::High && r.EnsureLook()) {
    const float reach = light.fogEnd > light.fogStart ? light.fogEnd : 120.0f;
    fit = FitSunShadow(camera, sun, reach, 4.0f, SkyClouds::kHeight + 8, GlShadowMap::kResolution);
    if (fit.valid) {
      const Vector3 focus = camera.position + camera.forward * 20.0f;
      r.cloudScratch = SkyClouds::Puffs(list.time, focus);
      r.shadow->Render(list, fit, r.instanceBuffer, r.cloudScratch, r.sky->CloudVao(), r.sky->CloudIndexCount(),
                       [&r](const DrawGroup& group, GLsizei& indexCount) {
                         const GpuMesh& mesh = r.MeshFor(group);
                         indexCount = mesh.indexCount;
                         return mesh.vao;
                       });
      r.draws.shadow = r.shadow->Draws();
    }
  }
  r.BindSceneTarget();
  const bool shadowed = fit.valid;
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_BACK);
  // The view flips our left-handed world into GL's right-handed space, so outward faces whose
  // cross(b - a, c - a) points at the eye arrive clockwise on screen.
  gl.FrontFace(GL_CW);
  gl.Disable(GL_BLEND);
  gl.DepthMask(GL_TRUE);

  // The sky nearest the horizon: the clear colour paled towards white.
  const Color c = camera.clearColor;
  const Color haze{c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.3f, 1};
  // Clip space to texture space: the map is sampled where the sun's view puts a point.
  const Matrix4 shadowMatrix =
      Matrix4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4::Scale({0.5f, 0.5f, 0.5f}) * fit.viewProjection;
  if (shadowed) {
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, r.shadow->Texture());
    gl.ActiveTexture(GL_TEXTURE0);
  }
  for (const SceneProgram* program : r.scene.All()) {
    const SceneProgram& p = *program;
    if (!p.id) continue;  // not made yet (the shadowed one before the first High frame)
    const bool water = &p == &r.scene.water;
    gl.UseProgram(p.id);
    p.lit.Set(gl, list, camera, haze, water ? 0.12f : 0.0f);
    if (shadowed && p.shadowMap >= 0) {
      gl.UniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMatrix.m.data());
      gl.Uniform1i(p.shadowMap, 1);
    }
  }
  const SceneProgram* program = &r.scene.water;

  gl.BindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
  // Draws a group's instances of its mesh with whatever program is bound: the scene's, the water
  // pass's, or the water pass's heights.
  const auto drawGroup = [&](const DrawGroup& group) {
    const GpuMesh& mesh = r.MeshFor(group);
    gl.BindVertexArray(mesh.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
    const std::size_t base = static_cast<std::size_t>(group.firstInstance) * sizeof(DrawInstance);
    const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
    for (GLuint column = 0; column < 4; ++column) {
      gl.VertexAttribPointer(
          2 + column, 4, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + column * 4 * sizeof(float)));
    }
    gl.VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
    gl.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                             static_cast<GLsizei>(group.instanceCount));
  };
  // At High the water is the water pass's: ripples, and on the sea depth colour and foam at the
  // coast. It takes no sun shadow, as the plain water does not: the sea fills most of the screen,
  // and the map's look-up would double its cost on a software rasteriser.
  const bool waterLook = GlWaterPass::Draws(light.quality);
  if (waterLook && r.WaterPass().Prepare(list, camera, r.frame, drawGroup)) program = nullptr;
  // Picks the group's program (the water pass's for water at High, else the scene's of its
  // surface and the look's shadows), then draws it.
  const auto draw = [&](const DrawGroup& group, bool takesShadow) {
    const bool water = group.data->surface == MeshSurface::Water;
    if (water && waterLook && r.WaterPass().Use(list, camera, haze, group.transparent, r.frame)) {
      program = nullptr;  // the water pass's own program is bound
    } else if (const SceneProgram* wanted = &r.scene.For(water, shadowed && takesShadow); wanted != program) {
      program = wanted;
      gl.UseProgram(program->id);
    }
    drawGroup(group);
    ++r.draws.scene;
  };
  auto drawable = [](const DrawGroup& g) { return g.data && g.instanceCount > 0 && !g.data->indices.empty(); };
  // The sea's level: that of the first see-through water.
  float seaLevel = -std::numeric_limits<float>::max();
  for (const DrawGroup& group : list.groups) {
    if (group.transparent && group.data && group.data->surface == MeshSurface::Water && group.instanceCount > 0) {
      seaLevel = list.instances[group.firstInstance].model(1, 3);
      break;
    }
  }
  for (const Impl::Ordered& o : r.OpaqueOrder(list, camera, seaLevel)) {
    if (drawable(*o.group)) draw(*o.group, !o.underSea);
  }
  // Transparent things are sorted far to near; they test depth but leave it for what follows. The
  // water is drawn here, in its place among them, with the program of its surface.
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.DepthMask(GL_FALSE);
  for (const DrawGroup& group : list.groups) {
    if (group.transparent && drawable(group)) draw(group, true);
  }
  gl.BindVertexArray(0);
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_BLEND);
  r.DrawParticles(list.particles, list.blobs, camera);
  // Last of all, once the scene's target is done with: leaving it earlier for the heights' own
  // target would make a tiled rasteriser store the scene's samples and load them again for the
  // contact shadows and particles.
  if (waterLook) r.WaterPass().Finish(list, camera, r.frame, drawGroup);
}

void GlRenderer::DrawUi(const UiDrawList& list) {
  Impl& r = *impl_;
  const GlApi& gl = r.gl;
  if (list.batches.empty() || list.indices.empty()) return;
  r.ResolveScene();
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.UseProgram(r.ui.id);
  gl.Uniform2f(r.ui.screenSize, static_cast<float>(r.width), static_cast<float>(r.height));
  gl.Uniform1i(r.ui.texture, 0);
  gl.ActiveTexture(GL_TEXTURE0);
  // A frame's interface is mostly last frame's: what did not change stays in the buffers.
  constexpr std::size_t kUiSlots = 4;
  const std::size_t slotIndex = std::min(r.uiDrawsThisFrame++, kUiSlots - 1);
  if (slotIndex >= r.uiSlots.size()) {
    auto slot = std::make_unique<Impl::UiSlot>();
    r.MakeVertexArray<GlUiVertex>(slot->vao, slot->vertices, slot->indices, 2, GL_UNSIGNED_SHORT, GL_UNSIGNED_BYTE);
    r.uiSlots.push_back(std::move(slot));
  }
  Impl::UiSlot& slot = *r.uiSlots[slotIndex];
  gl.BindVertexArray(slot.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, slot.vertices);
  const GlUiBatcher::Changes changes = slot.batcher.Build(list);
  const std::vector<GlUiVertex>& vertices = slot.batcher.Vertices();
  const std::vector<uint32_t>& indices = slot.batcher.Indices();
  if (changes.vertices) {
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlUiVertex)), vertices.data(),
                  GL_STREAM_DRAW);
  }
  if (changes.indices) {
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STREAM_DRAW);
  }
  for (const UiBatch& batch : slot.batcher.Batches()) {
    if (batch.indexCount == 0) continue;
    if (batch.clip.width > 0 && batch.clip.height > 0) {
      gl.Enable(GL_SCISSOR_TEST);
      const int x0 = static_cast<int>(std::floor(batch.clip.x));
      const int y0 = static_cast<int>(std::floor(batch.clip.y));
      const int x1 = static_cast<int>(std::ceil(batch.clip.x + batch.clip.width));
      const int y1 = static_cast<int>(std::ceil(batch.clip.y + batch.clip.height));
      gl.Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      gl.Disable(GL_SCISSOR_TEST);
    }
    gl.BindTexture(GL_TEXTURE_2D, r.TextureFor(batch.texture));
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(uint32_t)));
    ++r.draws.ui;
  }
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_BLEND);
  gl.BindVertexArray(0);
}

void GlRenderer::EndFrame() {
  Impl& r = *impl_;
  const GlApi& gl = r.gl;
  r.ResolveScene();
  if (!r.options.offscreen) {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, r.frameFbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, r.width, r.height, 0, 0, r.width, r.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  r.frameReady = true;
  if (const GLenum e = gl.GetError(); e != GL_NO_ERROR) Log::Warning("render: GL error ", e, " in frame ", r.frame);
  if (r.frame % 120 == 0) r.Evict();
}

bool GlRenderer::ReadPixels(Image& out) {
  Impl& r = *impl_;
  const GlApi& gl = r.gl;
  if (!r.frameReady || !r.frameFbo) return false;
  Image flipped(r.width, r.height);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, r.frameFbo);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.rgba.data());
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows start at the bottom; images start at the top.
  out = Image(r.width, r.height);
  const std::size_t row = static_cast<std::size_t>(r.width) * 4;
  for (int y = 0; y < r.height; ++y) {
    std::memcpy(out.Pixel(0, y), flipped.Pixel(0, r.height - 1 - y), row);
  }
  return gl.GetError() == GL_NO_ERROR;
}

bool GlRenderer::DrawScreenEffect(const ScreenEffect& effect) {
  Impl& r = *impl_;
  if (!r.effects) {
    r.effects = std::make_unique<GlScreenEffects>(
        r.gl, [&r](GLuint& program, const char* vertex, const char* fragment, std::string& error) {
          return r.Compile(program, vertex, fragment, error);
        });
  }
  if (r.sceneResolved) return r.effects->Draw(effect, r.width, r.height);
  r.sceneStarted = true;
  return r.effects->Draw(effect, r.sceneWidth, r.sceneHeight);
}

void GlRenderer::Finish() { impl_->gl.Finish(); }

GlRenderer::DrawCounts GlRenderer::Draws() const { return impl_->draws; }

}  // namespace tw
