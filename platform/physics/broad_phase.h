#pragma once
// The physics world's memory of where its volumes are, and a uniform grid over the ground plane
// (x, z) that lets a query visit only the volumes near it instead of every one.
//
// Each volume has a proxy: its world shape, bounds, centre and reach, and its transform's pose
// stamp when the shape was built. Sync() compares the stamps with the transforms' (which change
// with any change of the local pose, an ancestor's or the parent) and rebuilds only the proxies
// that moved, so a query sees every volume where its transform is now, however it was moved,
// while the pose of a resting volume is composed once. Shapes are built by the same code as Collider::Shape(), so a
// cached shape is bit-identical to a fresh one.
//
// Proxies are kept in the world's registry order (index i belongs to the registry's i-th volume),
// and Gather returns indices ascending, so a query that visits candidates in that order meets
// them in the order a walk over the whole registry would.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/world_shape.h"

namespace tw {

class Collider;
class Transform;

class BroadPhase {
 public:
  struct Proxy {
    Collider* collider = nullptr;
    WorldShape shape;
    Aabb bounds;           // shape.Bounds()
    Vector3 centre;        // the collider's centre in world space
    float reach = 0;       // Collider::ReachAt for the same pose
    uint64_t version = 0;  // new (never 0) each time the shape is rebuilt
  };

  /// Appends a proxy for the volume that has just taken the registry's last slot.
  void Add(Collider& collider);
  /// Drops proxy `index` the way the registry drops a slot: the last proxy takes its place.
  void RemoveAt(int index);
  /// Forgets every proxy and the grid.
  void Clear();
  std::size_t Size() const { return proxies_.size(); }

  /// Brings every proxy up to date with its volume's transforms and shape settings; call before
  /// reading proxies or gathering. Cheap when nothing moved.
  void Sync();
  const Proxy& At(int index) const { return proxies_[static_cast<std::size_t>(index)]; }

  /// Replaces `out` with the ascending indices of every proxy whose bounds may meet `box`: a
  /// superset of those that do (never fewer). A box too large for the grid, or one that is not
  /// finite, yields every index.
  void Gather(const Aabb& box, std::vector<int>& out);

 private:
  struct Placement {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cell range, inclusive
    bool everywhere = false;               // in the list every query visits
    bool outside = false;                  // the bounds leave the grid and were clamped to its edge
    bool placed = false;
  };
  struct Slot {
    uint64_t poseStamp = 0;  // the transform's, when the shape was built
    uint32_t shapeRevision = 0;
    bool current = false;
    Placement placement;
  };

  static bool IsCurrent(const Proxy& proxy, const Slot& slot);
  void Rebuild(int index);
  Placement PlacementOf(const Aabb& bounds) const;
  void Place(int index, const Placement& placement);
  void Unplace(int index);
  void Renumber(int from, int to);
  void Refit();
  template <class Fn>
  void ForEachCell(const Placement& placement, Fn&& fn);

  std::vector<Proxy> proxies_;
  std::vector<Slot> slots_;
  // The grid: cells_[z * width_ + x] holds proxy indices in no particular order.
  std::vector<std::vector<int>> cells_;
  std::vector<int> everywhere_;
  Vector3 gridMin_;
  float cellSize_ = 1;
  int width_ = 0, depth_ = 0;
  bool refit_ = true;
  int outsideCount_ = 0;  // placed proxies whose bounds leave the grid (clamped to its edge)
  int outsideAtFit_ = 0;  // and how many did when the grid was last fitted
  // Gathering scratch: stamps_[i] == stamp_ means proxy i is already in the output.
  std::vector<uint32_t> stamps_;
  uint32_t stamp_ = 0;
  uint64_t nextVersion_ = 1;
  // Ancestries built in the current Sync, by the parent they start at, for sharing.
};

}  // namespace tw
