#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tw {
namespace {

Ease EaseAt(int index) { return static_cast<Ease>(index); }

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < Easing::kCount; ++i) {
    const Ease ease = EaseAt(i);
    EXPECT_NEAR(Easing::Evaluate(ease, 0.0f), 0.0f, 1e-6f) << Easing::Name(ease);
    EXPECT_NEAR(Easing::Evaluate(ease, 1.0f), 1.0f, 1e-6f) << Easing::Name(ease);
    // Time outside [0, 1] is held at the ends.
    EXPECT_EQ(Easing::Evaluate(ease, -0.5f), Easing::Evaluate(ease, 0.0f)) << Easing::Name(ease);
    EXPECT_EQ(Easing::Evaluate(ease, 1.5f), Easing::Evaluate(ease, 1.0f)) << Easing::Name(ease);
  }
}

TEST(EaseTest, CurvesHaveTheirShapeAtKeyPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::sqrt(0.5f))},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      // t^2 ((k + 1) t - k) at t = 0.5 with k = 1.70158: below zero, the wind-up.
      {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {Ease::OutBack, 0.5f, 1.0f - 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::Flash, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Easing::Name(c.ease) << " at " << c.t;
  }
}

TEST(EaseTest, BackCurvesOvershootByAboutATenth) {
  float peak = 0;
  float dip = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    peak = std::max(peak, Easing::Evaluate(Ease::OutBack, t));
    dip = std::min(dip, Easing::Evaluate(Ease::InBack, t));
    // The two-sided curve mirrors itself about the middle.
    EXPECT_NEAR(Easing::Evaluate(Ease::InOutBack, t) + Easing::Evaluate(Ease::InOutBack, 1.0f - t), 1.0f, 1e-5f);
  }
  EXPECT_GT(peak, 1.09f);
  EXPECT_LT(peak, 1.11f);
  EXPECT_LT(dip, -0.09f);
  EXPECT_GT(dip, -0.11f);
  // A larger amplitude overshoots further.
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f, 4.0f, 0), Easing::Evaluate(Ease::OutBack, 0.8f));
}

TEST(EaseTest, FlashAtItsDefaultsAdvancesAtAUniformRate) {
  EXPECT_EQ(Easing::DefaultAmplitude(Ease::Flash), 1.0f);
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20.0f;
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, t), t, 1e-6f);
  }
}

TEST(EaseTest, FlashSweepsBackAndForthAndItsPeriodShapesEachSweep) {
  // Two sweeps: to the end at half time, back to the start at the end.
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.25f, 2, 0), 0.5f, 1e-6f);
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.5f, 2, 0), 1.0f, 1e-6f);
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 0.75f, 2, 0), 0.5f, 1e-6f);
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 1.0f, 2, 0), 0.0f, 1e-6f);
  // Three sweeps end at the end.
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 1.0f / 3.0f, 3, 0), 1.0f, 1e-5f);
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 2.0f / 3.0f, 3, 0), 0.0f, 1e-5f);
  EXPECT_NEAR(Easing::Evaluate(Ease::Flash, 1.0f, 3, 0), 1.0f, 1e-6f);
  // Period 1 slows into the turn like out-quad, -1 speeds into it like in-quad; never backwards.
  float previous = 0;
  for (int i = 0; i <= 50; ++i) {
    const float t = static_cast<float>(i) / 50.0f;
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, t, 1, 1), Easing::Evaluate(Ease::OutQuad, t), 1e-5f);
    EXPECT_NEAR(Easing::Evaluate(Ease::Flash, t, 1, -1), Easing::Evaluate(Ease::InQuad, t), 1e-5f);
    const float value = Easing::Evaluate(Ease::Flash, t, 1, 0.6f);
    EXPECT_GE(value, previous);
    previous = value;
  }
}

}  // namespace
}  // namespace tw
