#pragma once
// Walks its object over a NavSystem graph: the game sets a destination and asks for a search; the
// agent then follows the smoothed path at MaxSpeed() (scaled time), turns towards where it goes and
// keeps its feet on the graph's height. It re-plans by itself when the destination has moved (at
// most every RepathInterval() seconds), when the graph is replaced, when a re-scan blocks a cell on
// the rest of its path, or when a re-scan may open the way to a destination it could not reach.
// Disabling the component (or its object) drops the path and any queued search; once enabled again
// the automatic re-plan picks the destination up. Searches run in NavSystem, never inside a call here.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/nav/path_search.h"

namespace tw {

class GridGraph;
class NavSystem;

class PathAgent final : public Component {
 public:
  PathAgent() = default;
  /// Copies (pooled templates) take the settings only; a copy has no destination and no path.
  PathAgent(const PathAgent& other);

  /// Where the agent is meant to go; infinite while none is set.
  Vector3 Destination() const { return destination_; }
  /// Sets the goal; the path follows when a search runs (SearchPath, or the automatic re-plan).
  void SetDestination(Vector3 destination);
  bool HasDestination() const { return hasDestination_; }
  /// Forgets the destination and the path; the agent stands still.
  void ClearDestination();
  /// Queues a search from the current position to the destination; it runs this frame or, when the
  /// per-frame budget is spent, a later one. The old path is followed until then.
  void SearchPath();

  /// A search is queued and has not run yet.
  bool PathPending() const { return pendingTicket_ != 0; }
  /// The last search found a way (complete or as near as possible).
  bool HasPath() const { return result_.Found() && !result_.points.empty(); }
  /// Has a path and stands within EndReachedDistance() of its end (measured along the path).
  bool ReachedEndOfPath() const;
  /// Stands within EndReachedDistance() of the destination itself (x–z; heights are ignored, since
  /// a destination is often a marker above the ground). False while no destination is set.
  bool ReachedDestination() const;
  /// The outcome of the last search (None before the first one and after the path was dropped).
  PathStatus Status() const { return result_.status; }
  /// x–z distance left along the path; 0 without a path.
  float RemainingDistance() const;
  /// The path being followed (start position first); empty without a path.
  const std::vector<Vector3>& Path() const { return result_.points; }
  /// World velocity of the last frame's move.
  Vector3 Velocity() const { return velocity_; }

  float MaxSpeed() const { return maxSpeed_; }
  /// Metres per second; a negative speed logs and becomes 0.
  void SetMaxSpeed(float speed);
  float EndReachedDistance() const { return endReachedDistance_; }
  /// The agent stops this far (along the path) before the path's end; a negative value becomes 0.
  void SetEndReachedDistance(float distance);
  /// Turning speed in degrees per second; 0 or less turns at once.
  float RotationSpeed() const { return rotationSpeed_; }
  void SetRotationSpeed(float degreesPerSecond) { rotationSpeed_ = degreesPerSecond; }
  bool EnableRotation() const { return enableRotation_; }
  void SetEnableRotation(bool enable) { enableRotation_ = enable; }
  bool IsStopped() const { return isStopped_; }
  /// Halts moving and turning while set; the path is kept and followed again once cleared.
  void SetIsStopped(bool stopped);
  bool FollowGraphHeight() const { return followGraphHeight_; }
  /// When cleared the agent keeps its own y (flyers moving level above the ground).
  void SetFollowGraphHeight(bool follow) { followGraphHeight_ = follow; }
  float RepathInterval() const { return repathInterval_; }
  /// Least scaled seconds between automatic re-plans for a moved destination; 0 or less: only
  /// SearchPath plans (graph changes still re-plan).
  void SetRepathInterval(float seconds) { repathInterval_ = seconds; }
  int GraphIndex() const { return graphIndex_; }
  /// Which NavSystem graph slot the agent walks on; drops the path.
  void SetGraphIndex(int index);

  /// Puts the object at `position` (on the graph's height when following it) and drops the path;
  /// the automatic re-plan then plans for a set destination from there.
  void Teleport(Vector3 position);

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavSystem;

  /// Called by NavSystem when this agent's queued search comes up.
  void RunSearch(PathSearch& search, const GridGraph* graph, uint64_t generation, int maxExpansions);
  void DropPath();
  void CheckGraphChanged(const NavSystem& nav);
  bool RestOfPathBlocked(const GridGraph& graph) const;
  void Move(float dt, const GridGraph* graph);
  void Turn(float dt);

  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  float maxSpeed_ = 3.5f;
  float endReachedDistance_ = 0.2f;
  float rotationSpeed_ = 360;
  float repathInterval_ = 0.5f;
  int graphIndex_ = 0;
  bool enableRotation_ = true;
  bool isStopped_ = false;
  bool followGraphHeight_ = true;

  Vector3 destination_{kInfinity, kInfinity, kInfinity};
  bool hasDestination_ = false;
  bool needsSearch_ = false;  // the destination moved (or the path was dropped) since the last search
  Vector3 searchedDestination_{kInfinity, kInfinity, kInfinity};
  float sinceSearch_ = kInfinity;
  uint64_t pendingTicket_ = 0;
  PathResult result_;
  std::vector<float> remainingAfter_;  // x–z length from each path point to the end
  std::size_t waypoint_ = 0;           // the point being walked towards
  uint64_t graphGeneration_ = 0;
  uint64_t graphRevision_ = 0;
  Vector3 velocity_;
  float targetYaw_ = 0;
  bool turning_ = false;
};

}  // namespace tw
