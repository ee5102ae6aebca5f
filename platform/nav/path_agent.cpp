/*
 * Moves and turns an object along a path that NavSystem computes for it. Each Update first checks
 * whether the graph changed, then queues a search if the destination needs one, then moves and
 * turns. The result arrives later through RunSearch, which replaces the path, the distance table
 * and the waypoint together; until then Move keeps following the old path. DropPath is the common
 * reset behind disabling, teleporting, clearing the destination and changing slots.
 */
#include "platform/nav/path_agent.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/math/quaternion.h"
#include "platform/nav/grid_graph.h"
#include "platform/nav/nav_system.h"
#include "platform/time/frame_clock.h"

namespace tw {
namespace {

// Arrival tests allow for the float error of walking a path in many small steps.
constexpr float kArriveSlack = 1e-3f;
// A destination that moved less than this is not worth a new search.
constexpr float kRepathMove = 0.05f;

float FlatDistance(Vector3 a, Vector3 b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Shortest signed turn in degrees. The remainder lies between -360 and 360, so one correction is
// enough: from 350 to 10 gives -340, then 20.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

// The path, ticket and destination keep their default values; a copied ticket would make the new
// agent wait for a search queued for another.
PathAgent::PathAgent(const PathAgent& other)
    : Component(other),
      maxSpeed_(other.maxSpeed_),
      endReachedDistance_(other.endReachedDistance_),
      rotationSpeed_(other.rotationSpeed_),
      repathInterval_(other.repathInterval_),
      graphIndex_(other.graphIndex_),
      enableRotation_(other.enableRotation_),
      isStopped_(other.isStopped_),
      followGraphHeight_(other.followGraphHeight_) {}

void PathAgent::SetDestination(Vector3 destination) {
  if (!destination.IsFinite()) {
    Log::Warning("Path agent '", GetGameObject().Name(), "' given a non-finite destination; ignored");
    return;
  }
  // Compares with the destination of the last search, not the last one set, so slow drift adds up:
  // in steps of 0.02 m, the third passes 0.05 m and asks for a search.
  if (!hasDestination_ || FlatDistance(destination, searchedDestination_) > kRepathMove ||
      std::isinf(searchedDestination_.x)) {
    needsSearch_ = true;
  }
  destination_ = destination;
  hasDestination_ = true;
}

void PathAgent::ClearDestination() {
  // Must come before DropPath, which asks for a new search while a destination is set.
  hasDestination_ = false;
  destination_ = {kInfinity, kInfinity, kInfinity};
  needsSearch_ = false;
  DropPath();
}

void PathAgent::SearchPath() {
  if (pendingTicket_ != 0) return;
  pendingTicket_ = Engine::Current().System<NavSystem>().Request(*this);
}

float PathAgent::RemainingDistance() const {
  if (!HasPath()) return 0;
  const std::size_t last = result_.points.size() - 1;
  // Straight distance to the current waypoint plus the stored length beyond it, so the path isn't
  // summed on each call.
  const std::size_t w = waypoint_ > last ? last : waypoint_;
  return FlatDistance(GetTransform().Position(), result_.points[w]) + remainingAfter_[w];
}

bool PathAgent::ReachedEndOfPath() const {
  return HasPath() && RemainingDistance() <= endReachedDistance_ + kArriveSlack;
}

bool PathAgent::ReachedDestination() const {
  return hasDestination_ && FlatDistance(GetTransform().Position(), destination_) <= endReachedDistance_ + kArriveSlack;
}

void PathAgent::SetMaxSpeed(float speed) {
  // Written as a negation so that NaN also ends up as 0.
  if (!(speed >= 0)) {
    Log::Warning("Path agent '", GetGameObject().Name(), "' given speed ", speed, "; using 0");
    speed = 0;
  }
  maxSpeed_ = speed;
}

void PathAgent::SetEndReachedDistance(float distance) { endReachedDistance_ = distance > 0 ? distance : 0; }

void PathAgent::SetIsStopped(bool stopped) {
  isStopped_ = stopped;
  // Update returns before Move while stopped, so the old velocity would otherwise linger.
  if (stopped) velocity_ = {};
}

void PathAgent::SetGraphIndex(int index) {
  if (index == graphIndex_) return;
  graphIndex_ = index;
  DropPath();
}

void PathAgent::Teleport(Vector3 position) {
  if (followGraphHeight_) {
    if (const GridGraph* graph = Engine::Current().System<NavSystem>().Graph(graphIndex_)) {
      position.y = graph->HeightAt(position);
    }
  }
  GetTransform().SetPosition(position);
  DropPath();
}

void PathAgent::DropPath() {
  // Cancels a queued search: its ticket no longer matches when NavSystem reaches it.
  pendingTicket_ = 0;
  result_.status = PathStatus::None;
  result_.points.clear();
  remainingAfter_.clear();
  waypoint_ = 0;
  velocity_ = {};
  // sinceSearch_ is left alone, so the automatic re-plan still waits out the interval since the
  // last search.
  if (hasDestination_) needsSearch_ = true;
}

void PathAgent::OnDisable() { DropPath(); }

void PathAgent::OnDestroy() { pendingTicket_ = 0; }

void PathAgent::RunSearch(PathSearch& search, const GridGraph* graph, uint64_t generation, int maxExpansions) {
  // Cleared before the early return below, so the agent can ask again whatever the outcome.
  pendingTicket_ = 0;
  needsSearch_ = false;
  sinceSearch_ = 0;
  // Remembers which state of the graph this search saw; CheckGraphChanged compares against it.
  graphGeneration_ = generation;
  graphRevision_ = graph ? graph->Revision() : 0;
  searchedDestination_ = destination_;
  waypoint_ = 0;
  remainingAfter_.clear();
  if (!hasDestination_ || !graph) {
    if (!hasDestination_) Log::Warning("Path agent '", GetGameObject().Name(), "' searched without a destination");
    result_.points.clear();
    result_.status = PathStatus::NoPath;
    return;
  }
  PathOptions options;
  options.maxExpansions = maxExpansions;
  search.Find(*graph, GetTransform().Position(), destination_, result_, options);
  const std::size_t n = result_.points.size();
  remainingAfter_.resize(n);
  float after = 0;
  // Sums from the end backwards. Legs of 3 m and 4 m give 7, 4, 0.
  for (std::size_t i = n; i-- > 0;) {
    remainingAfter_[i] = after;
    if (i > 0) after += FlatDistance(result_.points[i - 1], result_.points[i]);
  }
  // The first point is where the agent stands, so walk towards the second.
  waypoint_ = n > 1 ? 1 : 0;
}

bool PathAgent::RestOfPathBlocked(const GridGraph& graph) const {
  // Starts at the agent, so a cell blocked behind it doesn't force a new plan.
  Vector3 from = GetTransform().Position();
  for (std::size_t i = waypoint_; i < result_.points.size(); ++i) {
    if (!graph.LineOfSight(from, result_.points[i])) return true;
    from = result_.points[i];
  }
  return false;
}

void PathAgent::CheckGraphChanged(const NavSystem& nav) {
  const GridGraph* graph = nav.Graph(graphIndex_);
  const uint64_t generation = nav.Generation(graphIndex_);
  const uint64_t revision = graph ? graph->Revision() : 0;
  if (generation == graphGeneration_ && revision == graphRevision_) return;
  const bool replaced = generation != graphGeneration_;
  // Stored before deciding, so each change is judged once and not again every frame.
  graphGeneration_ = generation;
  graphRevision_ = revision;
  if (!hasDestination_ || !graph) return;
  // A new graph, or a re-scan that may have opened a way to a goal out of reach, is worth a new
  // plan; a complete path only when the re-scan blocked what is left of it.
  if (replaced || result_.status != PathStatus::Complete || RestOfPathBlocked(*graph)) SearchPath();
}

void PathAgent::Update() {
  const float dt = Time::DeltaTime();
  sinceSearch_ += dt;
  NavSystem& nav = Engine::Current().System<NavSystem>();
  // Runs even while stopped or with time paused, so the plan keeps up with the graph.
  if (!PathPending() && result_.status != PathStatus::None) CheckGraphChanged(nav);
  // Pending is tested again because the graph check may just have queued a search. sinceSearch_
  // starts at infinity, so the first plan doesn't wait for the interval.
  if (!PathPending() && hasDestination_ && needsSearch_ && repathInterval_ > 0 && sinceSearch_ >= repathInterval_) {
    SearchPath();
  }
  if (dt <= 0 || isStopped_) return;
  Move(dt, nav.Graph(graphIndex_));
  Turn(dt);
}

void PathAgent::Move(float dt, const GridGraph* graph) {
  velocity_ = {};
  if (!HasPath() || maxSpeed_ <= 0) return;
  Transform& transform = GetTransform();
  const Vector3 start = transform.Position();
  // The distance to walk this frame, cut so the agent halts short of the end. At 3.5 m/s and 0.1 s
  // it is 0.35 m, but with 0.45 m left and an end distance of 0.2 m only 0.25 m. It is negative
  // when the agent is already closer than that.
  float budget = std::min(maxSpeed_ * dt, RemainingDistance() - endReachedDistance_);
  if (budget <= kArriveSlack * 0.1f) return;
  Vector3 position = start;
  const std::vector<Vector3>& points = result_.points;
  // Distance left over at a corner goes into the next leg, so corners don't slow the agent: 0.35 m
  // with a corner 0.1 m ahead leaves 0.25 m beyond it.
  while (budget > 0) {
    const Vector3 target = points[waypoint_];
    const float d = FlatDistance(position, target);
    if (d <= budget) {
      position.x = target.x;
      position.z = target.z;
      budget -= d;
      if (waypoint_ + 1 >= points.size()) break;
      ++waypoint_;
    } else {
      // Here d is greater than a positive budget, so the division can't be by zero.
      position.x += (target.x - position.x) / d * budget;
      position.z += (target.z - position.z) / d * budget;
      budget = 0;
    }
  }
  if (followGraphHeight_ && graph) position.y = graph->HeightAt(position);
  transform.SetPosition(position);
  velocity_ = (position - start) / dt;
  const float dx = position.x - start.x;
  const float dz = position.z - start.z;
  // Moves of about 0.01 mm or less give no dependable heading, so the last one stays.
  if (dx * dx + dz * dz > 1e-10f) {
    // Yaw 0 faces +z and 90 faces +x, hence x as the first argument.
    targetYaw_ = std::atan2(dx, dz) * Mathf::Rad2Deg;
    turning_ = true;
  }
}

void PathAgent::Turn(float dt) {
  // turning_ outlasts the move, so an agent that has arrived still finishes its turn.
  if (!enableRotation_ || !turning_) return;
  Transform& transform = GetTransform();
  const float current = transform.EulerAngles().y;
  const float delta = DeltaAngle(current, targetYaw_);
  const float step = rotationSpeed_ * dt;
  float yaw = targetYaw_;
  // At 360 degrees per second and 0.1 s the step is 36: a 90 degree turn goes 36, 36, then lands
  // exactly on the target with the last 18.
  if (rotationSpeed_ > 0 && std::fabs(delta) > step) {
    yaw = current + (delta > 0 ? step : -step);
  } else {
    turning_ = false;
  }
  // Pitch and roll are set to zero, so the object stays upright.
  transform.SetRotation(Quaternion::Euler(0, yaw, 0));
}

}  // namespace tw
