#pragma once
// A clip of procedural pose animation: a length, a loop flag, named events at times and keyed
// offset curves on named child transforms. Build a clip once and share it between players as a
// std::shared_ptr<const AnimationClip>; players never change it.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace tw {

enum class CurveInterpolation { Linear, Smooth };

/// Keyed Vector3 values over a clip's normalised time [0, 1]. Before the first key the first value
/// holds, after the last key the last one; an empty curve reads zero.
class Vector3Curve {
 public:
  struct Key {
    float time = 0;
    Vector3 value;
  };

  Vector3Curve() = default;
  Vector3Curve(std::initializer_list<Key> keys, CurveInterpolation interpolation = CurveInterpolation::Smooth);

  /// Adds a key at normalised time `time`; keys may be added in any order.
  Vector3Curve& Add(float time, Vector3 value);
  Vector3 Evaluate(float normalizedTime) const;
  bool Empty() const { return keys_.empty(); }
  const std::vector<Key>& Keys() const { return keys_; }

  CurveInterpolation interpolation = CurveInterpolation::Smooth;

 private:
  std::vector<Key> keys_;
};

/// Which part of a local pose a track offsets.
enum class PoseChannel {
  Position,  // added to the rest local position
  Rotation,  // Euler degrees, applied after the rest local rotation
  Scale,     // added to the rest local scale
};

struct PoseTrack {
  std::string path;  // child path from the animated object ("ArmR", "Body/Head"); empty: the object
  PoseChannel channel = PoseChannel::Position;
  Vector3Curve curve;
};

struct AnimationEvent {
  std::string name;
  float time = 0;  // seconds from the start of the clip, within [0, duration]
};

class AnimationClip {
 public:
  /// A clip of `duration` seconds; a duration that is not positive is bad data and becomes 1/60 s.
  AnimationClip(std::string name, float duration, bool loop);

  const std::string& Name() const { return name_; }
  float Duration() const { return duration_; }
  bool Loop() const { return loop_; }
  /// Events in ascending time (equal times keep the order they were added in).
  const std::vector<AnimationEvent>& Events() const { return events_; }
  const std::vector<PoseTrack>& Tracks() const { return tracks_; }

  /// Adds an event at `time` seconds; a time outside [0, duration] is clamped into it with a log line.
  AnimationClip& AddEvent(std::string name, float time);
  AnimationClip& AddTrack(std::string path, PoseChannel channel, Vector3Curve curve);

  /// Calls `fn` for each event whose play position lies in [fromSeconds, toSeconds), in order. Play
  /// positions count from the clip's start without wrapping, so a looping clip raises each event
  /// once per loop passed and a non-looping one at most once.
  void ForEachEventIn(double fromSeconds, double toSeconds, const std::function<void(const AnimationEvent&)>& fn) const;

  /// The position within one pass of the clip, in [0, 1], for an unwrapped play position in seconds.
  float NormalizedPosition(double playSeconds) const;

 private:
  std::string name_;
  float duration_;
  bool loop_;
  std::vector<AnimationEvent> events_;
  std::vector<PoseTrack> tracks_;
};

}  // namespace tw
