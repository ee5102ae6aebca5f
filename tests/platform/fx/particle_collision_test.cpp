/*
 * Checks which objects hear of a particle's contact, how often, and what follows when a listener
 * interferes. The fixture sets three volumes on the z axis, each with a log, and gives the
 * particle system a hand-made overlap query. A test adjusts the settings, plays the effect, lets a
 * second pass and reads the logs: a volume's log names the effect, and the effect's log names the
 * volumes.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/platform/fx/particle_fixture.h"

namespace tw::test {
namespace {

// One particle at a time flies along +z through two pond sections and a rock.
class ParticleCollisionTest : public ParticleTest {
 protected:
  ParticleCollisionTest() {
    effectLog = effect->AddComponent<ContactLog>();
    poolA = Volume("PoolA", "SmallPool", 2);
    rock = Volume("Rock", "Untagged", 4);
    poolB = Volume("PoolB", "SmallPool", 6);
    ParticleSettings& s = ps->Settings();
    s.emissionRate = 0;
    s.shape.type = ParticleShape::Point;
    // At this speed a particle covers 10 units in a test's one second, well past the last volume
    // at z = 6, and its lifetime outlasts the flight.
    s.startSpeed = 10.0f;
    s.startSize = 0.2f;
    s.startLifetime = 2.0f;
    s.loop = false;
    s.collision.enabled = true;
    s.collision.tags = {"SmallPool"};
    // The query refers to volumes itself, so a volume added later is found as well.
    ps->SetOverlapQuery(volumes.Query());
  }

  GameObject* Volume(const std::string& name, const std::string& tag, float z) {
    GameObject* o = scene.CreateObject(name);
    o->SetTag(tag);
    o->GetTransform().SetPosition({0, 0, z});
    logs[name] = o->AddComponent<ContactLog>();
    volumes.Add(o, 0.5f);
    return o;
  }

  FakeVolumes volumes;
  ContactLog* effectLog = nullptr;
  GameObject *poolA = nullptr, *poolB = nullptr, *rock = nullptr;
  std::map<std::string, ContactLog*> logs;
};

TEST_F(ParticleCollisionTest, ParticleTouchingTwoTaggedVolumesReportsEachOnce) {
  ps->Settings().bursts = {{0.0f, 1}};
  ps->Play();
  Seconds(1.0);
  // Crossing a sphere one unit wide takes about a tenth of a second, which is several frames; one
  // entry shows that a lasting touch is not repeated.
  EXPECT_EQ(logs["PoolA"]->hits, std::vector<std::string>{"Effect"});
  EXPECT_EQ(logs["PoolB"]->hits, std::vector<std::string>{"Effect"});
  EXPECT_TRUE(logs["Rock"]->hits.empty()) << "filtered out by tag";
  EXPECT_EQ(effectLog->hits, (std::vector<std::string>{"PoolA", "PoolB"}));
  EXPECT_GT(volumes.queries, 30) << "the particle was tested every frame it lived";
}

TEST_F(ParticleCollisionTest, EveryParticleReportsItsOwnTouchOnce) {
  ps->Settings().bursts = {{0.0f, 3}, {0.1f, 2}};
  ps->Play();
  Seconds(1.0);
  EXPECT_EQ(logs["PoolA"]->Count("Effect"), 5);
  EXPECT_EQ(logs["PoolB"]->Count("Effect"), 5);
  EXPECT_EQ(effectLog->Count("PoolA"), 5);
}

TEST_F(ParticleCollisionTest, KillOnCollisionEndsTheParticleAtItsFirstTouch) {
  int stops = 0;
  ps->stopped.Add([&](ParticleSystem&) { ++stops; });
  ps->Settings().collision.killOnCollision = true;
  ps->Settings().bursts = {{0.0f, 1}};
  ps->Play();
  Seconds(1.0);
  EXPECT_EQ(logs["PoolA"]->hits.size(), 1u);
  EXPECT_TRUE(logs["PoolB"]->hits.empty());
  EXPECT_EQ(stops, 1) << "the one-shot effect stopped when its only particle died";
}

TEST_F(ParticleCollisionTest, NoTagListTouchesEverythingButTheEffectItself) {
  ps->Settings().collision.tags.clear();
  volumes.Add(effect, 5.0f);  // the effect's own volume is never reported
  ps->Settings().bursts = {{0.0f, 1}};
  ps->Play();
  Seconds(1.0);
  EXPECT_EQ(effectLog->hits, (std::vector<std::string>{"PoolA", "Rock", "PoolB"}));
}

TEST_F(ParticleCollisionTest, ReceiverMayStopAndDestroyTheEffectFromItsCallback) {
  // The pooled net returns itself to the pool from inside the contact it caused.
  struct Harvest : Component {
    void OnParticleCollision(GameObject& effect) override {
      effect.GetComponent<ParticleSystem>()->Stop(true);
      Scene::Destroy(&effect);
    }
  };
  poolA->AddComponent<Harvest>();
  // All four leave together and reach PoolA together, so contacts are still outstanding when the
  // first one ends the effect.
  ps->Settings().bursts = {{0.0f, 4}};
  ps->Play();
  Seconds(1.0);
  EXPECT_EQ(logs["PoolA"]->Count("Effect"), 1) << "a removed effect reports no further contacts";
  EXPECT_EQ(scene.Find("Effect"), nullptr);
}

TEST_F(ParticleCollisionTest, EngineWideQueryServesSystemsWithoutTheirOwn) {
  ps->SetOverlapQuery({});
  FakeVolumes world;
  // Only PoolB is registered here, so PoolA's silence shows that the system's former query is out
  // of use.
  world.Add(poolB, 0.5f);
  ParticleCollisionWorld::Get().SetOverlapQuery(world.Query());
  ps->Settings().bursts = {{0.0f, 1}};
  ps->Play();
  Seconds(1.0);
  EXPECT_TRUE(logs["PoolA"]->hits.empty());
  EXPECT_EQ(logs["PoolB"]->hits.size(), 1u);
}

}  // namespace
}  // namespace tw::test
