#include "platform/tween/ease.h"

#include <cmath>

#include "platform/log/assert.h"
#include "platform/math/mathf.h"

namespace tw {
namespace {

float Linear(float t, float, float) { return t; }
float InSine(float t, float, float) { return 1.0f - std::cos(t * Mathf::Pi * 0.5f); }
float OutSine(float t, float, float) { return std::sin(t * Mathf::Pi * 0.5f); }
float InOutSine(float t, float, float) { return 0.5f * (1.0f - std::cos(Mathf::Pi * t)); }
float InQuad(float t, float, float) { return t * t; }
float OutQuad(float t, float, float) { return t * (2.0f - t); }
float InOutQuad(float t, float, float) {
  if (t < 0.5f) return 2.0f * t * t;
  const float u = 2.0f - 2.0f * t;
  return 1.0f - 0.5f * u * u;
}

// The back curves are the cubic s(t) = t^2 ((k + 1) t - k): it dips below 0 before rising, by an
// amount set by the overshoot k. Written as t^2 (t + k (t - 1)) so that s(1) is exactly 1.
float BackIn(float t, float k) { return t * t * (t + k * (t - 1.0f)); }
float InBack(float t, float k, float) { return BackIn(t, k); }
float OutBack(float t, float k, float) { return 1.0f - BackIn(1.0f - t, k); }
float InOutBack(float t, float k, float) {
  // Each half runs the curve over half the time, so the overshoot is stretched to look the same
  // size as in the one-sided curves.
  const float halfK = k * 1.525f;
  if (t < 0.5f) return 0.5f * BackIn(2.0f * t, halfK);
  return 1.0f - 0.5f * BackIn(2.0f - 2.0f * t, halfK);
}

float Flash(float t, float amplitude, float period) {
  const int sweeps = std::max(1, static_cast<int>(std::lround(amplitude)));
  const float p = Mathf::Clamp(period, -1.0f, 1.0f);
  if (t >= 1.0f) return sweeps % 2 == 1 ? 1.0f : 0.0f;
  const float scaled = t * static_cast<float>(sweeps);
  const int index = static_cast<int>(scaled);
  const float u = scaled - static_cast<float>(index);
  // u + p u (1 - u) stays monotonic on [0, 1] for |p| <= 1, so no sweep ever turns back early.
  const float shaped = u + p * u * (1.0f - u);
  return index % 2 == 0 ? shaped : 1.0f - shaped;
}

struct Entry {
  const char* name;
  EaseFunction function;
};

constexpr Entry kTable[] = {
    {"Linear", Linear},   {"InSine", InSine},       {"OutSine", OutSine},     {"InOutSine", InOutSine},
    {"InQuad", InQuad},   {"OutQuad", OutQuad},     {"InOutQuad", InOutQuad}, {"InBack", InBack},
    {"OutBack", OutBack}, {"InOutBack", InOutBack}, {"Flash", Flash},
};
static_assert(sizeof(kTable) / sizeof(kTable[0]) == Easing::kCount, "one table entry per Ease");

const Entry& Lookup(Ease ease) {
  const int index = static_cast<int>(ease);
  TW_ASSERT(index >= 0 && index < Easing::kCount, "unknown Ease value");
  return kTable[index];
}

}  // namespace

namespace Easing {

EaseFunction Function(Ease ease) { return Lookup(ease).function; }

float DefaultAmplitude(Ease ease) {
  switch (ease) {
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
      return kBackOvershoot;
    default:
      return 1.0f;
  }
}

float Evaluate(Ease ease, float t) { return Evaluate(ease, t, DefaultAmplitude(ease), 0.0f); }

float Evaluate(Ease ease, float t, float amplitude, float period) {
  return Lookup(ease).function(Mathf::Clamp01(t), amplitude, period);
}

const char* Name(Ease ease) { return Lookup(ease).name; }

}  // namespace Easing
}  // namespace tw
