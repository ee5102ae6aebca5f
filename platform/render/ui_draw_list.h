#pragma once
// What the interface hands the renderer each frame: coloured, textured triangles in screen pixels
// (origin bottom-left), in drawing order, batched by texture and clip rectangle.

#include <cstdint>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/image.h"

namespace tw {

struct UiVertex {
  Vector2 position;  // screen pixels
  Vector2 uv;        // 0..1 over the texture, v = 0 at the image's top row
  Color color;       // multiplies the texel; premultiplication is the renderer's business
};

struct UiClipRect {
  float x = 0, y = 0, width = 0, height = 0;  // screen pixels; zero size means no clipping
  bool operator==(const UiClipRect&) const = default;
};

struct UiBatch {
  const TextureSource* texture = nullptr;  // nullptr: plain colour
  UiClipRect clip;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class UiDrawList {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  /// Appends a quad given by its four corners (bottom-left, bottom-right, top-right, top-left).
  void AddQuad(const TextureSource* texture, const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax, Color color,
               UiClipRect clip = {}) {
    const Vector2 uvs[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], color};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, v, 4, idx, 6, clip);
  }
  /// Appends triangles; indices are relative to the given vertices.
  void AddTriangles(const TextureSource* texture, const UiVertex* v, std::size_t vertexCount, const uint32_t* idx,
                    std::size_t indexCount, UiClipRect clip = {}) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), v, v + vertexCount);
    if (batches.empty() || batches.back().texture != texture || !(batches.back().clip == clip)) {
      batches.push_back({texture, clip, static_cast<uint32_t>(indices.size()), 0});
    }
    for (std::size_t i = 0; i < indexCount; ++i) indices.push_back(base + idx[i]);
    batches.back().indexCount += static_cast<uint32_t>(indexCount);
  }

  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
};

}  // namespace tw
