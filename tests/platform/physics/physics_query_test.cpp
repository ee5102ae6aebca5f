/*
 * Checks what rays, sphere overlaps and taps find in a small scene, and how layer names turn into
 * the masks that filter them. The tests place volumes at positions where the expected distances
 * can be worked out by hand, run a query, and compare names, distances and normals. Most queries
 * run without a physics step, since they must read the volumes' current transforms. Tap results
 * come back through the fixture's journal, written by a handler component.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/tap_handler.h"
#include "tests/platform/physics/physics_fixture.h"

namespace tw::physics_test {
namespace {

using Names = std::vector<std::string>;

// Keeps the order of the query's result, so comparisons check the order as well as the contents.
Names NamesOf(const std::vector<Collider*>& colliders) {
  Names out;
  for (const Collider* c : colliders) out.push_back(c->GetGameObject().Name());
  return out;
}

Names NamesOf(const std::vector<RaycastHit>& hits) {
  Names out;
  for (const RaycastHit& h : hits) out.push_back(h.gameObject->Name());
  return out;
}

class PhysicsQueryTest : public PhysicsTest {
 protected:
  static constexpr int kPoolLayer = 9;

  // The base constructor has already made the engine, so the layer name goes into that engine's
  // table. Each test starts with a new engine and has to define it again.
  PhysicsQueryTest() { EXPECT_TRUE(LayerMask::DefineLayer(kPoolLayer, "SmallPool")); }

  // The island in miniature: a ground tile whose top is at y = 0, a thin pond section lying on it,
  // and a player whose capsule stands on the ground with its probe origin 1 unit up.
  void BuildIsland(int poolLayer) {
    BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground->GetGameObject().SetTag("Ground");
    // Centred at 0.1 with height 0.2, the section fills y = 0 to 0.2, so its top lies above the
    // ground's.
    BoxCollider* pool = Box("Pool", {0, 0.1f, 0}, {2, 0.2f, 2}, true);
    pool->GetGameObject().SetTag("SmallPool");
    pool->GetGameObject().SetLayer(poolLayer);
    GameObject* player = Object("Player", {0, 0, 0});
    player->AddComponent<CapsuleCollider>(0.5f, 2.0f, Vector3{0, 1, 0});
    // The probe is a child 1 unit above the player's feet, which puts it at the centre of the
    // capsule that spans y = 0 to 2.
    probe = player->CreateChild("Ray");
    probe->GetTransform().SetLocalPosition({0, 1, 0});
  }

  GameObject* probe = nullptr;
};

TEST_F(PhysicsQueryTest, TwoUnitDownwardProbeSeesOnlyTheDefaultLayers) {
  BuildIsland(LayerMask::kIgnoreRaycastLayer);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(probe->GetTransform().Position(), Vector3::Down(), 2.0f,
                               LayerMask::DefaultRaycastLayers(), hit));
  // Not the pond section on "Ignore Raycast", not the player's own capsule the ray starts in.
  EXPECT_EQ(hit.gameObject->Name(), "Ground");
  EXPECT_EQ(hit.collider->Tag(), "Ground");
  // From y = 1 down to the ground's top at y = 0.
  EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);

  // Too short to reach the ground, or with the ground lifted out of the mask: no hit.
  EXPECT_FALSE(Physics::Raycast(probe->GetTransform().Position(), Vector3::Down(), 0.9f,
                                LayerMask::DefaultRaycastLayers(), hit));
  scene.Find("Ground")->SetLayer(LayerMask::kIgnoreRaycastLayer);
  EXPECT_FALSE(Physics::Raycast(probe->GetTransform().Position(), Vector3::Down(), 2.0f,
                                LayerMask::DefaultRaycastLayers(), hit));
}

TEST_F(PhysicsQueryTest, ProbeOverAPondOnAGameLayerFindsTheSectionFirst) {
  BuildIsland(kPoolLayer);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(probe->GetTransform().Position(), Vector3::Down(), 2.0f,
                               LayerMask::DefaultRaycastLayers(), hit));
  EXPECT_EQ(hit.collider->Tag(), "SmallPool");
  // From the probe at y = 1 to the section's top at y = 0.2.
  EXPECT_NEAR(hit.distance, 0.8f, 1e-5f);
  // The same ray without triggers goes through the section to the ground.
  ASSERT_TRUE(Physics::Raycast(probe->GetTransform().Position(), Vector3::Down(), 2.0f,
                               LayerMask::DefaultRaycastLayers(), hit, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->Tag(), "Ground");
}

TEST_F(PhysicsQueryTest, RayOnOneLayerPassesEverythingElse) {
  BuildIsland(kPoolLayer);
  Box("Roof", {0, 3, 0}, {4, 0.5f, 4});  // a drone hovers under nothing but flies over this
  RaycastHit hit;
  const Vector3 drone{0, 5, 0};
  // The ray crosses the roof and the player's capsule, whose layers are not in the mask, and meets
  // the pool's top at y = 0.2 after 5 - 0.2 = 4.8 units.
  ASSERT_TRUE(Physics::Raycast(drone, Vector3::Down(), 5.5f, LayerMask::GetMask({"SmallPool"}), hit));
  EXPECT_EQ(hit.gameObject->Name(), "Pool");
  EXPECT_NEAR(hit.distance, 4.8f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(drone, Vector3::Down(), 5.5f, LayerMask::DefaultRaycastLayers(), hit));
  EXPECT_EQ(hit.gameObject->Name(), "Roof");
  // 4.5 units from y = 5 end at y = 0.5, still above the pool's top, so even the right layer gives
  // no hit.
  EXPECT_FALSE(Physics::Raycast(drone, Vector3::Down(), 4.5f, LayerMask::Layer(kPoolLayer), hit));
}

TEST_F(PhysicsQueryTest, RaycastAllListsEveryVolumeNearestFirst) {
  BuildIsland(kPoolLayer);
  Box("Roof", {0, 3, 0}, {4, 0.5f, 4});
  const auto hits = Physics::RaycastAll(Ray({0, 5, 0}, Vector3::Down()), 10.0f);
  // The player's capsule is met from outside this time.
  EXPECT_EQ(NamesOf(hits), (Names{"Roof", "Player", "Pool", "Ground"}));
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
}

TEST_F(PhysicsQueryTest, RaysMeetTurnedAndRoundVolumesOnTheirSurfaces) {
  // A unit-half cube turned 45 degrees about z is a diamond in the xy plane: |x| + |y| <= sqrt(2).
  GameObject* diamond = Object("Diamond", {0, 0, 0});
  diamond->GetTransform().SetEulerAngles({0, 0, 45});
  diamond->AddComponent<BoxCollider>(Vector3{2, 2, 2});
  Ball("Ball", {0, 0, 10}, 1.0f);
  GameObject* pill = Object("Pill", {0, 0, 20});
  pill->GetTransform().SetEulerAngles({0, 0, 90});  // lying along x
  pill->AddComponent<CapsuleCollider>(0.5f, 3.0f);
  GameObject* beam = Object("Beam", {0, 0, 30});
  beam->GetTransform().SetLocalScale({10, 1, 1});
  GameObject* plank = Object("Plank", {4, 0, 30}, beam);  // spans x from -1 to 9
  plank->AddComponent<BoxCollider>();

  // A null expected name marks a ray that must miss; distance and normal are then not looked at.
  struct Case {
    Vector3 origin, direction;
    const char* expected;
    float distance;
    Vector3 normal;
  };
  const float s = std::sqrt(0.5f);
  // Distances run to the surface, not the centre. At y = 0.2 the diamond's right face is at x =
  // 1.414 - 0.2 = 1.214, so the ray from x = 5 travels 3.786. The pill's total length of 3 puts
  // its cap ends at x = -1.5 and 1.5.
  const Case cases[] = {
      {{5, 0.2f, 0}, {-1, 0, 0}, "Diamond", 5 - (std::sqrt(2.0f) - 0.2f), {s, s, 0}},
      {{0, 5, 10}, {0, -1, 0}, "Ball", 4, {0, 1, 0}},
      {{-5, 0, 20}, {1, 0, 0}, "Pill", 5 - 1.5f, {-1, 0, 0}},  // a cap
      {{1, 5, 20}, {0, -1, 0}, "Pill", 4.5f, {0, 1, 0}},       // the side
      {{2.6f, 5, 20}, {0, -1, 0}, nullptr, 0, {}},             // past the cap's end
      {{8.5f, 5, 30}, {0, -1, 0}, "Plank", 4.5f, {0, 1, 0}},   // far from its centre, by scale
      {{9.5f, 5, 30}, {0, -1, 0}, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "miss");
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, 100.0f, LayerMask::All(), hit);
    // Ends the test on a mismatch, so the lines below read a filled hit and a non-null expected
    // name.
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.gameObject->Name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0.0f, 1e-4f);
  }
}

// Measured from the origin, the nearest points are at 0.5 for Near, 1.5 for Wet, 2 for Zone and
// 5.5 for Far; the radii are chosen around these. Disabled covers the origin itself, yet no case
// may list it. Results are expected in creation order, not by distance: at radius 5.6 Far comes
// before Zone.
TEST_F(PhysicsQueryTest, OverlapSphereFiltersByRadiusLayerAndTriggers) {
  Ball("Near", {1, 0, 0}, 0.5f);
  Box("Far", {6, 0, 0}, {1, 1, 1});
  Ball("Wet", {0, 0, 2}, 0.5f)->GetGameObject().SetLayer(LayerMask::kWaterLayer);
  Box("Zone", {0, 0, -3}, {2, 2, 2}, true);
  Box("Disabled", {0, 0, 0}, {1, 1, 1})->SetEnabled(false);

  struct Case {
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    Names expected;
  };
  const Case cases[] = {
      {1.0f, LayerMask::All(), QueryTriggers::Collide, {"Near"}},
      {2.1f, LayerMask::All(), QueryTriggers::Collide, {"Near", "Wet", "Zone"}},
      {2.0f, LayerMask::All(), QueryTriggers::Collide, {"Near", "Wet"}},  // touching the zone is not inside
      {2.1f, LayerMask::Layer(0), QueryTriggers::Collide, {"Near", "Zone"}},
      {2.1f, LayerMask::All(), QueryTriggers::Ignore, {"Near", "Wet"}},
      {2.1f, LayerMask::GetMask({"Water"}), QueryTriggers::Collide, {"Wet"}},
      {5.6f, LayerMask::GetMask({"Default"}), QueryTriggers::Collide, {"Near", "Far", "Zone"}},
      {0.0f, LayerMask::All(), QueryTriggers::Collide, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mask " << c.mask.value);
    EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, c.radius, c.mask, c.triggers)), c.expected);
  }
}

TEST_F(PhysicsQueryTest, QueriesSeeVolumesWhereTheyAreNowNotAtTheLastStep) {
  Ball("Player", {20, 0, 0}, 0.5f)->GetGameObject().SetTag("Player");
  Step();
  const auto playerNear = [] {
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 8.0f)) {
      if (c->CompareTag("Player")) return true;
    }
    return false;
  };
  EXPECT_FALSE(playerNear());
  // No step follows the move. At x = 7 the ball's near side is 6.5 from the origin, inside the
  // radius of 8, while its place at the last step was 19.5 away.
  scene.Find("Player")->GetTransform().SetPosition({7, 0, 0});
  EXPECT_TRUE(playerNear());
}

TEST_F(PhysicsQueryTest, LayerNamesAddedByTheGameAreCheckedForClashes) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("SmallPool"), kPoolLayer);
  EXPECT_EQ(LayerMask::LayerToName(kPoolLayer), "SmallPool");
  // A layer's number is the bit it sets in the mask, so layers 0 and 9 give 1 + 512 = 513.
  EXPECT_EQ(LayerMask::GetMask({"Default", "SmallPool"}).value, (1u << 0) | (1u << kPoolLayer));
  EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(2));
  EXPECT_TRUE(LayerMask::DefaultRaycastLayers().Contains(0));

  LogCapture log;
  EXPECT_TRUE(LayerMask::DefineLayer(kPoolLayer, "SmallPool")) << "repeating a definition is harmless";
  // A layer keeps its first name and a name keeps its first layer, so both this call and the next
  // are refused.
  EXPECT_FALSE(LayerMask::DefineLayer(kPoolLayer, "Cannery"));
  EXPECT_FALSE(LayerMask::DefineLayer(10, "SmallPool"));
  EXPECT_FALSE(LayerMask::DefineLayer(0, "Floor"));
  // Layers are bits of the mask, and 32 is one past the last bit of a 32-bit value.
  EXPECT_FALSE(LayerMask::DefineLayer(32, "Beyond"));
  // One line for each of the four refusals; the harmless repeat logs nothing.
  EXPECT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(LayerMask::NameToLayer("Cannery"), -1);
  EXPECT_EQ(LayerMask::LayerToName(10), "");

  log.Clear();
  // An unknown name adds no bit but is logged, and the known names beside it still count.
  EXPECT_EQ(LayerMask::GetMask({"Nowhere", "Water"}).value, 1u << 4);
  EXPECT_TRUE(log.Contains("Nowhere"));
}

// The inner block destroys the first engine before the second is made. The game's name must go
// with it, while a built-in name is there again in the new engine.
TEST(PhysicsLayerTable, NamesBelongToOneEngine) {
  {
    Engine engine;
    ASSERT_TRUE(LayerMask::DefineLayer(12, "Drone"));
  }
  Engine engine;
  EXPECT_EQ(LayerMask::NameToLayer("Drone"), -1);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
}

// Writes both the object that owns the handler and the object that was hit, because the two differ
// when a tap on a child is handled by its parent.
class Tappable : public Component, public TapHandler {
 public:
  void OnTap(const RaycastHit& hit) override {
    if (journal) journal->push_back(GetGameObject().Name() + " tapped at " + hit.gameObject->Name());
  }
};

TEST_F(PhysicsQueryTest, TapCallsTheNearestVolumeThatHasAHandler) {
  Box("Roof", {0, 5, 0}, {1, 0.2f, 1});  // no handler: does not stop the tap
  Box("Chest", {0, 0, 0}, {1, 1, 1})->GetGameObject().AddComponent<Tappable>();
  Box("Floor", {0, -1, 0}, {20, 1, 20})->GetGameObject().AddComponent<Tappable>();
  GameObject* crate = Object("Crate", {3, 0, 0});
  crate->AddComponent<Tappable>();
  // The lid has the volume but no handler, and its parent crate has the handler but no volume, so
  // the tap has to climb from the hit object to its parent.
  GameObject* lid = Object("Lid", {3, 0.6f, 0}, crate);
  lid->AddComponent<BoxCollider>(Vector3{1, 0.2f, 1});
  // A disabled handler counts as none, so the tap at x = 6 goes on to the floor below.
  Box("Barrel", {6, 0, 0}, {1, 1, 1})->GetGameObject().AddComponent<Tappable>()->SetEnabled(false);

  const auto tapAt = [&](float x, LayerMask mask = LayerMask::DefaultRaycastLayers()) {
    return world.Tap(Ray({x, 10, 0}, Vector3::Down()), PhysicsWorld::kInfinity, mask);
  };
  EXPECT_TRUE(tapAt(0));
  EXPECT_TRUE(tapAt(3));
  EXPECT_TRUE(tapAt(6));
  EXPECT_EQ(Take(), (Names{"Chest tapped at Chest", "Crate tapped at Lid", "Floor tapped at Floor"}));

  // With the floor out of the default mask, x = 6 offers only the barrel with its disabled
  // handler. At x = 30 there is no volume at all, as the floor ends at x = 10.
  scene.Find("Floor")->SetLayer(LayerMask::kIgnoreRaycastLayer);
  EXPECT_FALSE(tapAt(6));
  EXPECT_FALSE(tapAt(30));
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace tw::physics_test
