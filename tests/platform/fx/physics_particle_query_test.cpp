/*
 * Flies particles through real collider volumes and checks which volumes report a contact, then
 * asks the overlap query directly which objects lie near a point. The fixture places the volumes
 * and prepares the burst but does not start it, so a test can still change settings or colliders
 * before Play(). Contacts are logged on both sides: a volume's log names the effect, and the
 * effect's log names the volumes. One test uses a plain engine instead, to check the query it
 * starts with.
 */
#include "platform/fx/physics_particle_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "tests/platform/fx/particle_fixture.h"

namespace tw::test {
namespace {

// The fixture's mask leaves this layer out, while the default-query test puts its pond on it to
// show that nothing is masked there.
constexpr int kNetLayer = 9;

// A thrown net: a sheet of particles spread across x flies along +z through real trigger volumes
// (two tagged ponds, a rock trigger without the tag, and a pond on a layer the query leaves out).
class PhysicsParticleQueryTest : public ParticleTest {
 protected:
  PhysicsParticleQueryTest() {
    effectLog = effect->AddComponent<ContactLog>();
    // With a depth of 0.8 the volumes span z 1.6–2.4, 3.1–3.9, 4.6–5.4 and 6.1–6.9, so they never
    // overlap and are met one after another.
    Volume("PondA", "SmallPool", 2, LayerMask::kDefaultLayer);
    Volume("Rock", "Untagged", 3.5f, LayerMask::kDefaultLayer);
    Volume("PondB", "SmallPool", 5, LayerMask::kDefaultLayer);
    Volume("HiddenPond", "SmallPool", 6.5f, kNetLayer);
    ParticleSettings& s = ps->Settings();
    // No steady emission and no looping: the single burst is the sole source of particles, which
    // is what makes exact contact counts possible.
    s.emissionRate = 0;
    s.shape.type = ParticleShape::Box;
    s.shape.boxSize = {1.5f, 0, 0};
    // Speed 10 for a lifetime of 1 second carries the sheet to about z = 10, beyond HiddenPond's
    // far face at 6.9. Its silence therefore comes from the mask, not from particles dying early.
    s.startSpeed = 10.0f;
    s.startSize = 0.2f;
    s.startLifetime = 1.0f;
    s.loop = false;
    s.bursts = {{0.0f, kNetParticles}};
    s.collision.enabled = true;
    s.collision.tags = {"SmallPool"};
    // HiddenPond has the right tag and Rock has the right layer, so each is left out by exactly
    // one rule.
    UsePhysicsForParticles(~LayerMask::Layer(kNetLayer));
  }

  // Each volume is wide enough in x for the whole sheet and deep enough that a particle spends
  // several frames inside it.
  void Volume(const std::string& name, const std::string& tag, float z, int layer) {
    GameObject* o = scene.CreateObject(name);
    o->SetTag(tag);
    o->SetLayer(layer);
    o->GetTransform().SetPosition({0, 0, z});
    o->AddComponent<BoxCollider>(Vector3{4, 1, 0.8f})->SetIsTrigger(true);
    logs[name] = o->AddComponent<ContactLog>();
  }

