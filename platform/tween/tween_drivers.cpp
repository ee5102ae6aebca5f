/*
 * Reads start values from targets and writes the tweened ones back. Start must run before Apply or
 * Distance, because it fills the start value or path they work from. Apply computes its result
 * from those stored ends and the given progress, not from the previous frame, so steps may come in
 * either direction without drift. Transforms and rects follow a progress beyond 0 to 1, while
 * paths and typewriters clamp it.
 */
#include "platform/tween/tween_drivers.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"

namespace tw::detail {
namespace {

// The signed difference b - a of two angles, taken the shorter way round: in [-180, 180).
float ShortestTurn(float a, float b) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: from 350 to
  // 10 gives -340, then +20.
  const float d = std::fmod(b - a, 360.0f);
  if (d >= 180.0f) return d - 360.0f;
  if (d < -180.0f) return d + 360.0f;
  return d;
}

}  // namespace

TransformDriver::TransformDriver(GameObject& target, TransformChannel channel, Vector3 to, int axis)
    : target_(target), channel_(channel), axis_(axis), to_(to) {}

// The axis channels read the whole vector too; Apply and Distance then pick out the one component
// they need.
Vector3 TransformDriver::Read() const {
  const Transform& t = target_.GetTransform();
  switch (channel_) {
    case TransformChannel::Position:
    case TransformChannel::PositionAxis:
      return t.Position();
    case TransformChannel::LocalPosition:
    case TransformChannel::LocalPositionAxis:
      return t.LocalPosition();
    case TransformChannel::Scale:
      return t.LocalScale();
    case TransformChannel::Rotation:
      return t.EulerAngles();
    case TransformChannel::LocalRotation:
      return t.LocalEulerAngles();
  }
  return {};
}

void TransformDriver::Start() {
  from_ = Read();
  // Each angle turns by its shorter way, so the last value written may differ from to_ by a full
  // turn: 350 to 10 ends at 370, the same orientation.
  if (channel_ == TransformChannel::Rotation || channel_ == TransformChannel::LocalRotation) {
    change_ = {ShortestTurn(from_.x, to_.x), ShortestTurn(from_.y, to_.y), ShortestTurn(from_.z, to_.z)};
  } else {
    change_ = to_ - from_;
  }
}

void TransformDriver::Apply(float progress, bool) {
  Transform& t = target_.GetTransform();
  // Not clamped, so an ease that overshoots shows: from 0 to 10, progress 1.1 gives 11.
  const Vector3 value = from_ + change_ * progress;
  switch (channel_) {
    case TransformChannel::Position:
      t.SetPosition(value);
      break;
    case TransformChannel::LocalPosition:
      t.SetLocalPosition(value);
      break;
    case TransformChannel::PositionAxis: {
      // Only this axis: whatever else moves the object keeps the other two.
      Vector3 p = t.Position();
      p[axis_] = value[axis_];
      t.SetPosition(p);
      break;
    }
    case TransformChannel::LocalPositionAxis: {
      Vector3 p = t.LocalPosition();
      p[axis_] = value[axis_];
      t.SetLocalPosition(p);
      break;
    }
    case TransformChannel::Scale:
      t.SetLocalScale(value);
      break;
    case TransformChannel::Rotation:
      t.SetEulerAngles(value);
      break;
    case TransformChannel::LocalRotation:
      t.SetLocalEulerAngles(value);
      break;
  }
}

// On an axis channel the other components of change_ mean nothing and must stay out of the length.
// For rotations the result is in degrees, taken over the three angle changes together.
float TransformDriver::Distance() const {
  if (channel_ == TransformChannel::PositionAxis || channel_ == TransformChannel::LocalPositionAxis) {
    return std::abs(change_[axis_]);
  }
  return change_.Magnitude();
}

PathDriver::PathDriver(GameObject& target, PathType type, std::vector<Vector3> points, int resolution)
    : target_(target), type_(type), points_(std::move(points)), resolution_(resolution) {}

// The path is built here and not in the constructor because its first point is where the target
// stands when the tween starts. points_ is copied, so the driver keeps its own list.
void PathDriver::Start() {
  std::vector<Vector3> points;
  points.reserve(points_.size() + 1);
  points.push_back(target_.GetTransform().Position());
  points.insert(points.end(), points_.begin(), points_.end());
  path_ = TweenPath(type_, std::move(points), resolution_);
}

void PathDriver::Apply(float progress, bool towardsStart) {
  Transform& t = target_.GetTransform();
  // The path has no points beyond its ends, so overshooting curves stop at them.
  const float along = Mathf::Clamp01(progress);
  t.SetPosition(path_.PointAt(along));
  if (!orient_) return;
  Vector3 direction = path_.DirectionAt(along, lookAhead_);
  // On the way back the travel direction is the reverse of the path's, so the object still faces
  // where it is going.
  if (towardsStart) direction = -direction;
  // A zero direction gives no facing, so the rotation is left as it was.
  if (direction.SqrMagnitude() > 0) t.SetRotation(Quaternion::LookRotation(direction));
}

// Only stores the settings, which Apply reads each time; true tells SetOrientToPath that this kind
// supports it.
bool PathDriver::OrientToPath(float lookAhead) {
  orient_ = true;
  lookAhead_ = lookAhead;
  return true;
}

void RectDriver::Start() {
  from_ = channel_ == RectChannel::SizeDelta ? target_.SizeDelta() : target_.AnchoredPosition();
}

void RectDriver::Apply(float progress, bool) {
  // Both components are interpolated, but the single-axis cases use one of them and read the other
  // fresh from the target, so another tween can move that axis at the same time.
  const Vector2 value = Vector2::LerpUnclamped(from_, to_, progress);
  switch (channel_) {
    case RectChannel::SizeDelta:
      target_.SetSizeDelta(value);
      break;
    case RectChannel::AnchoredPosition:
      target_.SetAnchoredPosition(value);
      break;
    case RectChannel::AnchoredX: {
      Vector2 p = target_.AnchoredPosition();
      p.x = value.x;
      target_.SetAnchoredPosition(p);
      break;
    }
    case RectChannel::AnchoredY: {
      Vector2 p = target_.AnchoredPosition();
      p.y = value.y;
      target_.SetAnchoredPosition(p);
      break;
    }
  }
}

// A single-axis channel ignores the other component of to_, which would otherwise lengthen the
// distance and distort a speed-based duration.
float RectDriver::Distance() const {
  switch (channel_) {
    case RectChannel::AnchoredX:
      return std::abs(to_.x - from_.x);
    case RectChannel::AnchoredY:
      return std::abs(to_.y - from_.y);
    default:
      return (to_ - from_).Magnitude();
  }
}

void TypewriterDriver::Apply(float progress, bool) {
  const int count = reveal_.VisibleCount();
  // floor shows a character only once its full share has passed: of 10 characters, progress 0.35
  // shows 3, and the last appears at progress 1. Clamping the progress keeps an overshooting ease
  // within the text.
  const int visible =
      Mathf::Clamp(static_cast<int>(std::floor(Mathf::Clamp01(progress) * static_cast<float>(count))), 0, count);
  // Only on change: replacing a label's text re-shapes it.
  if (visible == shown_) return;
  shown_ = visible;
  target_.SetText(reveal_.Prefix(visible));
}

}  // namespace tw::detail
