// The sun's view fitted to what the camera sees: the maths alone, without a GL context.
#include "platform/render/gl_shadow_map.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/gl_sky.h"

namespace tw {
namespace {

const Vector3 kSun = SceneLighting{}.sunDirection.Normalized();

// The island's camera: high behind the point it looks at, 42 degrees tall, portrait.
CameraView IslandCamera(Vector3 focus) {
  CameraView v;
  v.position = focus + Vector3{0, 19.5f, -17.5f};
  v.view = Matrix4::LookAt(v.position, focus + Vector3{0, 0, 1});
  v.projection = Matrix4::Perspective(42, 9.0f / 16.0f, 0.5f, 220);
  v.viewProjection = v.projection * v.view;
  v.forward = (focus + Vector3{0, 0, 1} - v.position).Normalized();
  return v;
}

bool InsideMap(const SunShadowFit& fit, Vector3 world) {
  const Vector3 p = fit.viewProjection.MultiplyPoint(world);
  return std::abs(p.x) <= 1 && std::abs(p.y) <= 1 && std::abs(p.z) <= 1;
}

TEST(SunShadowFit, EveryGroundPointTheCameraSeesAndItsCastersLieInsideTheMap) {
  const CameraView camera = IslandCamera({5, 0, 3});
  const SunShadowFit fit = FitSunShadow(camera, kSun, 95, 4, 36, 1024);
  ASSERT_TRUE(fit.valid);
  bool ok = false;
  const Matrix4 inverse = camera.viewProjection.Inverse(&ok);
  ASSERT_TRUE(ok);
  int checked = 0;
  for (float sx = -1; sx <= 1.001f; sx += 0.25f) {
    for (float sy = -1; sy <= 1.001f; sy += 0.25f) {
      const Vector3 from = inverse.MultiplyPoint({sx, sy, -1});
      const Vector3 dir = (inverse.MultiplyPoint({sx, sy, 1}) - from).Normalized();
      if (dir.y >= 0) continue;
      const float t = -from.y / dir.y;
      if (t > 95) continue;  // past the fog: nothing shows there
      const Vector3 ground = from + dir * t;
      ++checked;
      EXPECT_TRUE(InsideMap(fit, ground)) << sx << "," << sy;
      // A cloud above that spot, anywhere up the sun's ray that ends there, is in depth range.
      EXPECT_TRUE(InsideMap(fit, ground - kSun * (30 / -kSun.y))) << sx << "," << sy;
    }
  }
  EXPECT_GT(checked, 40);
  // The map spends its texels on the view, not the whole island: under a tenth of a unit each.
  EXPECT_LT(fit.texelSize, 0.1f);
  EXPECT_GT(fit.texelSize, 0.01f);
}

TEST(SunShadowFit, TheBoxMovesInWholeTexelsWithTheCamera) {
  const SunShadowFit a = FitSunShadow(IslandCamera({0, 0, 0}), kSun, 95, 4, 36, 1024);
  const SunShadowFit b = FitSunShadow(IslandCamera({0.37f, 0, 0.11f}), kSun, 95, 4, 36, 1024);
  ASSERT_TRUE(a.valid && b.valid);
  ASSERT_FLOAT_EQ(a.texelSize, b.texelSize) << "the same view from nearby keeps its size";
  // A fixed point of the world falls at the same place within its texel in both maps.
  for (const Vector3 world : {Vector3{1, 0, 2}, Vector3{-3.3f, 1, 7.7f}}) {
    const Vector3 pa = a.viewProjection.MultiplyPoint(world);
    const Vector3 pb = b.viewProjection.MultiplyPoint(world);
    for (const float d : {(pa.x - pb.x) * 512, (pa.y - pb.y) * 512}) {
      EXPECT_NEAR(d, std::round(d), 2e-3f) << world.x;
    }
  }
}

TEST(SunShadowFit, ACameraThatSeesNoGroundGetsNoMap) {
  CameraView up;
  up.position = {0, 5, 0};
  up.view = Matrix4::LookAt(up.position, {0, 50, 1});
  up.projection = Matrix4::Perspective(42, 0.5625f, 0.5f, 220);
  up.viewProjection = up.projection * up.view;
  EXPECT_FALSE(FitSunShadow(up, kSun, 95, 4, 36, 1024).valid);
}

TEST(SkyClouds, CloudsDriftWithTheWindAndStayAroundTheViewHigh) {
  const Vector3 centre{40, 0, -12};
  const std::vector<DrawInstance> now = SkyClouds::Puffs(100, centre);
  const std::vector<DrawInstance> later = SkyClouds::Puffs(101, centre);
  ASSERT_EQ(now.size(), later.size());
  ASSERT_GE(now.size(), static_cast<std::size_t>(SkyClouds::kClouds) * 3);
  int drifted = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const Vector3 p = now[i].model.GetPosition();
    EXPECT_FLOAT_EQ(p.y, SkyClouds::kHeight);
    EXPECT_LE(std::abs(p.x - centre.x), SkyClouds::kTile / 2 + 1e-3f);
    EXPECT_LE(std::abs(p.z - centre.z), SkyClouds::kTile / 2 + 1e-3f);
    const float moved = (later[i].model.GetPosition() - p).Magnitude();
    // One second later each puff has moved by the wind's speed, unless it wrapped round.
    if (std::abs(moved - SkyClouds::kSpeed) < 1e-3f) ++drifted;
  }
  EXPECT_GT(drifted, static_cast<int>(now.size()) - 3);
}

}  // namespace
}  // namespace tw
