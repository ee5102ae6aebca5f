#pragma once
// The small value types particle settings are made of: a number or colour that is constant or
// drawn between two bounds, and curves over a particle's normalised age.

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/math/vector.h"
#include "platform/random/random.h"

namespace tw {

/// A constant, or a uniform draw in [min, max] for each particle.
struct MinMaxFloat {
  float min = 0, max = 0;

  constexpr MinMaxFloat() = default;
  constexpr MinMaxFloat(float constant) : min(constant), max(constant) {}
  constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
  constexpr bool IsConstant() const { return min == max; }
  float Sample(RandomSource& rng) const { return IsConstant() ? min : rng.Range(min, max); }
};

/// A constant colour, or a per-particle blend at a uniform point between two colours.
struct MinMaxColor {
  Color min, max;

  constexpr MinMaxColor() = default;
  constexpr MinMaxColor(Color constant) : min(constant), max(constant) {}
  constexpr MinMaxColor(Color a, Color b) : min(a), max(b) {}
  Color Sample(RandomSource& rng) const { return min == max ? min : Color::LerpUnclamped(min, max, rng.Value()); }
};

/// A multiplier over normalised age [0, 1], linear between keys; empty reads 1.
class LifetimeCurve {
 public:
  struct Key {
    float time = 0;
    float value = 1;
  };
  LifetimeCurve() = default;
  LifetimeCurve(std::initializer_list<Key> keys) : keys_(keys) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  }
  float Evaluate(float t) const;
  bool Empty() const { return keys_.empty(); }

 private:
  std::vector<Key> keys_;
};

/// A colour multiplier over normalised age [0, 1], linear between keys; empty reads white.
class LifetimeGradient {
 public:
  struct Key {
    float time = 0;
    Color color;
  };
  LifetimeGradient() = default;
  LifetimeGradient(std::initializer_list<Key> keys) : keys_(keys) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  }
  Color Evaluate(float t) const;
  bool Empty() const { return keys_.empty(); }

 private:
  std::vector<Key> keys_;
};

}  // namespace tw
