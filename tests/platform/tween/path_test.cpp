// Paths through points: the measured curve itself, and objects walking it by time or by speed,
// facing where they go.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "tests/platform/tween/tween_fixture.h"

namespace tw::test {
namespace {

// The first leg is a 3-4-5 triangle and the last is 10 units along z, so the length is 5 + 10 =
// 15. A share of 5/15 therefore lands on the corner and 10/15 lies half way up the last leg.
TEST(TweenPathTest, StraightPathIsMeasuredExactlyAndWalkedByLength) {
  const TweenPath path(PathType::Linear, {{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 10}});
  EXPECT_EQ(path.Points().size(), 3u) << "the repeated point adds nothing";
  EXPECT_FLOAT_EQ(path.Length(), 15.0f);
  ExpectNear(path.PointAt(0), {0, 0, 0});
  ExpectNear(path.PointAt(5.0f / 15.0f), {3, 4, 0});
  ExpectNear(path.PointAt(10.0f / 15.0f), {3, 4, 5});
  ExpectNear(path.PointAt(1), {3, 4, 10});
  // A share beyond 1 is held at the last point instead of running on past it.
  ExpectNear(path.PointAt(2), {3, 4, 10});
  // Share 0.1 is 1.5 units in, still on the first leg, whose unit direction is (3, 4, 0) / 5. At
  // share 1 no path lies ahead, yet the last leg's direction must still come back.
  ExpectNear(path.DirectionAt(0.1f, 0.01f), {0.6f, 0.8f, 0});
  ExpectNear(path.DirectionAt(1.0f, 0.01f), {0, 0, 1});

  // One point gives a length of zero, so a share of it has to yield the point itself and not the
  // result of a division by zero.
  const TweenPath single(PathType::CatmullRom, {{1, 2, 3}});
  EXPECT_EQ(single.Length(), 0.0f);
  ExpectNear(single.PointAt(0.5f), {1, 2, 3});
}

TEST(TweenPathTest, CatmullRomPassesThroughEveryPointOnACurve) {
  const std::vector<Vector3> points = {{0, 0, 0}, {4, 0, 4}, {8, 0, 0}, {12, 0, 4}};
  const TweenPath curve(PathType::CatmullRom, points, 10);
  const TweenPath straight(PathType::Linear, points);
  EXPECT_GT(curve.Length(), straight.Length()) << "a bending curve is longer than its chords";
  // Find each given point on the curve by walking it finely.
  std::vector<float> at;
  // The curve is somewhat longer than its 17 units of chords, so 4000 steps put samples less than
  // 0.005 apart. That is fine enough for the 0.01 tolerance, and the share found here is reused
  // for the direction checks.
  for (const Vector3& p : points) {
    float nearest = 1e9f;
    float where = 0;
    for (int i = 0; i <= 4000; ++i) {
      const float f = static_cast<float>(i) / 4000.0f;
      const float d = Vector3::Distance(curve.PointAt(f), p);
      if (d < nearest) {
        nearest = d;
        where = f;
      }
    }
    EXPECT_LT(nearest, 0.01f) << p.x;
    at.push_back(where);
  }
  // It runs smoothly through the inner points, parallel to the line joining their neighbours,
  // where straight segments would turn a corner.
  ExpectNear(curve.DirectionAt(at[1], 0.001f), {1, 0, 0}, 0.02f);
  // The neighbours of this point are (4, 0, 4) and (12, 0, 4), so the line joining them runs along
  // x.
  ExpectNear(curve.DirectionAt(at[2], 0.001f), {1, 0, 0}, 0.02f);
}

TEST(TweenPathTest, EqualSharesOfTheCurveAreEqualDistancesAlongIt) {
  const TweenPath curve(PathType::CatmullRom, {{0, 0, 0}, {2, 0, 6}, {10, 0, 6}, {12, 3, 0}}, 10);
  const int steps = 40;
  const float expected = curve.Length() / steps;
  for (int i = 0; i < steps; ++i) {
    // This measures the straight chord between two samples, which is a little shorter than the
    // curve between them where it bends; the 5% tolerance leaves room for that.
    const float step = Vector3::Distance(curve.PointAt(static_cast<float>(i) / steps),
                                         curve.PointAt(static_cast<float>(i + 1) / steps));
    EXPECT_NEAR(step, expected, expected * 0.05f) << i;
  }
}

using PathTweenTest = TweenTest;

// The object's own position counts as the start of the path: 5 units to the first point, then 10
// and 10, make 25 units in 2.5 s, or 10 units per second.
TEST_F(PathTweenTest, LinearPathWalksFromTheCurrentPositionThroughEachPoint) {
  GameObject* coin = Make("Coin", {0, 0, -5});
  bool done = false;
  Tweens::Path(coin, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 2.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  Seconds(0.25);  // 2.5 of 25 units: half way to the first point
  ExpectNear(coin->GetTransform().Position(), {0, 0, -2.5f});
  Seconds(0.25);
  ExpectNear(coin->GetTransform().Position(), {0, 0, 0});
  Seconds(1.0);
  ExpectNear(coin->GetTransform().Position(), {10, 0, 0});
  Seconds(1.0);
  ExpectNear(coin->GetTransform().Position(), {10, 0, 10});
  EXPECT_TRUE(done);
}

TEST_F(PathTweenTest, EasingAppliesToTheDistanceAlongThePath) {
  GameObject* coin = Make("Coin");
  Tweens::Path(coin, {{4, 0, 0}, {4, 0, 4}}, 1.0f).SetEase(Ease::OutQuad);
  Seconds(0.5);  // out-quad at half time: three quarters of the 8 units
  // Three quarters of 8 units is 6: the whole 4 unit leg along x and 2 units of the leg along z.
  ExpectNear(coin->GetTransform().Position(), {4, 0, 2});
}

TEST_F(PathTweenTest, SpeedBasedPathTakesItsLengthOverItsSpeed) {
  GameObject* can = Make("Can");
  bool done = false;
  Tween walk = Tweens::Path(can, {{6, 0, 0}, {6, 0, 8}}, 2.0f).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] {
    done = true;
  });
  Frames(1);
  EXPECT_FLOAT_EQ(walk.Duration(), 7.0f) << "14 units at 2 per second";
  // The frame already run is taken off, so 3 s have passed in total and 6 units are covered, which
  // is exactly the corner.
  Seconds(3.0 - kFrame);
  EXPECT_NEAR(can->GetTransform().Position().x, 6.0f, 1e-3f);
  EXPECT_NEAR(can->GetTransform().Position().z, 0.0f, 1e-3f);
  // This brings the total to 6.9 s of 7, just short of completion.
  Seconds(3.9);
  EXPECT_FALSE(done);
  Seconds(0.1);
  EXPECT_TRUE(done);
  ExpectNear(can->GetTransform().Position(), {6, 0, 8});

