/*
 * Checks that the broad phase finds what a walk over every volume finds. Scramble plays one seeded
 * script of changes and queries with the broad phase on and again with it off, and the two
 * journals must match line by line. The BroadPhaseTest cases put named volumes at known places and
 * ask for them after each kind of change, mostly with no physics step in between. The last test
 * drives a BroadPhase directly, where Sync has to come before Gather and the gathered set may be
 * too large but not too small.
 */
#include "platform/physics/broad_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "tests/platform/physics/physics_fixture.h"

namespace tw::physics_test {
namespace {

using Lines = std::vector<std::string>;

// Writes the bit pattern as a number, 1.0f as 1065353216, because std::to_string on the float
// keeps six decimals and would hide small differences.
std::string Bits(float v) { return std::to_string(std::bit_cast<uint32_t>(v)); }
std::string Bits(Vector3 v) { return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z); }

// A scene of volumes thrown about at random, changed between rounds the ways the game changes
// them (moved, turned, scaled, parents moved, re-parented, resized, enabled and disabled, added,
// destroyed), with ray casts, overlaps and moves asked of it after every change. Everything the
// world answers, and every contact callback, goes into one journal.
class Scramble {
 public:
  // The seed fixes the whole script. Two runs stay comparable only while no random draw depends on
  // what a query answered; otherwise one differing answer would change all that follows it.
  Scramble(uint32_t seed, bool broadPhase) : rng_(seed) {
    journal = &lines_;
    // Set before the first volume exists, so the whole life of the scene runs in the chosen mode.
    world_.SetUseBroadPhase(broadPhase);
    for (int i = 0; i < 4; ++i) {
      parents_.push_back(scene_.CreateObject("Parent" + std::to_string(i)));
      Place(parents_.back(), 40);
    }
    for (int i = 0; i < 90; ++i) AddVolume();
    mover_ = scene_.CreateObject("Mover");
    mover_->AddComponent<CapsuleCollider>(0.4f, 1.8f, Vector3{0, 0.9f, 0});
    mover_->AddComponent<CharacterMover>();
    mover_->AddComponent<ContactRecorder>();
  }
  // The lines are declared last and so are destroyed before the engine; clearing the shared
  // pointer first keeps a callback during teardown from writing into them. As there is one such
  // pointer, two Scrambles must not be alive together.
  ~Scramble() { journal = nullptr; }

  // Each Ask writes one line, so 40 rounds give 40 * 30 query lines and 40 mover lines, plus
  // whatever the contacts add. The lines are returned as a copy, which outlives a temporary
  // Scramble.
  Lines Run(int rounds) {
    for (int round = 0; round < rounds; ++round) {
      Change();
      for (int q = 0; q < 25; ++q) Ask();
      // Two rounds out of three go without this step, so their queries meet changes that no
      // regular physics step has followed.
      if (round % 3 == 0) engine_.Frame(Time::FixedDeltaTime());
      // A move mid-step: the next query must find the mover where it went.
      mover_->GetComponent<CharacterMover>()->Move({Uniform(-2, 2), Uniform(-0.5f, 0.5f), Uniform(-2, 2)});
      Note("mover " + Bits(mover_->GetTransform().Position()));
      for (int q = 0; q < 5; ++q) Ask();
    }
    return lines_;
  }

  PhysicsWorld& World() { return world_; }

 private:
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  // The distribution includes both ends, hence count - 1; count must be at least 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
  bool Chance(float p) { return Uniform(0, 1) < p; }
  void Note(std::string line) { lines_.push_back(std::move(line)); }

  // Positions and angles are local, so under a parent they add to wherever the parent was thrown.
  void Place(GameObject* g, float spread) {
    Transform& t = g->GetTransform();
    // Now and then far off the island, where no grid reaches.
    const float far = Chance(0.05f) ? 800.0f : 0.0f;
    // With a spread of 50 a far volume gets a local x of 750 to 850 and a local z of -850 to -750.
    t.SetLocalPosition({Uniform(-spread, spread) + far, Uniform(-3, 3), Uniform(-spread, spread) - far});
    t.SetLocalEulerAngles({Chance(0.3f) ? Uniform(0, 90) : 0, Uniform(0, 360), 0});
    // Otherwise the scale is left alone, so an object placed again may keep the one from an
    // earlier throw.
    if (Chance(0.3f)) t.SetLocalScale({Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)});
  }

