/*
 * Declares the classes that carry an eased progress value to a concrete property. Each one
 * captures its starting point in Start, writes in Apply, and may report a Distance from which a
 * speed is turned into a duration. Targets are held by reference or reached through callbacks, so
 * a driver neither owns its target nor keeps it alive.
 */
#pragma once
// Private to platform/tween: the drivers behind each kind of tween Tweens makes. A driver touches
// its target only while the tween's life check says the target exists.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/vector.h"
#include "platform/tween/rich_text_reveal.h"
#include "platform/tween/tween_node.h"
#include "platform/tween/tween_path.h"
#include "platform/tween/tween_targets.h"

namespace tw {
class GameObject;
}

namespace tw::detail {

// The axis channels write one component and leave the other two to whatever else moves the object;
// the rotation channels work on Euler angles in degrees.
enum class TransformChannel {
  Position,
  LocalPosition,
  PositionAxis,
  LocalPositionAxis,
  Scale,
  Rotation,
  LocalRotation
};

// Serves all transform channels with one from-plus-change formula; the channel decides what is
// read and which setter is called.
class TransformDriver final : public TweenDriver {
 public:
  /// `axis` (0 x, 1 y, 2 z) is read for the axis channels only; `to` then holds the value there.
  TransformDriver(GameObject& target, TransformChannel channel, Vector3 to, int axis = 0);
  void Start() override;
  void Apply(float progress, bool towardsStart) override;
  float Distance() const override;

 private:
  Vector3 Read() const;
  GameObject& target_;
  TransformChannel channel_;
  int axis_;
  // Filled by Start together with change_; Apply and Distance depend on both.
  Vector3 from_;
  Vector3 to_;
  Vector3 change_;  // to - from; for rotations each angle's shorter way round
};

// Holds the given points until Start, which puts the target's position in front of them and builds
// path_.
class PathDriver final : public TweenDriver {
 public:
  PathDriver(GameObject& target, PathType type, std::vector<Vector3> points, int resolution);
  void Start() override;
  void Apply(float progress, bool towardsStart) override;
  // Measures path_, so it is meaningful only after Start has built it.
  float Distance() const override { return path_.Length(); }
  bool OrientToPath(float lookAhead) override;

 private:
  GameObject& target_;
  PathType type_;
  std::vector<Vector3> points_;
  int resolution_;
  TweenPath path_;
  bool orient_ = false;
  float lookAhead_ = 0;
};

/// Getter/setter tweens of plain values (float, Vector2, Vector3, Color).
template <class T>
class ValueDriver final : public TweenDriver {
 public:
  ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T to)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  // Without a getter the tween starts at its end value, so it writes a constant and its distance
  // is 0.
  void Start() override { from_ = getter_ ? getter_() : to_; }
  void Apply(float progress, bool) override {
    // The setter is tested because calling an empty std::function throws.
    if (setter_) setter_(Lerp(from_, to_, progress));
  }
  float Distance() const override {
    if constexpr (std::is_same_v<T, float>) {
      return std::abs(to_ - from_);
    } else if constexpr (std::is_same_v<T, Color>) {
      // A negative distance means unmeasurable: a colour change has no length to apply a speed to.
      return -1;
    } else {
      return (to_ - from_).Magnitude();
    }
  }

 private:
  static T Lerp(const T& a, const T& b, float t) {
    // if constexpr is needed here: float has no LerpUnclamped, so the other branch would not
    // compile for it.
    if constexpr (std::is_same_v<T, float>) {
      return a + (b - a) * t;
    } else {
      return T::LerpUnclamped(a, b, t);
    }
  }
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T from_{};
  T to_;
};

// Writes nothing: the node's own duration, loops and callbacks do the work. Distance keeps the
// base answer of -1, so a timer has no speed.
class TimerDriver final : public TweenDriver {
 public:
  void Start() override {}
  void Apply(float, bool) override {}
};

class AlphaDriver final : public TweenDriver {
 public:
  AlphaDriver(AlphaTarget& target, float to) : target_(target), to_(to) {}
  void Start() override { from_ = target_.Alpha(); }
  // Not clamped here: fading from 0 to 1 with an overshooting ease can pass a value such as 1.1 to
  // SetAlpha.
  void Apply(float progress, bool) override { target_.SetAlpha(from_ + (to_ - from_) * progress); }
  float Distance() const override { return std::abs(to_ - from_); }

 private:
  AlphaTarget& target_;
  float from_ = 0;
  float to_;
};

class FillDriver final : public TweenDriver {
 public:
  FillDriver(FillTarget& target, float to) : target_(target), to_(to) {}
  void Start() override { from_ = target_.FillAmount(); }
  // Like the alpha, the amount may leave the range between from_ and to_ when the ease overshoots.
  void Apply(float progress, bool) override { target_.SetFillAmount(from_ + (to_ - from_) * progress); }
  float Distance() const override { return std::abs(to_ - from_); }

 private:
  FillTarget& target_;
  float from_ = 0;
  float to_;
};

// AnchoredX and AnchoredY let two tweens move one rect at once, each writing its own component.
enum class RectChannel { SizeDelta, AnchoredPosition, AnchoredX, AnchoredY };

class RectDriver final : public TweenDriver {
 public:
  /// For the single-axis channels only that component of `to` is used.
  RectDriver(RectTarget& target, RectChannel channel, Vector2 to) : target_(target), channel_(channel), to_(to) {}
  void Start() override;
  void Apply(float progress, bool towardsStart) override;
  float Distance() const override;

 private:
  RectTarget& target_;
  RectChannel channel_;
  Vector2 from_;
  Vector2 to_;
};

// Turns progress into a count of visible characters and sets the matching prefix, touching the
// label only when that count changes.
class TypewriterDriver final : public TweenDriver {
 public:
  TypewriterDriver(TextTarget& target, std::string text, bool richText)
      : target_(target), reveal_(std::move(text), richText) {}
  // -1 equals no possible count, so the first Apply always writes, even when it shows 0 characters
  // and has to clear the label.
  void Start() override { shown_ = -1; }
  void Apply(float progress, bool towardsStart) override;
  /// Characters, so a speed-based typewriter types that many per second.
  float Distance() const override { return static_cast<float>(reveal_.VisibleCount()); }

 private:
  TextTarget& target_;
  RichTextReveal reveal_;
  // The count last written to the target; Apply compares against this and not against the label's
  // text.
  int shown_ = -1;
};

}  // namespace tw::detail