  GameObject* box = Make("Box");
  Tween move = Tweens::Move(box, {0, 0, 9}, 3.0f).SetSpeedBased();
  Frames(1);
  EXPECT_FLOAT_EQ(move.Duration(), 3.0f);
}

TEST_F(PathTweenTest, OrientedObjectFacesItsDirectionOfTravel) {
  GameObject* boat = Make("Boat");
  // The path is 20 units in 2 s. After 0.5 s the boat is 5 units along the x leg, and after 1.5 s
  // it is 5 units along the z leg. The negative argument must not turn it around.
  Tweens::Path(boat, {{10, 0, 0}, {10, 0, 10}}, 2.0f)
      .SetEase(Ease::Linear)
      .SetOrientToPath(-0.001f)
      .SetAutoKill(false)
      .OnComplete([boat] {});
  Seconds(0.5);
  ExpectNear(boat->GetTransform().Forward(), {1, 0, 0});
  Seconds(1.0);
  ExpectNear(boat->GetTransform().Forward(), {0, 0, 1});
  ExpectNear(boat->GetTransform().Up(), {0, 1, 0});

  // Along a climbing curve it pitches with the path (full 3D).
  GameObject* fish = Make("Fish");
  // The points climb as much as they advance, so the forward vector's y is near 0.7, well above
  // the 0.3 asked for.
  Tweens::Path(fish, {{0, 5, 5}, {0, 10, 10}}, 1.0f, PathType::CatmullRom).SetEase(Ease::Linear).SetOrientToPath();
  Seconds(0.25);
  EXPECT_GT(fish->GetTransform().Forward().y, 0.3f);

  // Coming back on a yoyo it faces the way back.
  GameObject* ferry = Make("Ferry");
  Tweens::Path(ferry, {{0, 0, 10}}, 1.0f).SetEase(Ease::Linear).SetOrientToPath().SetLoops(2, LoopType::Yoyo);
  // Half a second is the middle of the way out; one more second is the middle of the way back.
  Seconds(0.5);
  ExpectNear(ferry->GetTransform().Forward(), {0, 0, 1});
  Seconds(1.0);
  ExpectNear(ferry->GetTransform().Forward(), {0, 0, -1});
}

TEST_F(PathTweenTest, ArcOfPointsAfterTheStartFliesThroughAllOfThem) {
  // The shape goods fly on: twenty points of an arc, the start itself not among them.
  std::vector<Vector3> arc;
  for (int i = 0; i < 20; ++i) {
    // Counting from i + 1 leaves out the start and ends at t = 1, where the height is back to 0.
    // The top, 8 * 0.5 * 0.5 = 2, is itself one of the points, at i = 9.
    const float t = static_cast<float>(i + 1) / 20.0f;
    arc.push_back({10 * t, 8 * t * (1 - t), 0});
  }
  GameObject* fish = Make("Fish");
  float highest = 0;
  Tweens::Path(fish, arc, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
    highest = std::max(highest, fish->GetTransform().Position().y);
  });
  Seconds(0.5);
  ExpectNear(fish->GetTransform().Position(), {10, 0, 0});
  EXPECT_NEAR(highest, 2.0f, 0.05f);
}

TEST_F(PathTweenTest, PathWithoutPointsStaysPutForItsDuration) {
  LogCapture log;
  GameObject* buoy = Make("Buoy", {1, 2, 3});
  bool done = false;
  // The missing points are logged when the tween is made, before a frame runs. It still lasts its
  // 0.5 s and completes, so code waiting on the completion carries on.
  Tweens::Path(buoy, {}, 0.5f).SetOrientToPath().OnComplete([&] { done = true; });
  EXPECT_TRUE(log.Contains("no points"));
  Seconds(0.5);
  EXPECT_TRUE(done);
  ExpectNear(buoy->GetTransform().Position(), {1, 2, 3});
}

}  // namespace
}  // namespace tw::test
