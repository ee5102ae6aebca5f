/*
 * Turns one 64-bit seed into a repeatable stream of integers, floats and points. The integer and
 * float forms draw through NextUInt, and the point forms repeat Range until a point fits, so the
 * number of draws a call uses can vary and the order of calls shapes later results. The static
 * Random forwards to the source last bound.
 */
#include "platform/random/random.h"

#include <cmath>

#include "platform/log/assert.h"

namespace tw {

// A permuted congruential generator: 64-bit state, 32-bit output with a xor-shift and rotation.
void RandomSource::Seed(uint64_t seed) {
  state_ = 0;
  increment_ = (seed << 1u) | 1u;
  NextUInt();
  state_ += seed ^ 0x853C49E6748FEA9BULL;
  NextUInt();
}

uint32_t RandomSource::NextUInt() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // When rot is 0 the mask makes the left shift 0; a shift by 32 would be undefined.
  return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
}

int RandomSource::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, since the full int range would overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // With a span of 10 the limit is 4294967290, so the top six values are drawn again.
  uint64_t r;
  do {
    r = NextUInt();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float RandomSource::Value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

Vector3 RandomSource::InsideUnitSphere() {
  for (;;) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::OnUnitSphere() {
  for (;;) {
    const Vector3 p = InsideUnitSphere();
    // Too near the centre, the length is too small to divide by.
    if (p.SqrMagnitude() > 1e-6f) return p.Normalized();
  }
}

Vector2 RandomSource::InsideUnitCircle() {
  for (;;) {
    const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

namespace {
RandomSource* bound = nullptr;
}

RandomSource& Random::Source() {
  TW_ASSERT(bound, "Random used with no engine running");
  return *bound;
}

void Random::Bind(RandomSource* source) { bound = source; }

}  // namespace tw
