/*
 * Makes drifting clouds out of flattened globes. Puffs works out each globe's place and size from
 * the time and a centre alone, keeping no state between calls, while GlSky owns the one globe mesh
 * they are instances of. Its vertex array leaves the instance matrix pointers unset, so the pass
 * that draws it must point attributes 2 to 5 at its instance buffer first, as GlShadowMap::Render
 * does.
 */
#include "platform/render/gl_sky.h"

#include <cmath>
#include <cstddef>

#include "platform/render/mesh_factory.h"

namespace tw {

namespace {

// A cheap repeatable spread of numbers in [0, 1) per cloud and puff.
float Hash(int a, int b) {
  const float v = std::sin(static_cast<float>(a) * 12.9898f + static_cast<float>(b) * 78.233f) * 43758.5453f;
  return v - std::floor(v);
}

// Shifts v by whole tiles into the tile-wide span around centre. With centre 0 and tile 100, 130
// becomes 30, and floor makes -70 land on 30 too.
float Wrap(float v, float centre, float tile) {
  const float d = v - centre + tile * 0.5f;
  return centre - tile * 0.5f + (d - std::floor(d / tile) * tile);
}

}  // namespace

std::vector<DrawInstance> SkyClouds::Puffs(float time, Vector3 centre) {
  const Vector3 wind = Vector3{1.0f, 0, 0.35f}.Normalized();
  std::vector<DrawInstance> puffs;
  for (int c = 0; c < kClouds; ++c) {
    const float x0 = Hash(c, 1) * kTile + wind.x * kSpeed * time;
    const float z0 = Hash(c, 2) * kTile + wind.z * kSpeed * time;
    const float size = 4.5f + 3.5f * Hash(c, 3);
    // Gives 3 to 5 puffs, as the hash stays below 1. The hash keys 10, 20 and 30 plus p would
    // overlap from 11 puffs on.
    const int count = 3 + static_cast<int>(Hash(c, 4) * 3);
    for (int p = 0; p < count; ++p) {
      const float angle = Hash(c, 10 + p) * 6.2831853f;
      const float reach = size * 0.8f * Hash(c, 20 + p);
      const float r = size * (0.55f + 0.45f * Hash(c, 30 + p));
      // Each puff wraps by itself, so a cloud crosses the tile's edge puff by puff. A moving
      // centre shifts puffs only by whole tiles.
      const Vector3 at{Wrap(x0 + std::cos(angle) * reach, centre.x, kTile), kHeight,
                       Wrap(z0 + std::sin(angle) * reach, centre.z, kTile)};
      puffs.push_back({Matrix4::Translate(at) * Matrix4::Scale({r, r * 0.35f, r * 0.8f}), Color::White()});
    }
  }
  return puffs;
}

GlSky::GlSky(const GlApi& gl) : gl_(gl) {
  // A unit globe centred on its origin (the factory's rests on y = 0: moved down by its radius).
  MeshData globe = MeshFactory::Sphere(1, 8, 5);
  for (MeshVertex& v : globe.vertices) v.position.y -= 1;
  gl.GenVertexArrays(1, &cloudVao_);
  gl.GenBuffers(1, &cloudVertices_);
  gl.GenBuffers(1, &cloudIndices_);
  gl.BindVertexArray(cloudVao_);
  gl.BindBuffer(GL_ARRAY_BUFFER, cloudVertices_);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(globe.vertices.size() * sizeof(MeshVertex)),
                globe.vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it has to be made while that array is bound.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, cloudIndices_);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(globe.indices.size() * sizeof(uint32_t)),
                globe.indices.data(), GL_STATIC_DRAW);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(MeshVertex)),
                         reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  for (GLuint a = 2; a <= 5; ++a) {
    gl.EnableVertexAttribArray(a);
    // Divisor 1 steps the matrix columns once per instance, not per vertex.
    gl.VertexAttribDivisor(a, 1);
  }
  gl.BindVertexArray(0);
  cloudIndexCount_ = static_cast<GLsizei>(globe.indices.size());
}

GlSky::~GlSky() {
  gl_.DeleteVertexArrays(1, &cloudVao_);
  gl_.DeleteBuffers(1, &cloudVertices_);
  gl_.DeleteBuffers(1, &cloudIndices_);
}

}  // namespace tw