  void AddVolume() {
    GameObject* parent = Chance(0.4f) ? parents_[static_cast<std::size_t>(Pick(4))] : nullptr;
    GameObject* g = scene_.CreateObject("V" + std::to_string(next_++), parent);
    Place(g, 50);
    // Layers 0 to 3, the same four that Mask chooses among.
    g->SetLayer(Pick(4));
    Collider* c = nullptr;
    // Out of ten, one is a huge box, four are small boxes, three are spheres and two are capsules.
    const int kind = Pick(10);
    if (kind == 0) {
      // Large enough to cover many cells: a floor, a sea.
      c = g->AddComponent<BoxCollider>(Vector3{Uniform(80, 300), 1, Uniform(80, 300)});
    } else if (kind < 5) {
      // The second vector shifts the box off its object's origin, so turning or scaling the object
      // also moves the volume.
      c = g->AddComponent<BoxCollider>(Vector3{Uniform(0.2f, 6), Uniform(0.2f, 3), Uniform(0.2f, 6)},
                                       Vector3{Uniform(-1, 1), 0, Uniform(-1, 1)});
    } else if (kind < 8) {
      c = g->AddComponent<SphereCollider>(Uniform(0.2f, 3));
    } else {
      c = g->AddComponent<CapsuleCollider>(Uniform(0.2f, 1), Uniform(1, 4));
    }
    c->SetIsTrigger(Chance(0.35f));
    g->AddComponent<ContactRecorder>();
    // The scene owns the collider; this list only points at it, so an entry has to leave when its
    // object is destroyed.
    volumes_.push_back(c);
  }