  static constexpr int kNetParticles = 6;
  ContactLog* effectLog = nullptr;
  // Keyed by the name given to Volume(). Looking up a name that was never added would insert a
  // null pointer, so tests must use the exact names.
  std::map<std::string, ContactLog*> logs;
};

TEST_F(PhysicsParticleQueryTest, NetReportsEachTaggedTriggerOncePerParticle) {
  ps->Play();
  // Longer than the 1 second lifetime, so the flight is over before the counts are read.
  Seconds(1.2);
  EXPECT_EQ(logs["PondA"]->Count("Effect"), kNetParticles);
  EXPECT_EQ(logs["PondB"]->Count("Effect"), kNetParticles);
  EXPECT_TRUE(logs["Rock"]->hits.empty()) << "a trigger without the tag";
  EXPECT_TRUE(logs["HiddenPond"]->hits.empty()) << "a pond on a layer outside the query's mask";
  EXPECT_EQ(effectLog->Count("PondA"), kNetParticles);
  EXPECT_EQ(effectLog->Count("PondB"), kNetParticles);
  EXPECT_EQ(effectLog->hits.size(), 2u * kNetParticles);
  // The ponds are met in the order the net reaches them.
  const auto firstB = std::find(effectLog->hits.begin(), effectLog->hits.end(), "PondB");
  EXPECT_TRUE(std::all_of(effectLog->hits.begin(), firstB, [](const std::string& h) { return h == "PondA"; }));
}

// The particles end inside PondA, the first tagged volume on their way. With one burst and no
// looping nothing replaces them, so the system is no longer alive at the end.
TEST_F(PhysicsParticleQueryTest, ANetThatDiesOnTouchReachesOnlyTheFirstPond) {
  ps->Settings().collision.killOnCollision = true;
  ps->Play();
  Seconds(1.2);
  EXPECT_EQ(logs["PondA"]->Count("Effect"), kNetParticles);
  EXPECT_TRUE(logs["PondB"]->hits.empty());
  EXPECT_FALSE(ps->IsAlive());
}

// Only the collider is switched off; the object and its log stay. PondB's full count shows that
// the net still flew and passed through.
TEST_F(PhysicsParticleQueryTest, DisabledPondIsNotTouched) {
  scene.Find("PondA")->GetComponent<BoxCollider>()->SetEnabled(false);
  ps->Play();
  Seconds(1.2);
  EXPECT_TRUE(logs["PondA"]->hits.empty());
  EXPECT_EQ(logs["PondB"]->Count("Effect"), kNetParticles);
}

TEST_F(PhysicsParticleQueryTest, AnEmptyEngineWideQueryTurnsCollisionsOff) {
  // Replaces the query that the fixture's constructor installed, so it has to come after
  // construction and before Play().
  ParticleCollisionWorld::Get().SetOverlapQuery({});
  ps->Play();
  Seconds(1.2);
  EXPECT_TRUE(logs["PondA"]->hits.empty());
  EXPECT_TRUE(effectLog->hits.empty());
}

// Neither a query nor collision tags are set here, so the contacts come from what the engine and
// the settings provide by default.
TEST(PhysicsParticleDefaults, EveryEngineStartsWithThePhysicsQueryOverAllLayers) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* pond = scene.CreateObject("Pond");
  pond->SetLayer(kNetLayer);
  pond->GetTransform().SetPosition({0, 0, 2});
  pond->AddComponent<BoxCollider>(Vector3{4, 1, 0.8f})->SetIsTrigger(true);
  auto* log = pond->AddComponent<ContactLog>();
  auto* net = scene.CreateObject("Net")->AddComponent<ParticleSystem>();
  ParticleSettings& s = net->Settings();
  s.seed = 5;
  s.emissionRate = 0;
  s.shape.type = ParticleShape::Point;
  s.startSpeed = 10.0f;
  s.startSize = 0.2f;
  s.loop = false;
  s.bursts = {{0.0f, 2}};
  s.collision.enabled = true;
  net->Play();
  engine.Advance(1.0);
  EXPECT_EQ(log->Count("Net"), 2) << "no set-up needed, and no layer is left out";
}

TEST_F(PhysicsParticleQueryTest, QueryReportsSolidsAndTriggersThatMeetTheSphere) {
  GameObject* wall = scene.CreateObject("Wall");
  wall->GetTransform().SetPosition({0, 0, 10});
  wall->AddComponent<SphereCollider>(0.5f);  // solid
  // Built with the same mask as the fixture's but called directly, so no particle system or tag
  // filter takes part.
  const ParticleOverlapQuery query = PhysicsParticleQuery(~LayerMask::Layer(kNetLayer));
  struct Case {
    Vector3 point;
    float radius;
    std::vector<std::string> expected;
  };
  // The box is 4 wide, so its side is at x = 2. From x = 2.2 the gap is 0.2: radius 0.1 misses and
  // 0.3 reaches. At z = 2.75 PondA's face (2.4) and Rock's (3.1) are both 0.35 away, inside the
  // radius of 0.4.
  const Case cases[] = {
      {{0, 0, 2}, 0.1f, {"PondA"}},
      {{1.9f, 0, 2}, 0.05f, {"PondA"}},          // just inside the box's side
      {{2.2f, 0, 2}, 0.1f, {}},                  // just outside it
      {{2.2f, 0, 2}, 0.3f, {"PondA"}},           // the radius reaches in
      {{0, 0, 10.7f}, 0.25f, {"Wall"}},          // solids count too
      {{0, 0, 6.5f}, 0.2f, {}},                  // the masked-out layer
      {{0, 0, 2.75f}, 0.4f, {"PondA", "Rock"}},  // between two volumes, touching both
  };
  for (const Case& c : cases) {
    std::vector<GameObject*> hits;
    query(c.point, c.radius, hits);
    std::vector<std::string> names;
    for (GameObject* g : hits) names.push_back(g->Name());
    // Sorted so that the comparison does not depend on the order in which the query lists its
    // hits; the expected names are written in sorted order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected) << "at z " << c.point.z << " x " << c.point.x << " radius " << c.radius;
  }
}

}  // namespace
}  // namespace tw::test
