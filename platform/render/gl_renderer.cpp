#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_screen_effects.h"
#include "platform/render/gl_ui_batcher.h"
#include "platform/render/gl_water_pass.h"

namespace tw {
namespace {

// One source for both dialects: GLSL 3.30 and GLSL ES 3.00 agree on everything used here.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform float u_time;
uniform float u_wave;
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_color;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  if (TW_WATER && u_wave > 0.0) {
    // A few crossing swells in world space, so neighbouring water tiles meet seamlessly.
    float t = u_time;
    // The object's y scale (which cannot thicken a flat plane) scales the swell: calm ponds.
    float swell = u_wave * length(model[1].xyz);
    world.y += swell * (0.55 * sin(world.x * 0.55 + t * 1.1) + 0.35 * sin(world.z * 0.8 - t * 1.4) +
                         0.25 * sin((world.x + world.z) * 1.7 + t * 2.1));
  }
  // For a rotation times a scale, dividing by the squared column lengths gives the normal matrix.
  mat3 m = mat3(model);
  vec3 inverseScaleSq = vec3(1.0 / dot(m[0], m[0]), 1.0 / dot(m[1], m[1]), 1.0 / dot(m[2], m[2]));
  v_normal = m * (a_normal * inverseScaleSq);
  v_worldPos = world.xyz;
  v_color = a_color;
  gl_Position = u_viewProjection * world;
}
)";

constexpr const char* kSceneFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPosition;
uniform float u_faceted;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_normal);
  if (TW_WATER && u_faceted > 0.5) {
    // Waved water has no stored normals: take each facet's from the surface itself.
    n = normalize(cross(dFdx(v_worldPos), dFdy(v_worldPos)));
    if (n.y < 0.0) n = -n;
  }
  float diffuse = max(dot(n, -u_sunDirection), 0.0);
  vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = v_color.rgb * (ambient + u_sunColor * diffuse);
  if (TW_WATER && u_faceted > 0.5) {
    vec3 toEye = normalize(u_cameraPosition - v_worldPos);
    vec3 halfway = normalize(toEye - u_sunDirection);
    lit += u_sunColor * pow(max(dot(n, halfway), 0.0), 48.0) * 0.35;
  }
  // Distance fades into the sky colour, so the sea's far edge melts into a horizon.
  float fog = u_fogRange.y > u_fogRange.x
      ? clamp((distance(u_cameraPosition, v_worldPos) - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0)
      : 0.0;
  fragColor = vec4(mix(min(lit, vec3(1.0)), u_fogColor, fog * fog), v_color.a);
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
};

struct SceneProgram {
  GLuint id = 0;
  GLint viewProjection = -1, time = -1, wave = -1, sunDirection = -1, sunColor = -1, skyAmbient = -1,
        groundAmbient = -1, cameraPosition = -1, faceted = -1, fogColor = -1, fogRange = -1;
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

Vector3 Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k}; }

}  // namespace

struct GlRenderer::Impl {
  GlApi gl;
  Options options;
  // Land and water: one source, the water's parts compiled out of the land's program, where a
  // software rasteriser would otherwise run them masked for every pixel.
  SceneProgram scene, water;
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
  int fboWidth = 0, fboHeight = 0, samples = 1;
  int width = 1, height = 1;
  int sceneWidth = 1, sceneHeight = 1;
  int64_t frame = 0;
  bool frameReady = false;
  bool sceneResolved = false;
  bool frameDepthCleared = false;
  std::unordered_map<MeshId, GpuMesh> meshes;
  std::unordered_map<const TextureSource*, GpuTexture> textures;
  std::unique_ptr<GlScreenEffects> effects;  // made at the first effect a frame asks for
  std::unique_ptr<GlWaterPass> waterPass;    // made at the first water of the full look