  // Makes one to six changes. The same volume can be picked more than once, so a later change may
  // act on an already altered one, or undo it.
  void Change() {
    const int changes = 1 + Pick(6);
    for (int i = 0; i < changes; ++i) {
      const int what = Pick(9);
      Collider* c = volumes_[static_cast<std::size_t>(Pick(static_cast<int>(volumes_.size())))];
      GameObject& g = c->GetGameObject();
      switch (what) {
        case 0:
          // Moves in world space, unlike Place, so a child shifts by this amount whatever its
          // parent's turn or scale.
          g.GetTransform().SetPosition(g.GetTransform().Position() + Vector3{Uniform(-5, 5), 0, Uniform(-5, 5)});
          break;
        case 1:
          Place(&g, 50);
          break;
        case 2:
          // Carries along every volume under this parent although none of their own transforms is
          // touched.
          Place(parents_[static_cast<std::size_t>(Pick(4))], 40);
          break;
        case 3:
          // The second flag decides whether the volume keeps its place in the world or jumps with
          // the new parent.
          g.SetParent(Chance(0.5f) ? parents_[static_cast<std::size_t>(Pick(4))] : nullptr, Chance(0.5f));
          break;
        case 4:
          c->SetEnabled(!c->Enabled());
          break;
        case 5:
          // Just one of the three casts succeeds, as a volume has one shape; the new centre below
          // applies to each shape.
          if (auto* box = dynamic_cast<BoxCollider*>(c)) box->SetSize(box->Size() * Uniform(0.5f, 1.5f));
          if (auto* ball = dynamic_cast<SphereCollider*>(c)) ball->SetRadius(Uniform(0.2f, 3));
          if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) capsule->SetHeight(Uniform(1, 5));
          c->SetCenter({Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)});
          break;
        case 6:
          // Switches the whole object, where case 4 switches only the collider; a volume can be
          // off in both ways and then needs both turned back.
          g.SetActive(!g.ActiveSelf());
          break;
        case 7:
          AddVolume();
          break;
        default:
          // Keeps at least 40 volumes, so the scene stays crowded and Pick is not handed an empty
          // list.
          if (volumes_.size() > 40) {
            Scene::Destroy(&g);
            // The pointer leaves the list before the frame that tears the collider down, so no
            // later change can pick it. Volumes are not parents of other volumes, so one entry is
            // enough.
            std::erase(volumes_, c);
            engine_.Frame(0.001f);  // no physics step; the flush at its end tears the volume down
          }
          break;
      }
    }
  }

  // Wider than the spread of 50 used for volumes, so some queries begin outside the crowd.
  Vector3 Point() { return {Uniform(-70, 70), Uniform(-4, 4), Uniform(-70, 70)}; }
  // The values 1 to 15 are the non-empty combinations of four layer bits; 5, for example, selects
  // layers 0 and 2.
  LayerMask Mask() { return Chance(0.5f) ? LayerMask::All() : LayerMask(static_cast<uint32_t>(1 + Pick(15))); }
  QueryTriggers Triggers() { return Chance(0.5f) ? QueryTriggers::Collide : QueryTriggers::Ignore; }

  void Ask() {
    const int what = Pick(4);
    if (what == 0) {
      // A rare query far out, near where Place throws its distant volumes.
      const Vector3 at = Chance(0.05f) ? Vector3{900, 0, -900} : Point();
      // A radius of 200 now and then spans the whole crowd at once.
      const float radius = Chance(0.05f) ? 200.0f : Uniform(0.05f, 4);
      std::string line = "overlap";
      // Names are joined in the order the world returned them, so a right set in a wrong order
      // still differs.
      for (Collider* c : world_.OverlapSphere(at, radius, Mask(), Triggers())) line += " " + c->GetGameObject().Name();
      Note(line);
      return;
    }
    const Vector3 origin = Point();
    const Vector3 direction = what == 1 ? Vector3::Down() : Vector3{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
    // One ray in ten has no end, which a grid of limited extent must handle too.
    const float length = Chance(0.1f) ? PhysicsWorld::kInfinity : Uniform(0.5f, 60);
    if (what == 3) {
      std::string line = "all";
      for (const RaycastHit& h : world_.RaycastAll(Ray(origin, direction), length, Mask(), Triggers())) {
        line += " " + h.gameObject->Name() + "@" + Bits(h.distance);
      }
      Note(line);
      return;
    }
    RaycastHit hit;
    if (world_.Raycast(Ray(origin, direction), length, Mask(), hit, Triggers())) {
      Note("ray " + hit.gameObject->Name() + " " + Bits(hit.point) + " " + Bits(hit.normal));
    } else {
      // A miss is noted as well, so a hit lost in one mode shows up on this very line.
      Note("ray none");
    }
  }

  std::mt19937 rng_;
  // Must stay above the scene and world references, which are initialised from it in the order of
  // declaration.
  Engine engine_;
  Scene& scene_ = engine_.Scenes().CreateRunningScene("Scramble");
  PhysicsWorld& world_ = engine_.System<PhysicsWorld>();
  std::vector<GameObject*> parents_;
  std::vector<Collider*> volumes_;
  GameObject* mover_ = nullptr;
  int next_ = 0;
  Lines lines_;
};

// The broad phase must change nothing but speed: the same hits in the same order, bit for bit,
// and the same contacts delivered in the same order, as the walk over every volume.
TEST(BroadPhaseScramble, AnswersAndContactsMatchTheWalkOverEveryVolume) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    // Each Scramble is a temporary that dies at the end of its statement, so the second takes over
    // the shared journal only after the first has let go.
    const Lines fast = Scramble(seed, true).Run(40);
    const Lines reference = Scramble(seed, false).Run(40);
    // Asserted before the loop, which indexes the reference by the length of the fast run.
    ASSERT_EQ(fast.size(), reference.size()) << "seed " << seed;
    for (std::size_t i = 0; i < fast.size(); ++i) ASSERT_EQ(fast[i], reference[i]) << "seed " << seed << " line " << i;
  }
}

class BroadPhaseTest : public PhysicsTest {
 protected:
  using Names = std::vector<std::string>;

  // Returns the names in the order of the answer, so the comparisons below check order as well as
  // content.
  Names Overlap(Vector3 at, float radius) {
    Names out;
    for (Collider* c : Physics::OverlapSphere(at, radius)) out.push_back(c->GetGameObject().Name());
    return out;
  }
};

