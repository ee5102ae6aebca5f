#include "platform/sprite/coverage_mask.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw {
namespace {

constexpr double kPi = 3.14159265358979;

struct CircleCase {
  Vector2 center;
  float radius;
};

TEST(CoverageMaskTest, FilledCircleCoversPiRSquared) {
  const CircleCase cases[] = {{{32, 32}, 20}, {{31.3f, 30.8f}, 12.5f}, {{16.5f, 16.5f}, 3}, {{40.1f, 25.7f}, 17.25f}};
  for (const CircleCase& c : cases) {
    const CoverageMask mask = CoverageMask::Fill(VectorPath::Circle(c.center, c.radius), 64, 64);
    const double expected = kPi * c.radius * c.radius;
    EXPECT_NEAR(mask.Sum(), expected, expected * 0.005) << "radius " << c.radius;
  }
}

TEST(CoverageMaskTest, EdgePixelsArePartialAndTheRestIsZeroOrOne) {
  const CoverageMask mask = CoverageMask::Fill(VectorPath::Circle({32.2f, 31.7f}, 14), 64, 64);
  int partial = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float v = mask.At(x, y);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      const double d = std::hypot(x + 0.5 - 32.2, y + 0.5 - 31.7);
      if (d < 13) {
        EXPECT_FLOAT_EQ(v, 1.0f) << x << "," << y;
      } else if (d > 15) {
        EXPECT_FLOAT_EQ(v, 0.0f) << x << "," << y;
      }
      if (v > 0.05f && v < 0.95f) ++partial;
    }
  }
  // Roughly one partial pixel per pixel of circumference.
  EXPECT_GT(partial, 40);
}

TEST(CoverageMaskTest, FractionalRectangleHasExactAreaAndEdges) {
  const CoverageMask mask = CoverageMask::Fill(VectorPath::RoundedRect({2.25f, 3.5f}, {10.5f, 4.25f}, 0), 20, 12);
  EXPECT_NEAR(mask.Sum(), 10.5 * 4.25, 0.05);
  EXPECT_NEAR(mask.At(2, 5), 0.75f, 0.01f);   // left edge column a quarter outside
  EXPECT_NEAR(mask.At(12, 5), 0.75f, 0.01f);  // right edge at 12.75
  EXPECT_NEAR(mask.At(6, 3), 0.5f, 0.04f);    // top edge halfway down the row
  EXPECT_FLOAT_EQ(mask.At(6, 5), 1.0f);
}

TEST(CoverageMaskTest, WindingRuleMergesOverlapsAndCutsReversedHoles) {
  // The same circle twice counts once.
  VectorPath twice = VectorPath::Circle({20, 20}, 10);
  twice.Append(VectorPath::Circle({20, 20}, 10));
  const double single = CoverageMask::Fill(VectorPath::Circle({20, 20}, 10), 40, 40).Sum();
  EXPECT_NEAR(CoverageMask::Fill(twice, 40, 40).Sum(), single, 0.01);

  // Tracing direction does not matter for a lone outline.
  EXPECT_NEAR(CoverageMask::Fill(VectorPath::Circle({20, 20}, 10).Reversed(), 40, 40).Sum(), single, 0.01);

  const CoverageMask ring = CoverageMask::Fill(VectorPath::Ring({20, 20}, 16, 8), 40, 40);
  EXPECT_NEAR(ring.Sum(), kPi * (16 * 16 - 8 * 8), kPi * (16 * 16 - 8 * 8) * 0.01);
  EXPECT_FLOAT_EQ(ring.At(20, 20), 0.0f);
  EXPECT_FLOAT_EQ(ring.At(20, 7), 1.0f);
}

TEST(CoverageMaskTest, StrokesCoverTheirBandWithoutGapsOrDoubleCounting) {
  // A closed stroke of a circle is an annulus; gaps at joins would lose area, overlaps
  // counted twice would add it.
  const CoverageMask circle = CoverageMask::Stroke(VectorPath::Circle({32, 32}, 20), 4, 64, 64);
  EXPECT_NEAR(circle.Sum(), kPi * (22 * 22 - 18 * 18), kPi * (22 * 22 - 18 * 18) * 0.02);
  EXPECT_FLOAT_EQ(circle.At(32, 32), 0.0f);

  // An open line gets round caps: rectangle plus one disc.
  VectorPath line;
  line.MoveTo({10, 20}).LineTo({40, 20});
  const CoverageMask stroke = CoverageMask::Stroke(line, 6, 64, 40);
  EXPECT_NEAR(stroke.Sum(), 30 * 6 + kPi * 9, 2.0);

  // A sharp corner (star tip) is joined, not notched: its tip pixel is covered.
  const CoverageMask star = CoverageMask::Stroke(VectorPath::Star({32, 32}, 5, 24, 10), 4, 64, 64);
  EXPECT_GT(star.At(32, 8), 0.9f);
}

TEST(CoverageMaskTest, ShapesOutsideTheCanvasAreClipped) {
  const CoverageMask mask = CoverageMask::Fill(VectorPath::Circle({0, 0}, 10), 32, 32);
  EXPECT_NEAR(mask.Sum(), kPi * 100 / 4, kPi * 100 / 4 * 0.01);
  const CoverageMask away = CoverageMask::Fill(VectorPath::Circle({-50, 100}, 10), 32, 32);
  EXPECT_EQ(away.Sum(), 0.0);
}

TEST(CoverageMaskTest, BlurKeepsTheAreaAndSoftensTheEdge) {
  CoverageMask mask = CoverageMask::Fill(VectorPath::RoundedRect({20, 20}, {24, 24}, 0), 64, 64);
  const double before = mask.Sum();
  mask.Blur(3);
  EXPECT_NEAR(mask.Sum(), before, before * 0.01);
  EXPECT_GT(mask.At(18, 32), 0.05f);
  EXPECT_LT(mask.At(20, 32), 0.9f);
}

TEST(CoverageMaskTest, IntersectAndSubtractCombineMasks) {
  const CoverageMask left = CoverageMask::Fill(VectorPath::RoundedRect({0, 0}, {20, 10}, 0), 30, 10);
  const CoverageMask right = CoverageMask::Fill(VectorPath::RoundedRect({10, 0}, {20, 10}, 0), 30, 10);
  CoverageMask both = left;
  both.Intersect(right);
  EXPECT_NEAR(both.Sum(), 100, 0.01);
  CoverageMask onlyLeft = left;
  onlyLeft.Subtract(right);
  EXPECT_NEAR(onlyLeft.Sum(), 100, 0.01);
  EXPECT_FLOAT_EQ(onlyLeft.At(15, 5), 0.0f);
}

TEST(VectorPathTest, CurvesEndOnTheirEndPointAndFollowTheirHull) {
  VectorPath path(0.1f);
  path.MoveTo({0, 0}).QuadTo({10, 20}, {20, 0}).CubicTo({25, -10}, {35, -10}, {40, 0});
  const auto& points = path.Contours().front().points;
  EXPECT_EQ(points.back(), Vector2(40, 0));
  // The quadratic peaks at half its control height, at t = 0.5.
  float peak = 0;
  for (const Vector2& p : points) {
    if (p.x <= 20) peak = std::max(peak, p.y);
  }
  EXPECT_NEAR(peak, 10.0f, 0.2f);
}

}  // namespace
}  // namespace tw
