#pragma once
// Turns the interface's draw list into what the GL renderer uploads and draws. Triangles that
// cannot change a pixel (every corner's colour fully transparent, so blending leaves the picture
// exactly as it was) are dropped, which is most of the area of a game's hidden panels and touch
// catchers; batches that then meet with the same texture and clip become one draw. It remembers
// what it built last, so the renderer re-uploads only what changed. No GL here: the renderer
// owns the buffers.

#include <cstdint>
#include <vector>

#include "platform/render/ui_draw_list.h"

namespace tw {

class GlUiBatcher {
 public:
  /// Which of the built arrays differ from the previous Build's (both true the first time).
  struct Changes {
    bool vertices = true;
    bool indices = true;
  };

  /// Rebuilds from `list`: the same vertices, the indices of the triangles that can be seen and
  /// the draws over them, in the list's order.
  Changes Build(const UiDrawList& list);
  /// Forgets what was built, so the next Build reports everything changed (new GL buffers).
  void Reset();

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const std::vector<UiBatch>& Batches() const { return batches_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_, previousIndices_;
  std::vector<UiBatch> batches_;
  bool built_ = false;
};

}  // namespace tw