TEST_F(BroadPhaseTest, QueriesFindVolumesWhereTheyAreNowHoweverTheyWereChanged) {
  Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
  BoxCollider* crate = Box("Crate", {10, 0.5f, 10}, {1, 1, 1});
  GameObject* holder = Object("Holder", {-20, 0, -20});
  SphereCollider* ball = Ball("Ball", {-20, 0.5f, -20}, 0.5f);
  ball->GetGameObject().SetParent(holder);
  // The sphere reaches from y 0.3 to 0.7 and so stays clear of the floor, whose top is at 0.
  EXPECT_EQ(Overlap({10, 0.5f, 10}, 0.2f), (Names{"Crate"}));

  // Moved by its transform, without a physics step in between.
  crate->GetTransform().SetPosition({30, 0.5f, 30});
  EXPECT_TRUE(Overlap({10, 0.5f, 10}, 0.2f).empty());
  EXPECT_EQ(Overlap({30, 0.5f, 30}, 0.2f), (Names{"Crate"}));
  // Grown in place.
  crate->SetSize({12, 1, 12});
  // The crate now covers 24 to 36 on x and z, so a point 5 m from its centre on both axes is
  // inside only at the new size.
  EXPECT_EQ(Overlap({35, 0.5f, 35}, 0.2f), (Names{"Crate"}));
  // Carried by its parent.
  holder->GetTransform().SetPosition({5, 0, 5});
  // The ball sits half a metre above its holder, so moving the holder to (5,0,5) brings it to
  // (5,0.5,5).
  EXPECT_EQ(Overlap({5, 0.5f, 5}, 0.2f), (Names{"Ball"}));
  // Handed to another parent without keeping its place.
  GameObject* other = Object("Other", {-40, 0, 40});
  ball->GetGameObject().SetParent(other, false);
  // The local offset is kept, which puts the ball half a metre above the new parent.
  EXPECT_EQ(Overlap({-40, 0.5f, 40}, 0.2f), (Names{"Ball"}));
  // Disabled, enabled, destroyed.
  ball->SetEnabled(false);
  EXPECT_TRUE(Overlap({-40, 0.5f, 40}, 0.2f).empty());
  ball->SetEnabled(true);
  EXPECT_EQ(Overlap({-40, 0.5f, 40}, 0.2f), (Names{"Ball"}));
  Scene::Destroy(&ball->GetGameObject());
  // Destroy takes effect when a frame ends, so the query has to wait for one.
  engine.Frame(0.001f);
  EXPECT_TRUE(Overlap({-40, 0.5f, 40}, 0.2f).empty());
}

TEST_F(BroadPhaseTest, VolumesBeyondTheGridAndAcrossItAreFound) {
  Box("Sea", {0, -2, 0}, {5000, 1, 5000});
  Box("Rock", {10, 0, 10}, {2, 2, 2});
  for (int i = 0; i < 30; ++i) Ball("Buoy" + std::to_string(i), {float(i) * 3, 0, 0}, 0.5f);
  // The sea's top is at -1.5 and the query reaches down to -0.5, so only the rock is touched.
  EXPECT_EQ(Overlap({10, 0, 10}, 0.5f), (Names{"Rock"}));
  // Far outside the volumes' extent the sea is still under the query.
  EXPECT_EQ(Overlap({2000, -2, -2000}, 0.5f), (Names{"Sea"}));
  RaycastHit hit;
  // The sea spans 2500 m each way from the origin, and its top lies 11.5 m below the ray's start,
  // within the 20 m asked.
  ASSERT_TRUE(Physics::Raycast({-1500, 10, 1500}, Vector3::Down(), 20, LayerMask::All(), hit));
  EXPECT_EQ(hit.gameObject->Name(), "Sea");
  // A volume carried far off, and then every buoy: the grid follows them.
  scene.Find("Rock")->GetTransform().SetPosition({-3000, 0, 3000});
  EXPECT_EQ(Overlap({-3000, 0, 3000}, 0.5f), (Names{"Rock"}));
  for (int i = 0; i < 30; ++i) scene.Find("Buoy" + std::to_string(i))->GetTransform().SetPosition({900, 0, float(i) * 3});
  // Buoy 2 now lies at z = 6, with its neighbours 3 m away on either side; the query after this
  // one makes sure its old place is empty.
  EXPECT_EQ(Overlap({900, 0, 6}, 0.2f), (Names{"Buoy2"}));
  EXPECT_TRUE(Overlap({6, 0, 0}, 0.2f).empty());
}

