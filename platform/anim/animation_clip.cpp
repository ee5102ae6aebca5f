/*
 * Stores keyed curves and timed events in sorted order and answers queries about them by time. The
 * Add methods insert in place, so Evaluate can search keys by bisection and ForEachEventIn can
 * report events in order without sorting. Curves take normalised time, while events and play
 * positions are in seconds; NormalizedPosition converts between the two.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace tw {

Vector3Curve::Vector3Curve(std::initializer_list<Key> keys, CurveInterpolation interp) : interpolation(interp) {
  for (const Key& k : keys) Add(k.time, k.value);
}

Vector3Curve& Vector3Curve::Add(float time, Vector3 value) {
  // Inserting after equal times keeps the order of addition, so two keys at one time form a step
  // between their values.
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  keys_.insert(at, Key{time, value});
  return *this;
}

Vector3 Vector3Curve::Evaluate(float t) const {
  if (keys_.empty()) return Vector3::Zero();
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The checks above leave t strictly between the first and last key, so this key has one before
  // it.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
  // Eases in and out. With keys at 0.2 and 0.6, t = 0.3 gives u = 0.25, which becomes about 0.156.
  if (interpolation == CurveInterpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
  return Vector3::LerpUnclamped(a.value, b.value, u);
}

AnimationClip::AnimationClip(std::string name, float duration, bool loop)
    : name_(std::move(name)), duration_(duration), loop_(loop) {
  // The negated comparison also catches NaN. Later divisions by duration_ rely on it being
  // positive and finite.
  if (!(duration_ > 0) || !std::isfinite(duration_)) {
    Log::Warning("Animation clip '", name_, "' has duration ", duration, "; using one frame");
    duration_ = 1.0f / 60.0f;
  }
}

AnimationClip& AnimationClip::AddEvent(std::string name, float time) {
  if (!(time >= 0 && time <= duration_)) {
    Log::Warning("Event '", name, "' of clip '", name_, "' at ", time, " s lies outside the clip; clamped");
    time = std::isfinite(time) ? std::clamp(time, 0.0f, duration_) : 0.0f;
  }
  const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                   [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, AnimationEvent{std::move(name), time});
  return *this;
}

AnimationClip& AnimationClip::AddTrack(std::string path, PoseChannel channel, Vector3Curve curve) {
  tracks_.push_back(PoseTrack{std::move(path), channel, std::move(curve)});
  return *this;
}

void AnimationClip::ForEachEventIn(double from, double to, const std::function<void(const AnimationEvent&)>& fn) const {
  if (events_.empty() || !(to > from)) return;
  if (!loop_) {
    for (const AnimationEvent& e : events_) {
      // The half-open range lets adjoining ranges share a boundary without raising an event twice.
      if (e.time >= from && e.time < to) fn(e);
    }
    return;
  }
  const double d = duration_;
  // One loop back: an event at the very end of a loop sits where the next loop starts.
  const auto first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(std::max(0.0, from) / d)) - 1);
  const auto last = static_cast<int64_t>(std::floor(to / d));
  for (int64_t loop = first; loop <= last; ++loop) {
    for (const AnimationEvent& e : events_) {
      const double at = static_cast<double>(loop) * d + e.time;
      if (at >= from && at < to) fn(e);
    }
  }
}

float AnimationClip::NormalizedPosition(double playSeconds) const {
  if (playSeconds <= 0) return 0;
  if (!loop_) return playSeconds >= duration_ ? 1.0f : static_cast<float>(playSeconds / duration_);
  // A 2 s loop at 5 s gives 0.5, and at exactly 4 s gives 0, whereas a clip that does not loop
  // stays at 1 from its end on.
  const double wrapped = std::fmod(playSeconds, static_cast<double>(duration_));
  return static_cast<float>(wrapped / duration_);
}

}  // namespace tw
