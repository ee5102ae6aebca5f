/*
 * Reads number and colour curves through one shared key lookup; each caller supplies its field,
 * its value for no keys and its blend.
 */
#include "platform/fx/particle_values.h"

#include <algorithm>

namespace tw {
namespace {
template <class Key, class Value, class Lerp>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Value Key::*field, Value empty, Lerp lerp) {
  if (keys.empty()) return empty;
  if (t <= keys.front().time) return keys.front().*field;
  if (t >= keys.back().time) return keys.back().*field;
  // The guards above leave t strictly between the end keys, so both neighbours exist. Keys (0, 1)
  // and (1, 0) at t 0.25 give u 0.25 and value 0.75.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  const float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
  return lerp(a.*field, b.*field, u);
}
}  // namespace

float LifetimeCurve::Evaluate(float t) const {
  return EvaluateKeys(keys_, t, &Key::value, 1.0f, [](float a, float b, float u) { return a + (b - a) * u; });
}

Color LifetimeGradient::Evaluate(float t) const {
  return EvaluateKeys(keys_, t, &Key::color, Color::White(), &Color::LerpUnclamped);
}

}  // namespace tw
