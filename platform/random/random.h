#pragma once
// A seedable random source with the range forms the game uses. The engine owns one and binds it,
// so one --seed makes a whole run repeatable.

#include <cstdint>

#include "platform/math/vector.h"

namespace tw {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x5EED) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextUInt();
  /// An integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  /// A float in [min, max] (both ends included).
  float Range(float min, float max);
  /// A float in [0, 1].
  float Value();
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();
  Vector2 InsideUnitCircle();

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

/// Static access to the current engine's source; using it with no engine running asserts.
class Random {
 public:
  static int Range(int min, int maxExclusive) { return Source().Range(min, maxExclusive); }
  static float Range(float min, float max) { return Source().Range(min, max); }
  static float Value() { return Source().Value(); }
  static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }
  static Vector3 OnUnitSphere() { return Source().OnUnitSphere(); }
  static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }

  static RandomSource& Source();
  static void Bind(RandomSource* source);
};

}  // namespace tw
