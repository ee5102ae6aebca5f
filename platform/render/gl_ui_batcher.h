#pragma once
// Turns the interface's draw list into what the GL renderer uploads and draws, with the same
// pixels in fewer draws. Triangles that cannot change a pixel (every corner's colour fully
// transparent, so blending leaves the picture exactly as it was) are dropped, which is most of
// the area of a game's hidden panels and touch catchers. A batch joins an earlier draw of its
// texture and clip when it shares no pixel with what is drawn between them (blending order only
// matters where triangles overlap), so icons, text and plain panels that alternate across the
// screen become a few draws, one for each atlas. It remembers what it built last, so the renderer
// re-uploads only what changed. No GL here: the renderer owns the buffers.

#include <cstdint>
#include <vector>

#include "platform/render/ui_draw_list.h"

namespace tw {

/// An interface vertex as the GPU reads it: the position as it was, the texture coordinate in 16
/// bits a component and the colour in 8 bits a channel (as much as the frame keeps), in half the
/// memory of a UiVertex. Coordinates and channels outside 0..1 are taken to their nearest end.
struct GlUiVertex {
  Vector2 position;
  uint16_t uv[2];    // 0..65535 for 0..1
  uint8_t color[4];  // 0..255 for 0..1

  static GlUiVertex From(const UiVertex& v);
  /// The texture coordinate and colour the GPU sees.
  Vector2 Uv() const { return {uv[0] / 65535.0f, uv[1] / 65535.0f}; }
  Color Tint() const { return {color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f}; }
};

class GlUiBatcher {
 public:
  /// Which of the built arrays differ from the previous Build's (both true the first time).
  struct Changes {
    bool vertices = true;
    bool indices = true;
  };

  /// How many draws back a batch looks for one to join (bounds the work on a busy screen).
  static constexpr std::size_t kLookBack = 32;

  /// Rebuilds from `list`: its vertices as the GPU reads them, the indices of the triangles that
  /// can be seen (and whose indices name vertices of the list) and the draws over them.
  Changes Build(const UiDrawList& list);

  const std::vector<GlUiVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const std::vector<UiBatch>& Batches() const { return batches_; }

 private:
  struct Box {
    float x0, y0, x1, y1;  // screen pixels
    /// Whether a pixel could lie in both.
    bool Meets(const Box& other) const;
  };
  struct Run {
    const TextureSource* texture = nullptr;
    UiClipRect clip;
    std::vector<uint32_t> indices;
    std::vector<Box> boxes;  // one for each triangle
    Box bounds{};
  };
  static bool Overlap(const Run& a, const Run& b);
  /// Adds incoming_ to the last run it can join, or as a new run.
  void Place(const TextureSource* texture, const UiClipRect& clip);

  std::vector<Run> runs_;  // kept with their storage from frame to frame; runCount_ are in use
  std::size_t runCount_ = 0;
  Run incoming_;
  std::vector<GlUiVertex> vertices_;
  std::vector<uint32_t> indices_, previousIndices_;
  std::vector<UiBatch> batches_;
  bool built_ = false;
};

}  // namespace tw
