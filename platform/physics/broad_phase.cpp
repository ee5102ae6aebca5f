#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace tw {
namespace {

// Bounds and query boxes are widened by this much before they are put on cells, so float rounding
// in a shape's bounds can never keep a volume from a query that its exact tests would accept.
constexpr float kMargin = 0.01f;
// The grid spans the volumes' extent in at most this many cells a side.
constexpr int kMaxCellsPerSide = 96;
constexpr float kMinCellSize = 0.5f;
// A volume covering more cells than this (the sea, an island floor) is visited by every query
// instead of being written into each cell; a query box covering more visits every volume.
constexpr int kMaxCellsPerProxy = 1024;
constexpr int kMaxCellsPerQuery = 256;

bool IsFinite(const Aabb& box) { return box.min.IsFinite() && box.max.IsFinite(); }

void EraseValue(std::vector<int>& list, int value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

void ReplaceValue(std::vector<int>& list, int from, int to) {
  const auto it = std::find(list.begin(), list.end(), from);
  if (it != list.end()) *it = to;
}

}  // namespace

void BroadPhase::Add(Collider& collider) {
  proxies_.push_back({&collider});
  slots_.emplace_back();
  stamps_.push_back(0);
}

void BroadPhase::RemoveAt(int index) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= proxies_.size()) return;
  Unplace(index);
  const int last = static_cast<int>(proxies_.size()) - 1;
  if (index != last) {
    Renumber(last, index);
    proxies_[at] = proxies_.back();
    slots_[at] = std::move(slots_.back());
  }
  proxies_.pop_back();
  slots_.pop_back();
  stamps_.pop_back();
}

void BroadPhase::Clear() {
  proxies_.clear();
  slots_.clear();
  stamps_.clear();
  cells_.clear();
  everywhere_.clear();
  width_ = depth_ = 0;
  outsideCount_ = outsideAtFit_ = 0;
  refit_ = true;
}

bool BroadPhase::IsCurrent(const Proxy& proxy, const Slot& slot) {
  return slot.current && slot.shapeRevision == proxy.collider->shapeRevision_ &&
         slot.poseStamp == proxy.collider->GetTransform().PoseStamp();
}

void BroadPhase::Sync() {
  const int n = static_cast<int>(proxies_.size());
  // A grid whose edge many volumes have left (the island grew, things were built far out) is
  // drawn again around where the volumes are now.
  if (outsideCount_ > outsideAtFit_ + 8 + n / 8) refit_ = true;
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!IsCurrent(proxies_[at], slots_[at])) Rebuild(i);
  }
  if (refit_) Refit();
}

void BroadPhase::Rebuild(int index) {
  Proxy& proxy = proxies_[static_cast<std::size_t>(index)];
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  const Collider& c = *proxy.collider;
  const WorldPose pose = WorldPose::Of(c.GetTransform());
  proxy.shape = c.ShapeAt(pose);
  proxy.bounds = proxy.shape.Bounds();
  proxy.centre = pose.TransformPoint(c.Center());
  proxy.reach = c.ReachAt(pose);
  proxy.version = nextVersion_++;
  // Taken after the pose was read: a later change of the volume, an ancestor or the parent
  // changes it.
  slot.poseStamp = c.GetTransform().PoseStamp();
  slot.shapeRevision = c.shapeRevision_;
  slot.current = true;
  if (refit_) return;  // Refit places everything
  const Placement placement = PlacementOf(proxy.bounds);
  const Placement& old = slot.placement;
  if (old.placed && old.everywhere == placement.everywhere && old.x0 == placement.x0 && old.x1 == placement.x1 &&
      old.z0 == placement.z0 && old.z1 == placement.z1) {
    return;
  }
  Unplace(index);
  Place(index, placement);
}

BroadPhase::Placement BroadPhase::PlacementOf(const Aabb& bounds) const {
  Placement p;
  p.placed = true;
  if (!IsFinite(bounds) || width_ == 0) {
    p.everywhere = true;
    return p;
  }
  const Aabb b = bounds.Expanded(kMargin);
  // Cells are found in float and clamped before the cast, so far-away bounds cannot overflow it.
  const auto cell = [this](float v, float origin, int count) {
    const float f = std::floor((v - origin) / cellSize_);
    return static_cast<int>(std::clamp(f, -1.0f, static_cast<float>(count)));
  };
  const int x0 = cell(b.min.x, gridMin_.x, width_), x1 = cell(b.max.x, gridMin_.x, width_);
  const int z0 = cell(b.min.z, gridMin_.z, depth_), z1 = cell(b.max.z, gridMin_.z, depth_);
  p.x0 = std::clamp(x0, 0, width_ - 1);
  p.x1 = std::clamp(x1, 0, width_ - 1);
  p.z0 = std::clamp(z0, 0, depth_ - 1);
  p.z1 = std::clamp(z1, 0, depth_ - 1);
  // Clamping keeps overlaps (two ranges that meet still meet after both are clamped), so what
  // lies beyond the edge is filed in the edge cells.
  p.outside = x0 != p.x0 || x1 != p.x1 || z0 != p.z0 || z1 != p.z1;
  return p;
}

