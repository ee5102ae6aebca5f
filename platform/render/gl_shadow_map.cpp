#include "platform/render/gl_shadow_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace tw {

const char* const kShadowDepthVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_viewProjection;
void main() {
  gl_Position = u_viewProjection * (InstanceModel() * vec4(a_position, 1.0));
}
)";

const char* const kShadowDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

namespace {

// Where the ray from `from` towards `to` crosses the plane at `height`, no farther than `limit`
// from `from`; nullopt-like false when it never reaches the plane going forwards.
bool CrossPlane(Vector3 from, Vector3 to, float height, float limit, Vector3& out) {
  const Vector3 d = to - from;
  const float length = d.Magnitude();
  if (length < 1e-6f) return false;
  const Vector3 dir = d / length;
  float t = limit;
  if (std::fabs(dir.y) > 1e-6f) {
    const float hit = (height - from.y) / dir.y;
    if (hit >= 0) t = std::min(t, hit);
  }
  // A ray that never comes down to the plane within the limit still bounds what is seen there.
  out = from + dir * t;
  return true;
}

}  // namespace

SunShadowFit FitSunShadow(const CameraView& camera, Vector3 sunDirection, float maxDistance, float standHeight,
                          float casterHeight, int resolution) {
  SunShadowFit fit;
  bool ok = false;
  const Matrix4 inverse = camera.viewProjection.Inverse(&ok);
  if (!ok || resolution <= 0) return fit;
  const Vector3 sun = sunDirection.Normalized();
  // A fixed sun view through the world's origin: only the box moves with the camera, in whole
  // texels, so the map's texels stay put on the ground.
  const Matrix4 sunView =
      Matrix4::LookAt(-sun, Vector3::Zero(), std::fabs(sun.y) < 0.99f ? Vector3::Up() : Vector3::Forward());
  float minX = std::numeric_limits<float>::max(), minY = minX, minZ = minX;
  float maxX = -minX, maxY = -minX, maxZ = -minX;
  auto include = [&](Vector3 world, bool footprint) {
    const Vector3 p = sunView.MultiplyPoint3x4(world);
    if (footprint) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  };
  int seen = 0;
  for (const float x : {-1.0f, 1.0f}) {
    for (const float y : {-1.0f, 1.0f}) {
      const Vector3 nearPoint = inverse.MultiplyPoint({x, y, -1});
      const Vector3 farPoint = inverse.MultiplyPoint({x, y, 1});
      if (farPoint.y >= nearPoint.y && nearPoint.y > standHeight) continue;  // looks up: no ground there
      ++seen;
      for (const float h : {0.0f, standHeight}) {
        Vector3 p;
        if (!CrossPlane(nearPoint, farPoint, h, maxDistance, p)) continue;
        include(p, true);
        // Up the sun's ray from there: the same place in the map, nearer the sun.
        include(p - sun * ((casterHeight - h) / std::max(-sun.y, 0.05f)), false);
      }
    }
  }
  if (seen == 0 || minX >= maxX || minY >= maxY) return fit;
  const float span = std::max(maxX - minX, maxY - minY);
  // Texel sizes come in steps of 1/2048 unit, so a view that only moves keeps its texels exactly.
  fit.texelSize = std::ceil(span / static_cast<float>(resolution) * 2048.0f) / 2048.0f;
  // Square texels: the longer side sets the size; the box then snaps to whole texels.
  const float left = std::floor(minX / fit.texelSize) * fit.texelSize;
  const float bottom = std::floor(minY / fit.texelSize) * fit.texelSize;
  const float side = fit.texelSize * static_cast<float>(resolution);
  // Visible points lie at negative z in the sun's view; the margin keeps casters near the edge.
  const float nearClip = -maxZ - 1.0f;
  const float farClip = -minZ + 1.0f;
  fit.viewProjection = Matrix4::Orthographic(left, left + side, bottom, bottom + side, nearClip, farClip) * sunView;
  fit.valid = true;
  return fit;
}

