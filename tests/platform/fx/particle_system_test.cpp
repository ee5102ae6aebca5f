/*
 * Plays a ParticleSystem on the engine's clock and judges it by its counters, its stopped event
 * and its draw list. The tests change the settings, call Play, let time pass through Seconds or
 * Frames and then read the results. Emission falls on frames and not on exact instants, so counts
 * from a rate are given a margin of about one particle. The fixture's fixed seed makes random
 * sizes and directions repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/platform/fx/particle_fixture.h"

namespace tw::test {
namespace {

struct RateCase {
  float rate;
  double seconds;
};

class EmissionRateTest : public ParticleTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(EmissionRateTest, EmittedCountFollowsTheRate) {
  const RateCase c = GetParam();
  ps->Settings().emissionRate = c.rate;
  // With half a second to live, the live count settles at half the rate: 240 per second leaves
  // about 120, and the margin below is then 1 + 240 / 60 = 5.
  ps->Settings().startLifetime = 0.5f;
  ps->Play();
  Seconds(c.seconds);
  EXPECT_NEAR(static_cast<double>(ps->EmittedCount()), c.rate * c.seconds, 1.0);
  // Live ones are those of the last half second.
  EXPECT_NEAR(ps->LiveCount(), c.rate * 0.5, 1.0 + c.rate / 60.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, EmissionRateTest,
                         ::testing::Values(RateCase{0.8f, 5.0}, RateCase{5.0f, 2.0}, RateCase{10.0f, 3.0},
                                           RateCase{240.0f, 1.0}));

TEST_F(ParticleTest, RateHoldsAtAnyFrameLengthAndTimeScale) {
  ps->Settings().emissionRate = 30;
  ps->Play();
  engine.Clock().SetTimeScale(3);
  // Each frame spans 0.25 * 3 = 0.75 s of effect time and so owes 22.5 particles; the fraction
  // must carry over to reach 30 * 4.5 = 135.
  Frames(6, 0.25f);  // 4.5 s of effect time in six frames
  EXPECT_NEAR(static_cast<double>(ps->EmittedCount()), 135.0, 1.0);
}

TEST_F(ParticleTest, BurstsFireOncePerCycleOfALoopingSystem) {
  ps->Settings().emissionRate = 0;
  ps->Settings().duration = 1.0f;
  ps->Settings().bursts = {{0.0f, 5}, {0.5f, 2}};
  ps->Play();
  // The extra half frame makes sure that the burst due at exactly 2.5 s is inside the run. Bursts
  // of 5 fall at 0, 1 and 2 s, bursts of 2 at 0.5, 1.5 and 2.5 s, 21 particles in all.
  Seconds(2.5 + kFrame / 2);
  EXPECT_EQ(ps->EmittedCount(), 5 * 3 + 2 * 3);
}

TEST_F(ParticleTest, StartSizeConstantOrRandomWithinItsRange) {
  ps->Settings().emissionRate = 100;
  ps->Settings().startSize = 1.5f;
  ps->Play();
  Seconds(0.5);
  for (const Billboard& b : ps->DrawList().billboards) EXPECT_FLOAT_EQ(b.size, 1.5f);

  // Removes the particles of size 1.5, which would break the range check below. The system keeps
  // playing, so no second Play is needed.
  ps->Clear();
  ps->Settings().startSize = MinMaxFloat(0.4f, 0.5f);
  Seconds(0.5);
  const auto billboards = ps->DrawList().billboards;
  ASSERT_GT(billboards.size(), 30u);
  // Both start outside the range on the wrong side, so the first particle replaces them.
  float lo = 10, hi = 0;
  for (const Billboard& b : billboards) {
    lo = std::min(lo, b.size);
    hi = std::max(hi, b.size);
  }
  EXPECT_GE(lo, 0.4f);
  EXPECT_LE(hi, 0.5f);
  EXPECT_GT(hi - lo, 0.05f) << "sizes are drawn, not all equal";
}

TEST_F(ParticleTest, StopLetsParticlesFinishThenCallsBackOnce) {
  int stops = 0;
  ps->stopped.Add([&](ParticleSystem& s) {
    ++stops;
    EXPECT_EQ(s.LiveCount(), 0);
  });
  ps->Settings().emissionRate = 20;
  ps->Settings().startLifetime = 1.0f;
  ps->Play();
  Seconds(1.0);
  ps->Stop();
  // Stop ends the emission only: the system no longer plays but stays alive until its last
  // particle is gone.
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  const int64_t emitted = ps->EmittedCount();
  // The last particles are born just before 1.0 s and live for a second, so some remain at 1.9 s
  // and none at 2.1 s.
  Seconds(0.9);
  EXPECT_EQ(stops, 0) << "the last particles are still alive";
  EXPECT_GT(ps->LiveCount(), 0);
  Seconds(0.2);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(ps->EmittedCount(), emitted);
  Seconds(2.0);
  EXPECT_EQ(stops, 1);
}

TEST_F(ParticleTest, NonLoopingSystemStopsByItselfAfterItsCycle) {
  int stops = 0;
  ps->stopped.Add([&](ParticleSystem&) { ++stops; });
  ps->Settings().loop = false;
  ps->Settings().duration = 0.5f;
  ps->Settings().emissionRate = 20;
  ps->Settings().startLifetime = 0.3f;
  ps->Play();
  // Past the cycle of 0.5 s, which at 20 per second yields 10 particles. The last of them die at
  // about 0.8 s, so the stop is reported by 0.9 s.
  Seconds(0.6);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_NEAR(static_cast<double>(ps->EmittedCount()), 10.0, 1.0);
  Seconds(0.3);
  EXPECT_EQ(stops, 1);

  // A stopped system plays again from a fresh start and reports its next stop too.
  ps->Play();
  Seconds(1.0);
  EXPECT_EQ(stops, 2);
}

TEST_F(ParticleTest, LoopingSystemKeepsEmittingPastItsDuration) {
  int stops = 0;
  ps->stopped.Add([&](ParticleSystem&) { ++stops; });
  ps->Settings().duration = 0.5f;
  ps->Settings().emissionRate = 10;
  ps->Play();
  Seconds(5.0);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_NEAR(static_cast<double>(ps->EmittedCount()), 50.0, 1.0);
  EXPECT_EQ(stops, 0);
  // Time counts within the current cycle and starts over with each one, even after ten of them.
  EXPECT_LT(ps->Time(), 0.5f);
}

TEST_F(ParticleTest, TimeScaleZeroFreezesParticlesAndEmission) {
  ps->Settings().emissionRate = 10;
  ps->Settings().startSpeed = 3.0f;
  ps->Play();
  Seconds(0.5);
  // Holds the list as it was before the freeze, to be compared with a second one taken after it.
  const auto before = ps->DrawList().billboards;
  const int64_t emitted = ps->EmittedCount();
  engine.Clock().SetTimeScale(0);
  Seconds(2.0);
  const auto after = ps->DrawList().billboards;
  EXPECT_EQ(ps->EmittedCount(), emitted);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].position, before[i].position);
}

TEST_F(ParticleTest, SameSeedRepeatsTheSameParticles) {
  // Each run builds, plays and destroys its own object, one after the other in the same engine.
  // Equal results therefore depend on the seed alone and not on the moment of starting.
  auto run = [&](uint64_t seed) {
    GameObject* o = scene.CreateObject("Run");
    auto* s = o->AddComponent<ParticleSystem>();
    s->Settings().seed = seed;
    s->Settings().shape.type = ParticleShape::Sphere;
    s->Settings().shape.radius = 1;
    s->Settings().startSize = MinMaxFloat(0.1f, 1.0f);
    s->Play();
    Seconds(0.5);
    auto out = s->DrawList().billboards;
    Scene::Destroy(o);
    return out;
  };
  const auto a = run(42), b = run(42), c = run(43);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a[0].position, c[0].position);
}

TEST_F(ParticleTest, GravityAndSimulationSpace) {
  ps->Settings().emissionRate = 0;
  ps->Settings().startSpeed = 0.0f;
  ps->Settings().startLifetime = 10.0f;
  ps->Settings().gravity = 1.0f;
  ps->Settings().shape.type = ParticleShape::Point;
  ps->Play();
  ps->Emit(1);
  // The exact fall is 9.81 / 2 = 4.905. At 60 steps a second the stepping adds about 0.08, which
  // the margin of 0.1 allows.
  Seconds(1.0);
  // Semi-implicit steps fall a little further than the exact 4.905 m.
  EXPECT_NEAR(ps->DrawList().billboards.at(0).position.y, -4.905f, 0.1f);

  // World-space particles stay put when the effect moves; local ones move with it.
  ps->Settings().gravity = 0;
  // Drops the fallen particle, so that index 0 below is the newly emitted one.
  ps->Clear();
  ps->Emit(1);
  effect->GetTransform().SetPosition({5, 0, 0});
  EXPECT_FLOAT_EQ(ps->DrawList().billboards.at(0).position.x, 0.0f);
  ps->Settings().space = SimulationSpace::Local;
  ps->Clear();
  // Emitted while the effect stands at x = 5 and drawn at 8 after the move, since a local particle
  // keeps only its offset from the effect, here 0.
  ps->Emit(1);
  effect->GetTransform().SetPosition({8, 0, 0});
  EXPECT_FLOAT_EQ(ps->DrawList().billboards.at(0).position.x, 8.0f);
}

TEST_F(ParticleTest, ConeKeepsDirectionsWithinItsAngle) {
  ps->Settings().shape.type = ParticleShape::Cone;
  ps->Settings().shape.angle = 20;
  ps->Settings().emissionRate = 200;
  ps->Settings().startSpeed = 1.0f;
  effect->GetTransform().SetEulerAngles({0, 90, 0});  // forward is now +x
  ps->Play();
  Seconds(0.5);
  const auto billboards = ps->DrawList().billboards;
  ASSERT_GT(billboards.size(), 50u);
  for (const Billboard& b : billboards) {
    if (b.position.Magnitude() < 1e-4f) continue;  // emitted at the very end of the frame
    const Vector3 d = b.position.Normalized();
    // The dot product of two unit vectors is the cosine of the angle between them, so a larger
    // value means closer to the axis. The extra half degree absorbs rounding.
    EXPECT_GE(Vector3::Dot(d, Vector3::Right()), std::cos(20.5f * Mathf::Deg2Rad));
  }
}

TEST_F(ParticleTest, LifetimeCurvesAndTrails) {
  ps->Settings().emissionRate = 0;
  ps->Settings().startLifetime = 1.0f;
  ps->Settings().startSize = 2.0f;
  ps->Settings().startSpeed = 5.0f;
  ps->Settings().shape.type = ParticleShape::Point;
  // Keys pair a fraction of the lifetime with a factor. Halfway through, the size is 2 * 0.5 = 1
  // and the alpha 0.5, as expected below.
  ps->Settings().sizeOverLifetime = LifetimeCurve{{0, 1}, {1, 0}};
  ps->Settings().colorOverLifetime = LifetimeGradient{{0, Color::White()}, {1, Color::White().WithAlpha(0)}};
  ps->Settings().trail.enabled = true;
  ps->Settings().trail.maxPoints = 4;
  ps->Play();
  ps->Emit(1);
  Seconds(0.5);
  const ParticleDrawList list = ps->DrawList();
  ASSERT_EQ(list.billboards.size(), 1u);
  EXPECT_NEAR(list.billboards[0].size, 1.0f, 0.05f);
  EXPECT_NEAR(list.billboards[0].color.a, 0.5f, 0.05f);
  ASSERT_FALSE(list.trails.empty());
  EXPECT_LE(list.trails.size(), 4u);
  // The trail leads up to the particle and fades towards its tail.
  EXPECT_EQ(list.trails.back().to, list.billboards[0].position);
  // The segments run from the tail to the particle, so the front one is the oldest, the faintest
  // and the furthest behind in z.
  EXPECT_LT(list.trails.front().fromColor.a, list.trails.back().toColor.a);
  EXPECT_LT(list.trails.front().from.z, list.trails.back().to.z);
}

TEST_F(ParticleTest, MaxParticlesCapsTheLiveCount) {
  ps->Settings().emissionRate = 1000;
  ps->Settings().maxParticles = 25;
  ps->Play();
  Seconds(0.5);
  // Half a second at this rate would emit 500 particles; the cap holds exactly, not roughly.
  EXPECT_EQ(ps->LiveCount(), 25);
}

TEST_F(ParticleTest, CopiesOfATemplateKeepItsSettingsButNotItsListeners) {
  // Pooled effects are copies of a detached template.
  auto prefab = GameObject::CreateDetached("Net");
  auto* templ = prefab->AddComponent<ParticleSystem>();
  templ->Settings().emissionRate = 0;
  templ->Settings().bursts = {{0.0f, 6}};
  templ->Settings().loop = false;
  templ->Settings().startLifetime = 0.2f;
  int templateStops = 0;
  templ->stopped.Add([&](ParticleSystem&) { ++templateStops; });

  GameObject* copy = scene.Instantiate(*prefab);
  auto* net = copy->GetComponent<ParticleSystem>();
  ASSERT_NE(net, templ);
  int stops = 0;
  // The copy gets its own listener, so the two counters tell whose stop was heard: the template's
  // would also rise if its listeners had been copied.
  net->stopped.Add([&](ParticleSystem&) { ++stops; });
  net->Play();
  // A burst due at time 0 fires within the first frame after Play.
  Frames(1);
  EXPECT_EQ(net->EmittedCount(), 6);
  Seconds(1.5);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(templateStops, 0);
}

TEST_F(ParticleTest, DeactivationClearsQuietly) {
  int stops = 0;
  ps->stopped.Add([&](ParticleSystem&) { ++stops; });
  ps->Play();
  Seconds(0.5);
  // Switching the object off drops the live particles without raising stopped, and switching it on
  // again does not resume the effect.
  effect->SetActive(false);
  effect->SetActive(true);
  EXPECT_EQ(ps->LiveCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  Seconds(1.0);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(ps->LiveCount(), 0) << "it stays off until played again";
}

}  // namespace
}  // namespace tw::test