template <class Fn>
void BroadPhase::ForEachCell(const Placement& placement, Fn&& fn) {
  for (int z = placement.z0; z <= placement.z1; ++z) {
    for (int x = placement.x0; x <= placement.x1; ++x) fn(cells_[static_cast<std::size_t>(z * width_ + x)]);
  }
}

void BroadPhase::Place(int index, const Placement& placement) {
  Placement p = placement;
  const int cells = (p.x1 - p.x0 + 1) * (p.z1 - p.z0 + 1);
  if (!p.everywhere && cells > kMaxCellsPerProxy) p.everywhere = true;
  if (p.everywhere) {
    everywhere_.push_back(index);
  } else {
    ForEachCell(p, [index](std::vector<int>& cell) { cell.push_back(index); });
    if (p.outside) ++outsideCount_;
  }
  slots_[static_cast<std::size_t>(index)].placement = p;
}

void BroadPhase::Unplace(int index) {
  Placement& p = slots_[static_cast<std::size_t>(index)].placement;
  if (!p.placed) return;
  if (p.everywhere) {
    EraseValue(everywhere_, index);
  } else {
    ForEachCell(p, [index](std::vector<int>& cell) { EraseValue(cell, index); });
    if (p.outside) --outsideCount_;
  }
  p = Placement{};
}

void BroadPhase::Renumber(int from, int to) {
  const Placement& p = slots_[static_cast<std::size_t>(from)].placement;
  if (!p.placed) return;
  if (p.everywhere) {
    ReplaceValue(everywhere_, from, to);
  } else {
    ForEachCell(p, [from, to](std::vector<int>& cell) { ReplaceValue(cell, from, to); });
  }
}

void BroadPhase::Refit() {
  refit_ = false;
  // The grid spans where most volumes stand: the middle 96 % of their centres along each axis,
  // with a margin of a few cells. One sea a kilometre wide, or a few volumes parked far away,
  // would otherwise stretch the cells until every query met every volume; those are visited by
  // every query or filed in the edge cells instead.
  std::vector<float> xs, zs;
  for (const Proxy& proxy : proxies_) {
    if (!IsFinite(proxy.bounds)) continue;
    const Vector3 c = proxy.bounds.Center();
    xs.push_back(c.x);
    zs.push_back(c.z);
  }
  Vector3 lo, hi;
  if (!xs.empty()) {
    const auto quantile = [](std::vector<float>& v, double q) {
      const auto at = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
      return v[at];
    };
    lo = {quantile(xs, 0.02), 0, quantile(zs, 0.02)};
    hi = {quantile(xs, 0.98), 0, quantile(zs, 0.98)};
  }
  const float span = std::max(hi.x - lo.x, hi.z - lo.z);
  cellSize_ = std::max(kMinCellSize, span / static_cast<float>(kMaxCellsPerSide - 8));
  // Room for the volumes standing at the edge to spread a few cells past their centres.
  const Vector3 pad{cellSize_ * 4, 0, cellSize_ * 4};
  gridMin_ = lo - pad;
  const Vector3 size = hi + pad - gridMin_;
  width_ = std::clamp(static_cast<int>(std::ceil(size.x / cellSize_)), 1, kMaxCellsPerSide);
  depth_ = std::clamp(static_cast<int>(std::ceil(size.z / cellSize_)), 1, kMaxCellsPerSide);
  cells_.assign(static_cast<std::size_t>(width_ * depth_), {});
  everywhere_.clear();
  outsideCount_ = 0;
  for (Slot& slot : slots_) slot.placement = Placement{};
  for (int i = 0; i < static_cast<int>(proxies_.size()); ++i) {
    Place(i, PlacementOf(proxies_[static_cast<std::size_t>(i)].bounds));
  }
  outsideAtFit_ = outsideCount_;
}

void BroadPhase::Gather(const Aabb& box, std::vector<int>& out) {
  out.clear();
  const int n = static_cast<int>(proxies_.size());
  const Placement range = PlacementOf(box);
  const int cells = (range.x1 - range.x0 + 1) * (range.z1 - range.z0 + 1);
  if (range.everywhere || cells > kMaxCellsPerQuery) {
    for (int i = 0; i < n; ++i) out.push_back(i);
    return;
  }
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  const auto take = [&](int index) {
    uint32_t& s = stamps_[static_cast<std::size_t>(index)];
    if (s == stamp_) return;
    s = stamp_;
    out.push_back(index);
  };
  ForEachCell(range, [&](std::vector<int>& cell) {
    for (int index : cell) take(index);
  });
  for (int index : everywhere_) take(index);
  std::sort(out.begin(), out.end());
}

}  // namespace tw
