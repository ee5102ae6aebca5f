/*
 * Measures a path once and then answers where a given share of its length lies. The constructor
 * fills two parallel tables, cumulative length and curve parameter, and PointAt searches the
 * first, interpolates in the second and passes the result to Evaluate. Equal shares of length
 * therefore cover nearly equal distances, even where the curve's own parameter runs unevenly.
 * DirectionAt is the normalized difference of two PointAt results.
 */
#include "platform/tween/tween_path.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace tw {
namespace {
constexpr float kSamePoint = 1e-6f;
constexpr float kMinimumLookAhead = 1e-4f;

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}
}  // namespace

TweenPath::TweenPath(PathType type, std::vector<Vector3> points, int resolution) : type_(type) {
  for (const Vector3& p : points) {
    if (points_.empty() || (p - points_.back()).SqrMagnitude() > kSamePoint * kSamePoint) points_.push_back(p);
  }
  if (points_.size() < 2) return;
  const std::size_t segments = points_.size() - 1;
  // Straight segments need no samples in between: their length is exact and walking them is linear.
  const int steps = type_ == PathType::Linear ? 1 : std::max(1, resolution);
  sampleLength_.reserve(segments * static_cast<std::size_t>(steps) + 1);
  sampleParam_.reserve(sampleLength_.capacity());
  sampleLength_.push_back(0);
  sampleParam_.push_back(0);
  Vector3 previous = points_.front();
  double total = 0;
  for (std::size_t s = 0; s < segments; ++s) {
    for (int j = 1; j <= steps; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(steps);
      // A segment's last sample takes the stored point, so rounding in the curve formula cannot
      // shift the joint between two segments.
      const Vector3 p = j == steps ? points_[s + 1] : Evaluate(s, u);
      total += Vector3::Distance(previous, p);
      previous = p;
      sampleLength_.push_back(static_cast<float>(total));
      sampleParam_.push_back(static_cast<float>(s) + u);
    }
  }
  length_ = static_cast<float>(total);
}

Vector3 TweenPath::Evaluate(std::size_t segment, float u) const {
  const Vector3& p1 = points_[segment];
  const Vector3& p2 = points_[segment + 1];
  if (type_ == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, u);
  // A missing neighbour is mirrored through the end point: with p1 at 0 and p2 at 10, p0 becomes
  // -10.
  const Vector3 p0 = segment > 0 ? points_[segment - 1] : p1 * 2.0f - p2;
  const Vector3 p3 = segment + 2 < points_.size() ? points_[segment + 2] : p2 * 2.0f - p1;
  return CatmullRom(p0, p1, p2, p3, u);
}

Vector3 TweenPath::PointAt(float fraction) const {
  if (points_.empty()) return Vector3::Zero();
  if (length_ <= 0) return points_.front();
  const float distance = Mathf::Clamp01(fraction) * length_;
  const auto it = std::lower_bound(sampleLength_.begin(), sampleLength_.end(), distance);
  if (it == sampleLength_.begin()) return points_.front();
  if (it == sampleLength_.end()) return points_.back();
  const auto i = static_cast<std::size_t>(it - sampleLength_.begin());
  const float span = sampleLength_[i] - sampleLength_[i - 1];
  const float w = span > 0 ? (distance - sampleLength_[i - 1]) / span : 0.0f;
  // If samples at lengths 4 and 6 have parameters 1.2 and 1.3, distance 5 gives w = 0.5 and 1.25:
  // segment 1, u = 0.25.
  const float param = sampleParam_[i - 1] + (sampleParam_[i] - sampleParam_[i - 1]) * w;
  const std::size_t last = points_.size() - 2;
  // On three points the final parameter is 2.0, but segment 2 has no end point; the cap gives
  // segment 1 at u = 1.
  const auto segment = std::min(static_cast<std::size_t>(param), last);
  return Evaluate(segment, param - static_cast<float>(segment));
}

Vector3 TweenPath::DirectionAt(float fraction, float lookAhead) const {
  if (length_ <= 0) return Vector3::Zero();
  const float ahead = std::max(lookAhead, kMinimumLookAhead);
  const float from = Mathf::Clamp01(fraction);
  if (from + ahead <= 1.0f) return (PointAt(from + ahead) - PointAt(from)).Normalized();
  // Near the end the look-ahead point would be clamped onto the end and shorten or zero the
  // difference, so the start moves back instead.
  return (PointAt(1.0f) - PointAt(std::min(from, 1.0f - ahead))).Normalized();
}

}  // namespace tw
