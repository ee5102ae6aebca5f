#include "platform/render/gl_ui_batcher.h"

#include <algorithm>
#include <cstring>

namespace tw {
namespace {

bool SameBytes(const void* a, const void* b, std::size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

template <class T>
bool SameArray(const std::vector<T>& a, const T* b, std::size_t count) {
  return a.size() == count && SameBytes(a.data(), b, count * sizeof(T));
}

}  // namespace

void GlUiBatcher::Reset() {
  built_ = false;
  vertices_.clear();
  indices_.clear();
  previousIndices_.clear();
  batches_.clear();
}

GlUiBatcher::Changes GlUiBatcher::Build(const UiDrawList& list) {
  Changes changes;
  // Compared bit for bit: a vertex that moved by any amount is a different picture.
  changes.vertices = !built_ || !SameArray(vertices_, list.vertices.data(), list.vertices.size());
  if (changes.vertices) vertices_.assign(list.vertices.begin(), list.vertices.end());
  previousIndices_.swap(indices_);
  indices_.clear();
  batches_.clear();
  const auto seen = [&](uint32_t i) { return i < list.vertices.size() && list.vertices[i].color.a > 0; };
  for (const UiBatch& batch : list.batches) {
    const auto first = static_cast<uint32_t>(indices_.size());
    const std::size_t end = std::min<std::size_t>(list.indices.size(), std::size_t{batch.firstIndex} + batch.indexCount);
    for (std::size_t i = batch.firstIndex; i + 3 <= end; i += 3) {
      const uint32_t a = list.indices[i], b = list.indices[i + 1], c = list.indices[i + 2];
      if (!seen(a) && !seen(b) && !seen(c)) continue;
      indices_.insert(indices_.end(), {a, b, c});
    }
    const auto count = static_cast<uint32_t>(indices_.size()) - first;
    if (count == 0) continue;
    if (!batches_.empty() && batches_.back().texture == batch.texture && batches_.back().clip == batch.clip) {
      batches_.back().indexCount += count;
    } else {
      batches_.push_back({batch.texture, batch.clip, first, count});
    }
  }
  changes.indices = !built_ || !SameArray(previousIndices_, indices_.data(), indices_.size());
  built_ = true;
  return changes;
}

}  // namespace tw