TEST_F(BroadPhaseTest, ABatchSeesEnabledAndDestroyedVolumesAndMovesMadeByThePhysicsItself) {
  Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
  SphereCollider* ball = Ball("Ball", {3, 0.5f, 3}, 0.5f);
  GameObject* walker = Object("Walker", {0, 0, 0});
  walker->AddComponent<CapsuleCollider>(0.4f, 1.8f, Vector3{0, 0.9f, 0});
  auto* mover = walker->AddComponent<CharacterMover>();
  // Stays open until the test ends, so each change below happens inside the batch and must still
  // be seen by the next query.
  const PhysicsWorld::QueryBatch batch(&world);
  EXPECT_EQ(Overlap({3, 0.5f, 3}, 0.2f), (Names{"Ball"}));
  ball->SetEnabled(false);
  EXPECT_TRUE(Overlap({3, 0.5f, 3}, 0.2f).empty());
  SphereCollider* late = Ball("Late", {-3, 0.5f, -3}, 0.5f);
  EXPECT_EQ(Overlap({-3, 0.5f, -3}, 0.2f), (Names{"Late"}));
  mover->Move({0, 0, 8});
  // The walker stands at z = 8 and its capsule reaches from y 0 to 1.8, so the query at height 1
  // meets it without any frame having run.
  EXPECT_EQ(Overlap({0, 1, 8}, 0.2f), (Names{"Walker"}));
  // Passes the collider itself, not its object as the test above does.
  Scene::Destroy(late);
  engine.Frame(0.001f);
  EXPECT_TRUE(Overlap({-3, 0.5f, -3}, 0.2f).empty());
}

// The grid file of a volume follows it: swapped slots, clamped edges and re-fits keep every proxy
// findable from every cell its bounds touch.
TEST(BroadPhaseGather, GathersASupersetOfTheVolumesWhoseBoundsMeetTheBox) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Gather");
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> at(-100, 100), size(0.1f, 20);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 150; ++i) {
    GameObject* g = scene.CreateObject("G");
    g->GetTransform().SetPosition({at(rng), 0, at(rng)});
    g->AddComponent<BoxCollider>(Vector3{size(rng), 1, size(rng)});
    objects.push_back(g);
  }
  BroadPhase phase;
  for (GameObject* g : objects) phase.Add(*g->GetComponent<BoxCollider>());
  std::vector<int> found;
  for (int round = 0; round < 60; ++round) {
    // Rounds 0, 4 and so on up to 56 remove 15 of the 150 proxies. The objects stay, so the move
    // below may pick one that no longer has a proxy.
    if (round % 4 == 0) phase.RemoveAt(static_cast<int>(rng() % phase.Size()));
    // Three times the first range, so volumes drift well outside the area they were added in.
    objects[rng() % objects.size()]->GetTransform().SetPosition({at(rng) * 3, 0, at(rng) * 3});
    // Brings the proxies up to date with the moved transforms; both Gather and the bounds compared
    // below rely on it.
    phase.Sync();
    const Vector3 c{at(rng), 0, at(rng)};
    const Aabb box{c - Vector3{3, 3, 3}, c + Vector3{3, 3, 3}};
    phase.Gather(box, found);
    // The binary search below needs sorted indices.
    ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
    for (int i = 0; i < static_cast<int>(phase.Size()); ++i) {
      // Proxies are read by their present index, because a removal can put another volume in that
      // slot. Extra indices in the result are accepted; a missing one fails.
      if (!phase.At(i).bounds.Intersects(box)) continue;
      EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << "round " << round << " proxy " << i;
    }
  }
}

}  // namespace
}  // namespace tw::physics_test
