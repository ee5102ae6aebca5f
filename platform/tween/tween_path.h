#pragma once
// A curve through a list of points, measured so that it can be walked at a constant speed: path
// tweens walk it by the share of its length their easing gives.

#include <vector>

#include "platform/math/vector.h"

namespace tw {

enum class PathType {
  /// Straight segments from point to point.
  Linear,
  /// A smooth curve through every point (uniform Catmull-Rom). The first and last segments bend
  /// towards mirrored neighbours, so the curve leaves the first point heading for the second.
  CatmullRom,
};

class TweenPath {
 public:
  TweenPath() = default;
  /// `points` in order, the start first; points repeating their predecessor are dropped.
  /// `resolution` is the number of samples per curved segment used to measure length (at least 1;
  /// straight segments are measured exactly).
  TweenPath(PathType type, std::vector<Vector3> points, int resolution = 10);

  PathType Type() const { return type_; }
  const std::vector<Vector3>& Points() const { return points_; }
  /// Measured length; 0 for fewer than two distinct points.
  float Length() const { return length_; }
  /// The point a share `fraction` (clamped to [0, 1]) of the length along the path.
  Vector3 PointAt(float fraction) const;
  /// The unit direction of travel at `fraction`, judged towards a point `lookAhead` (a share of
  /// the length, at least a ten-thousandth) further on; at the very end, from a point that far
  /// back. Zero for a path without length.
  Vector3 DirectionAt(float fraction, float lookAhead) const;

 private:
  Vector3 Evaluate(std::size_t segment, float u) const;

  PathType type_ = PathType::Linear;
  std::vector<Vector3> points_;
  // Samples along the path: cumulative length at each, and where it lies (segment + u).
  std::vector<float> sampleLength_;
  std::vector<float> sampleParam_;
  float length_ = 0;
};

}  // namespace tw