  ~Impl();
  bool Compile(GLuint& program, const char* vertex, const char* fragment, std::string& error);
  bool Init(std::string& error);
  void EnsureFramebuffers(int w, int h);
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
  /// A vertex array over a fresh vertex and index buffer, for vertices of position, uv and colour.
  template <class Vertex>
  void MakeVertexArray(GLuint& vao, GLuint& vertices, GLuint& indices, GLint positionSize);
  void DrawParticles(const ParticleDrawList& particles, const CameraView& camera);
  void Evict();
  GlWaterPass& WaterPass() {
    if (!waterPass) {
      waterPass = std::make_unique<GlWaterPass>(gl, [this](GLuint& p, const char* v, const char* f, std::string& e) {
        return Compile(p, v, f, e);
      });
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
  gl.DeleteProgram(scene.id);
  gl.DeleteProgram(water.id);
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

bool GlRenderer::Impl::Init(std::string& error) {
  const std::string landVertex = std::string("#define TW_WATER false\n") + kSceneVertex;
  const std::string landFragment = std::string("#define TW_WATER false\n") + kSceneFragment;
  const std::string waterVertex = std::string("#define TW_WATER true\n") + kSceneVertex;
  const std::string waterFragment = std::string("#define TW_WATER true\n") + kSceneFragment;
  if (!Compile(scene.id, landVertex.c_str(), landFragment.c_str(), error)) return false;
  if (!Compile(water.id, waterVertex.c_str(), waterFragment.c_str(), error)) return false;
  if (!Compile(ui.id, kUiVertex, kUiFragment, error)) return false;
  auto at = [&](GLuint p, const char* name) { return gl.GetUniformLocation(p, name); };
  for (SceneProgram* p : {&scene, &water}) {
    p->viewProjection = at(p->id, "u_viewProjection");
    p->time = at(p->id, "u_time");
    p->wave = at(p->id, "u_wave");
    p->sunDirection = at(p->id, "u_sunDirection");
    p->sunColor = at(p->id, "u_sunColor");
    p->skyAmbient = at(p->id, "u_skyAmbient");
    p->groundAmbient = at(p->id, "u_groundAmbient");
    p->cameraPosition = at(p->id, "u_cameraPosition");
    p->faceted = at(p->id, "u_faceted");
    p->fogColor = at(p->id, "u_fogColor");
    p->fogRange = at(p->id, "u_fogRange");
  }
  ui.screenSize = at(ui.id, "u_screenSize");
  ui.texture = at(ui.id, "u_texture");

  gl.GenBuffers(1, &instanceBuffer);

  const uint8_t white[4] = {255, 255, 255, 255};
  gl.GenTextures(1, &whiteTexture);
  gl.BindTexture(GL_TEXTURE_2D, whiteTexture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if (!InitParticles(error)) return false;

  GLint maxSamples = 1;
  gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples = std::clamp(options.samples, 1, std::max(1, static_cast<int>(maxSamples)));
  if (const GLenum e = gl.GetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

template <class Vertex>
void GlRenderer::Impl::MakeVertexArray(GLuint& vao, GLuint& vertices, GLuint& indices, GLint positionSize) {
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
  gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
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

void GlRenderer::Impl::DrawParticles(const ParticleDrawList& list, const CameraView& camera) {
  if (list.Empty()) return;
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
    samples = 1;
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
  if (!sceneResolved) return;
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
  if (t.version != source->version) {
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->image.width, source->image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  source->image.rgba.data());
    const GLint filter = source->linearFilter ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = source->version;
  }
  return t.id;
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
    if (frame - it->second.lastUsed > kEvictAfterFrames) {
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
  const GlApi& gl = r.gl;
  ++r.frame;
  r.frameReady = false;
  r.sceneResolved = false;
  r.frameDepthCleared = false;
  r.uiDrawsThisFrame = 0;
  r.draws = {};
  r.EnsureFramebuffers(std::max(1, width), std::max(1, height));
  gl.BindFramebuffer(GL_FRAMEBUFFER, r.sceneFbo);
  gl.Viewport(0, 0, r.sceneWidth, r.sceneHeight);
  gl.Disable(GL_SCISSOR_TEST);
  gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl.DepthMask(GL_TRUE);
  gl.ClearColor(clear.r, clear.g, clear.b, 1.0f);
  gl.ClearDepthf(1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::DrawScene(const SceneDrawList& list, const CameraView& camera) {
  Impl& r = *impl_;
  const GlApi& gl = r.gl;
  if (list.groups.empty() && list.particles.Empty()) return;
  r.BindSceneTarget();
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_BACK);
  // The view flips our left-handed world into GL's right-handed space, so outward faces whose
  // cross(b - a, c - a) points at the eye arrive clockwise on screen.
  gl.FrontFace(GL_CW);
  gl.Disable(GL_BLEND);
  gl.DepthMask(GL_TRUE);

  const SceneLighting& light = list.lighting;
  const Vector3 sun = light.sunDirection.Normalized();
  const Vector3 sunColor = Scaled(light.sunColor, light.sunIntensity);
  const Vector3 sky = Scaled(light.skyAmbient, light.ambientIntensity);
  const Vector3 ground = Scaled(light.groundAmbient, light.ambientIntensity);
  for (const SceneProgram* p : {&r.water, &r.scene}) {
    gl.UseProgram(p->id);
    gl.UniformMatrix4fv(p->viewProjection, 1, GL_FALSE, camera.viewProjection.m.data());
    gl.Uniform1f(p->time, list.time);
    gl.Uniform3f(p->sunDirection, sun.x, sun.y, sun.z);
    gl.Uniform3f(p->sunColor, sunColor.x, sunColor.y, sunColor.z);
    gl.Uniform3f(p->skyAmbient, sky.x, sky.y, sky.z);
    gl.Uniform3f(p->groundAmbient, ground.x, ground.y, ground.z);
    gl.Uniform3f(p->cameraPosition, camera.position.x, camera.position.y, camera.position.z);
    gl.Uniform3f(p->fogColor, camera.clearColor.r, camera.clearColor.g, camera.clearColor.b);
    gl.Uniform2f(p->fogRange, light.fogStart, light.fogEnd);
  }
  const SceneProgram* program = &r.scene;

  gl.BindBuffer(GL_ARRAY_BUFFER, r.instanceBuffer);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(DrawInstance)),
                list.instances.data(), GL_STREAM_DRAW);
  // Draws a group's instances of its mesh with the program bound.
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
  const bool waterLook = GlWaterPass::Draws(light.quality);
  if (waterLook && r.WaterPass().Prepare(list, camera, r.frame, drawGroup)) program = nullptr;
  bool blending = false;
  for (const DrawGroup& group : list.groups) {
    if (!group.data || group.instanceCount == 0 || group.data->indices.empty()) continue;
    if (group.transparent && !blending) {
      // Transparent things are sorted far to near; they test depth but leave it for what follows.
      gl.Enable(GL_BLEND);
      gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl.DepthMask(GL_FALSE);
      blending = true;
    }
    const bool water = group.data->surface == MeshSurface::Water;
    if (water && waterLook && r.WaterPass().Use(list, camera, group.transparent, r.frame)) {
      program = nullptr;  // the water pass's own program is bound
    } else {
      if (const SceneProgram* wanted = water ? &r.water : &r.scene; wanted != program) {
        program = wanted;
        gl.UseProgram(program->id);
      }
      gl.Uniform1f(program->wave, water ? 0.12f : 0.0f);
      gl.Uniform1f(program->faceted, water ? 1.0f : 0.0f);
    }
    drawGroup(group);
    ++r.draws.scene;
  }
  gl.BindVertexArray(0);
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_BLEND);
  if (waterLook) r.WaterPass().Finish(list, camera, r.frame, drawGroup);
  r.DrawParticles(list.particles, camera);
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
    r.MakeVertexArray<UiVertex>(slot->vao, slot->vertices, slot->indices, 2);
    r.uiSlots.push_back(std::move(slot));
  }
  Impl::UiSlot& slot = *r.uiSlots[slotIndex];
  gl.BindVertexArray(slot.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, slot.vertices);
  const GlUiBatcher::Changes changes = slot.batcher.Build(list);
  const std::vector<UiVertex>& vertices = slot.batcher.Vertices();
  const std::vector<uint32_t>& indices = slot.batcher.Indices();
  if (changes.vertices) {
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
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
  return r.effects->Draw(effect, r.sceneWidth, r.sceneHeight);
}

void GlRenderer::Finish() { impl_->gl.Finish(); }

GlRenderer::DrawCounts GlRenderer::Draws() const { return impl_->draws; }

}  // namespace tw