bool GlShadowMap::Setup(GLuint program, std::string& error) {
  const GlApi& gl = *gl_;
  program_ = program;
  viewProjection_ = gl.GetUniformLocation(program_, "u_viewProjection");
  gl.GenTextures(1, &texture_);
  gl.BindTexture(GL_TEXTURE_2D, texture_);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kResolution, kResolution, 0, GL_DEPTH_COMPONENT,
                GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a comparison gives each tap a 2x2 blend, so a few taps already look soft.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  gl.GenFramebuffers(1, &fbo_);
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  gl.DrawBuffers(1, &none);
  gl.ReadBuffer(GL_NONE);
  const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the shadow map's depth framebuffer is incomplete";
    return false;
  }
  gl.GenBuffers(1, &extraBuffer_);
  return true;
}

GlShadowMap::~GlShadowMap() {
  if (!gl_) return;
  gl_->DeleteFramebuffers(1, &fbo_);
  gl_->DeleteTextures(1, &texture_);
  gl_->DeleteBuffers(1, &extraBuffer_);
  gl_->DeleteProgram(program_);
}

void GlShadowMap::Render(const SceneDrawList& list, const SunShadowFit& fit, GLuint instanceBuffer,
                         const std::vector<DrawInstance>& extra, GLuint extraVao, GLsizei extraIndexCount,
                         const std::function<GLuint(const DrawGroup&, GLsizei&)>& meshVao) {
  const GlApi& gl = *gl_;
  draws_ = 0;
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl.Viewport(0, 0, kResolution, kResolution);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_BLEND);
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.DepthMask(GL_TRUE);
  gl.ClearDepthf(1.0f);
  gl.Clear(GL_DEPTH_BUFFER_BIT);
  // Only the faces turned away from the sun: every caster is closed, so its far side casts the
  // same shadow for half the fill (the clouds' puffs cover much of the map), and a lit face never
  // shadows itself.
  gl.Enable(GL_CULL_FACE);
  gl.FrontFace(GL_CW);
  gl.CullFace(GL_FRONT);
  gl.Enable(GL_POLYGON_OFFSET_FILL);
  gl.PolygonOffset(1.5f, 2.0f);
  gl.UseProgram(program_);
  gl.UniformMatrix4fv(viewProjection_, 1, GL_FALSE, fit.viewProjection.m.data());
  const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
  auto pointInstances = [&](GLuint buffer, std::size_t first) {
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t base = first * sizeof(DrawInstance);
    for (GLuint column = 0; column < 4; ++column) {
      gl.VertexAttribPointer(
          2 + column, 4, GL_FLOAT, GL_FALSE, stride,
          reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + column * 4 * sizeof(float)));
    }
  };
  for (const DrawGroup& group : list.groups) {
    if (group.transparent) break;  // opaque groups come first
    if (!group.data || !group.data->castsShadow || group.instanceCount == 0 || group.data->indices.empty()) continue;
    GLsizei indexCount = 0;
    gl.BindVertexArray(meshVao(group, indexCount));
    pointInstances(instanceBuffer, group.firstInstance);
    gl.DrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                             static_cast<GLsizei>(group.instanceCount));
    ++draws_;
  }
  if (!extra.empty() && extraVao) {
    gl.BindBuffer(GL_ARRAY_BUFFER, extraBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(extra.size() * sizeof(DrawInstance)), extra.data(),
                  GL_STREAM_DRAW);
    gl.BindVertexArray(extraVao);
    pointInstances(extraBuffer_, 0);
    gl.DrawElementsInstanced(GL_TRIANGLES, extraIndexCount, GL_UNSIGNED_INT, nullptr,
                             static_cast<GLsizei>(extra.size()));
    ++draws_;
  }
  gl.BindVertexArray(0);
  gl.Disable(GL_POLYGON_OFFSET_FILL);
  gl.CullFace(GL_BACK);
}

}  // namespace tw
