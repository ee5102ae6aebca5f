/*
 * Darkens or tints the finished picture by blending one screen-covering triangle over it. Draw
 * asks ProgramFor for the effect's program, which is compiled on first use from the table in Kinds
 * and then cached, failures included. A usable program gets its screen size and parameters afresh
 * on each draw. The programs share one empty vertex array, and the destructor needs the GL context
 * current to free them.
 */
#include "platform/render/gl_screen_effects.h"

#include <algorithm>

#include "platform/log/log.h"

namespace tw {
namespace {

// The triangle (-1,-1) (3,-1) (-1,3) covers the screen; its corners come from the vertex index,
// so the pass needs no buffers.
constexpr const char* kFullScreenVertex = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Uniforms are the parameter names with a "u" in front, so "_Radius" is u_Radius.
constexpr const char* kDarkenOutsideCircleFragment = R"(
uniform vec2 u_screenSize;
uniform float u_Center_X;
uniform float u_Center_Y;
uniform float u_Radius;
uniform float u_Sharp;
out vec4 fragColor;
void main() {
  vec2 centre = vec2(u_Center_X, u_Center_Y) * u_screenSize;
  // Measured in screen heights, so the circle stays round on any aspect.
  float distanceOut = distance(gl_FragCoord.xy, centre) / u_screenSize.y;
  // Black from the radius outwards; the edge fades in over 1 / sharp screen heights inside it.
  float keep = clamp((u_Radius - distanceOut) * max(u_Sharp, 1.0), 0.0, 1.0);
  fragColor = vec4(vec3(keep), 1.0);
}
)";

struct EffectKind {
  std::string_view kind;
  const char* fragment;
  std::vector<std::pair<const char*, float>> parameters;  // name and the value used when unset
};

const std::vector<EffectKind>& Kinds() {
  // With these defaults the picture is unchanged: on a 16:9 screen the corners lie about 1.02
  // screen heights from the centre, well inside radius 2, so keep clamps to 1. With radius 0.5 and
  // sharpness 200, the edge fades over 1/200 of the height, 5.4 pixels at 1080.
  static const std::vector<EffectKind> kinds = {
      {ScreenEffect::kDarkenOutsideCircle,
       kDarkenOutsideCircleFragment,
       {{"_Center_X", 0.5f}, {"_Center_Y", 0.5f}, {"_Radius", 2.0f}, {"_Sharp", 200.0f}}},
  };
  return kinds;
}

}  // namespace

GlScreenEffects::~GlScreenEffects() {
  // Without loaded entry points there is nothing to call, so nothing is freed.
  if (!gl_.DeleteProgram) return;
  for (auto& [kind, program] : programs_) {
    if (program.id) gl_.DeleteProgram(program.id);
  }
  if (emptyVao_) gl_.DeleteVertexArrays(1, &emptyVao_);
}

// The returned reference stays good when more kinds are added, because an unordered_map does not
// move its elements when it rehashes.
GlScreenEffects::Program& GlScreenEffects::ProgramFor(const std::string& kind) {
  if (auto it = programs_.find(kind); it != programs_.end()) return it->second;
  // The entry goes in before anything can fail, so a failed kind is found by the lookup above next
  // time and is neither compiled nor logged again.
  Program& program = programs_[kind];
  const auto known = std::find_if(Kinds().begin(), Kinds().end(), [&](const EffectKind& k) { return k.kind == kind; });
  if (known == Kinds().end()) {
    Log::Warning("render: no screen effect called '", kind, "'; the picture is left as it is");
    program.failed = true;
    return program;
  }
  std::string error;
  if (!compile_(program.id, kFullScreenVertex, known->fragment, error)) {
    Log::Warning("render: screen effect '", kind, "' cannot be used (", error, "); the picture is left as it is");
    // A failed compile may still have left a program behind; zeroing the id afterwards keeps the
    // destructor from deleting it twice.
    if (program.id) gl_.DeleteProgram(program.id);
    program.id = 0;
    program.failed = true;
    return program;
  }
  program.screenSize = gl_.GetUniformLocation(program.id, "u_screenSize");
  for (const auto& [name, fallback] : known->parameters) {
    const std::string uniform = std::string("u") + name;
    program.parameters.push_back({name, fallback, gl_.GetUniformLocation(program.id, uniform.c_str())});
  }
  if (!emptyVao_) gl_.GenVertexArrays(1, &emptyVao_);
  return program;
}

bool GlScreenEffects::Draw(const ScreenEffect& effect, int width, int height) {
  const Program& program = ProgramFor(effect.kind);
  // Leaves before Draw changes any blend or test state.
  if (program.failed) return false;
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Enable(GL_BLEND);
  // The picture times the effect's colour; the picture's alpha stays.
  gl_.BlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
  gl_.UseProgram(program.id);
  // Centres are fractions of this size: 0.5 on a width of 800 is pixel 400.
  gl_.Uniform2f(program.screenSize, static_cast<float>(width), static_cast<float>(height));
  // Every parameter is set every time: the program keeps values, and an unset one means its default.
  for (const Parameter& p : program.parameters) gl_.Uniform1f(p.location, effect.Float(p.name, p.fallback));
  gl_.BindVertexArray(emptyVao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  gl_.BindVertexArray(0);
  gl_.Disable(GL_BLEND);
  return true;
}

}  // namespace tw
