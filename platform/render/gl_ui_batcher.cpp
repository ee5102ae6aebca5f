#include "platform/render/gl_ui_batcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tw {
namespace {

bool SameBytes(const void* a, const void* b, std::size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

template <class T>
bool SameArray(const std::vector<T>& a, const T* b, std::size_t count) {
  return a.size() == count && SameBytes(a.data(), b, count * sizeof(T));
}

uint16_t Unorm16(float x) {
  if (!(x > 0)) return 0;  // NaN too
  if (x >= 1) return 65535;
  return static_cast<uint16_t>(x * 65535.0f + 0.5f);
}

uint8_t Unorm8(float x) {
  if (!(x > 0)) return 0;
  if (x >= 1) return 255;
  return static_cast<uint8_t>(x * 255.0f + 0.5f);
}

}  // namespace

GlUiVertex GlUiVertex::From(const UiVertex& v) {
  return {v.position,
          {Unorm16(v.uv.x), Unorm16(v.uv.y)},
          {Unorm8(v.color.r), Unorm8(v.color.g), Unorm8(v.color.b), Unorm8(v.color.a)}};
}

bool GlUiBatcher::Box::Meets(const Box& o) const {
  // A pixel is drawn by a triangle whose box holds its centre; a pixel's margin either side
  // keeps boxes that merely touch apart from ones that could share a pixel.
  return x0 < o.x1 + 1 && o.x0 < x1 + 1 && y0 < o.y1 + 1 && o.y0 < y1 + 1;
}

bool GlUiBatcher::Overlap(const Run& a, const Run& b) {
  if (!a.bounds.Meets(b.bounds)) return false;
  for (const Box& x : a.boxes) {
    if (!x.Meets(b.bounds)) continue;
    for (const Box& y : b.boxes) {
      if (x.Meets(y)) return true;
    }
  }
  return false;
}

void GlUiBatcher::Place(const TextureSource* texture, const UiClipRect& clip) {
  // The incoming draw may go before the runs drawn after an earlier one of its texture and clip
  // when it shares no pixel with any of them: blending order only matters where things overlap.
  std::size_t target = runCount_;
  for (std::size_t back = 0; back < runCount_ && back < kLookBack; ++back) {
    const std::size_t i = runCount_ - 1 - back;
    if (runs_[i].texture == texture && runs_[i].clip == clip) {
      target = i;
      break;
    }
    if (Overlap(incoming_, runs_[i])) break;
  }
  if (target == runCount_) {
    if (runs_.size() == runCount_) runs_.emplace_back();
    Run& run = runs_[runCount_++];
    run.texture = texture;
    run.clip = clip;
    run.indices.clear();
    run.boxes.clear();
    run.bounds = incoming_.bounds;
  }
  Run& run = runs_[target];
  run.indices.insert(run.indices.end(), incoming_.indices.begin(), incoming_.indices.end());
  run.boxes.insert(run.boxes.end(), incoming_.boxes.begin(), incoming_.boxes.end());
  run.bounds = {std::min(run.bounds.x0, incoming_.bounds.x0), std::min(run.bounds.y0, incoming_.bounds.y0),
                std::max(run.bounds.x1, incoming_.bounds.x1), std::max(run.bounds.y1, incoming_.bounds.y1)};
}

GlUiBatcher::Changes GlUiBatcher::Build(const UiDrawList& list) {
  Changes changes;
  // Packed in place and compared bit for bit as they go: a vertex that moved by any amount is a
  // different picture; a colour that changed by less than the frame can show is not.
  changes.vertices = !built_ || vertices_.size() != list.vertices.size();
  vertices_.resize(list.vertices.size());
  for (std::size_t i = 0; i < list.vertices.size(); ++i) {
    const GlUiVertex packed = GlUiVertex::From(list.vertices[i]);
    if (!changes.vertices && !SameBytes(&packed, &vertices_[i], sizeof packed)) changes.vertices = true;
    vertices_[i] = packed;
  }
  previousIndices_.swap(indices_);
  indices_.clear();
  batches_.clear();
  runCount_ = 0;
  const std::size_t vertexCount = list.vertices.size();
  for (const UiBatch& batch : list.batches) {
    incoming_.indices.clear();
    incoming_.boxes.clear();
    incoming_.bounds = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    const std::size_t end =
        std::min<std::size_t>(list.indices.size(), std::size_t{batch.firstIndex} + batch.indexCount);
    for (std::size_t i = batch.firstIndex; i + 3 <= end; i += 3) {
      const uint32_t corner[3] = {list.indices[i], list.indices[i + 1], list.indices[i + 2]};
      // A damaged index would read past the vertices; a triangle whose corners are all clear
      // leaves every pixel as it was.
      if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) continue;
      const UiVertex* v[3] = {&list.vertices[corner[0]], &list.vertices[corner[1]], &list.vertices[corner[2]]};
      if (v[0]->color.a <= 0 && v[1]->color.a <= 0 && v[2]->color.a <= 0) continue;
      incoming_.indices.insert(incoming_.indices.end(), corner, corner + 3);
      Box box{v[0]->position.x, v[0]->position.y, v[0]->position.x, v[0]->position.y};
      for (const UiVertex* p : {v[1], v[2]}) {
        box = {std::min(box.x0, p->position.x), std::min(box.y0, p->position.y), std::max(box.x1, p->position.x),
               std::max(box.y1, p->position.y)};
      }
      // A corner that is no number could land anywhere: such a triangle overlaps everything.
      if (!std::isfinite(box.x0 + box.y0 + box.x1 + box.y1)) {
        box = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
               std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
      }
      incoming_.boxes.push_back(box);
      incoming_.bounds = {std::min(incoming_.bounds.x0, box.x0), std::min(incoming_.bounds.y0, box.y0),
                          std::max(incoming_.bounds.x1, box.x1), std::max(incoming_.bounds.y1, box.y1)};
    }
    if (!incoming_.indices.empty()) Place(batch.texture, batch.clip);
  }
  for (std::size_t r = 0; r < runCount_; ++r) {
    const Run& run = runs_[r];
    batches_.push_back(
        {run.texture, run.clip, static_cast<uint32_t>(indices_.size()), static_cast<uint32_t>(run.indices.size())});
    indices_.insert(indices_.end(), run.indices.begin(), run.indices.end());
  }
  changes.indices = !built_ || !SameArray(previousIndices_, indices_.data(), indices_.size());
  built_ = true;
  return changes;
}

}  // namespace tw
