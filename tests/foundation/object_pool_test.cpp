/*
 * Checks how ObjectPool hands out copies of a prefab by pool name, takes them back by deactivating
 * them and drops those that were destroyed. The pool is a singleton that outlives the engine and
 * scene of a test, so stale entries are the main concern. Spawn reuses an idle object before it
 * copies the prefab, and the Steps counters show which of the two happened. Destruction completes
 * at the end of a frame, so several tests run engine.Frame() before they look at what is left.
 */
#include "foundation/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace tidewater {
namespace {

// Counts its steps, to tell a recycled object from a new copy.
class Steps : public tw::Component {
 public:
  int awakes = 0;
  int enables = 0;
  int disables = 0;

 protected:
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

// Gives each test a detached prefab at local position (1, 2, 3) and a running scene for the copies
// to land in.
class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() : prefab(tw::GameObject::CreateDetached("Coin")) {
    prefab->AddComponent<Steps>();
    prefab->GetTransform().SetLocalPosition({1, 2, 3});
    // The singleton may still hold names from an earlier test, which would upset the exact Names()
    // and Count() checks.
    pool().Clear();
    engine.Scenes().CreateRunningScene("Test");
  }
  ~ObjectPoolTest() override { pool().Clear(); }

  static ObjectPool& pool() { return ObjectPool::Instance(); }
  tw::Scene& scene() { return *engine.ActiveScene(); }
  tw::GameObject* Spawn(tw::GameObject* parent = nullptr) { return pool().Spawn(*prefab, "Coin", parent); }

  // Members are built in declaration order, so the engine exists before the initializer list
  // creates the prefab and is destroyed after it.
  tw::Engine engine;
  std::unique_ptr<tw::GameObject> prefab;
};

TEST_F(ObjectPoolTest, SpawnRecyclesTheLastInactiveObjectOfThePool) {
  tw::GameObject* first = Spawn();
  tw::GameObject* second = Spawn();
  tw::GameObject* third = Spawn();
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_EQ(pool().Count("Coin"), 3u);

  pool().Unspawn(first);
  pool().Unspawn(third);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_FALSE(third->ActiveSelf());

  // first and third are both idle here. third comes out before first, and the count stays at 3
  // because neither spawn makes a copy.
  tw::GameObject* again = Spawn();
  EXPECT_EQ(again, third);
  EXPECT_TRUE(third->ActiveSelf());
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(Spawn(), first);
  EXPECT_EQ(pool().Count("Coin"), 3u);
  // Recycled, not re-created: one creation step, a second enable step.
  EXPECT_EQ(third->GetComponent<Steps>()->awakes, 1);
  EXPECT_EQ(third->GetComponent<Steps>()->enables, 2);
  EXPECT_EQ(pool().Names(), (std::vector<std::string>{"Coin"}));
}

TEST_F(ObjectPoolTest, UnspawnDeactivatesOnceAndLeavesUnpooledObjectsAlone) {
  tw::GameObject* coin = Spawn();
  pool().Unspawn(coin);
  // The second call finds the coin already inactive, so OnDisable must not run again and disables
  // stays at 1.
  pool().Unspawn(coin);
  EXPECT_FALSE(coin->ActiveSelf());
  EXPECT_EQ(coin->GetComponent<Steps>()->disables, 1);

  // An object the pool did not spawn stays active, and null is accepted without effect.
  tw::GameObject* stranger = scene().CreateObject("Stranger");
  pool().Unspawn(stranger);
  pool().Unspawn(nullptr);
  EXPECT_TRUE(stranger->ActiveSelf());
  EXPECT_FALSE(pool().Contains(stranger));
}

TEST_F(ObjectPoolTest, SpawnParentsTheObjectKeepingItsWorldPosition) {
  tw::GameObject* parent = scene().CreateObject("Content");
  parent->GetTransform().SetPosition({10, 0, 0});
  tw::GameObject* coin = Spawn(parent);
  EXPECT_EQ(coin->Parent(), parent);
  // The world position survives parenting. Were (1, 2, 3) kept as the local position, the parent
  // at x = 10 would put the coin at (11, 2, 3).
  EXPECT_EQ(coin->GetTransform().Position(), (tw::Vector3{1, 2, 3}));

  // A recycled object moves to the new parent as the last child, where it was in the world.
  tw::GameObject* other = scene().CreateObject("Other");
  other->GetTransform().SetPosition({0, 5, 0});
  // Takes sibling index 0, so a coin appended as the last child ends up at index 1.
  other->CreateChild("Existing");
  coin->GetTransform().SetPosition({4, 4, 4});
  pool().Unspawn(coin);
  EXPECT_EQ(Spawn(other), coin);
  EXPECT_EQ(coin->Parent(), other);
  EXPECT_EQ(coin->SiblingIndex(), 1);
  EXPECT_EQ(coin->GetTransform().Position(), (tw::Vector3{4, 4, 4}));

  pool().Unspawn(coin);
  // A null parent also applies to a recycled object: it must leave "Other" and not stay where it
  // last was.
  EXPECT_EQ(Spawn(nullptr), coin);
  EXPECT_EQ(coin->Parent(), nullptr);
}

TEST_F(ObjectPoolTest, PositionedSpawnPlacesTheObjectAtTheMarker) {
  tw::GameObject* parent = scene().CreateObject("Content");
  parent->GetTransform().SetPosition({0, 1, 0});
  tw::GameObject* marker = scene().CreateObject("Marker");
  marker->GetTransform().SetPosition({7, 8, 9});

  tw::GameObject* coin = pool().Spawn(*prefab, "Coin", parent, *marker);
  EXPECT_EQ(coin->Parent(), parent);
  // The marker gives a world position. Read as local under the parent at y = 1, it would come out
  // as (7, 9, 9).
  EXPECT_EQ(coin->GetTransform().Position(), (tw::Vector3{7, 8, 9}));

  // The by-asset form recycles what the pool holds, and has no asset to copy otherwise.
  pool().Unspawn(coin);
  marker->GetTransform().SetPosition({-1, 0, 0});
  EXPECT_EQ(pool().Spawn("Coin", *marker, parent), coin);
  EXPECT_EQ(coin->GetTransform().Position(), (tw::Vector3{-1, 0, 0}));
  tw::LogCapture log;
  // The only coin is active now, so there is nothing to recycle and no prefab was passed to copy:
  // the result is null and a log line.
  EXPECT_EQ(pool().Spawn("Coin", *marker, parent), nullptr);
  EXPECT_TRUE(log.Contains("not available"));
}

TEST_F(ObjectPoolTest, AnInactivePrefabStillYieldsAnActiveObject) {
  // A copy takes over the inactive state of its prefab, so Spawn has to activate new objects as
  // well as recycled ones.
  prefab->SetActive(false);
  tw::GameObject* coin = Spawn();
  EXPECT_TRUE(coin->ActiveInHierarchy());
  EXPECT_EQ(coin->GetComponent<Steps>()->awakes, 1);
}

TEST_F(ObjectPoolTest, ClearPoolDestroysTheObjectsAndLaterSpawnsStartAFreshList) {
  // These handles turn false once their object is destroyed, which can be tested after the frame
  // when a raw pointer would dangle.
  tw::Ref<tw::GameObject> active(Spawn());
  tw::Ref<tw::GameObject> idle(Spawn());
  pool().Unspawn(idle.Get());
  pool().ClearPool("Coin");
  // Clearing a name the pool has never seen is allowed and changes nothing.
  pool().ClearPool("NoSuchPool");
  EXPECT_EQ(pool().Count("Coin"), 0u);
  // The list was emptied at once, but the objects, the active one included, are only checked as
  // gone after this frame.
  engine.Frame();
  EXPECT_FALSE(active);
  EXPECT_FALSE(idle);

  tw::GameObject* fresh = Spawn();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetComponent<Steps>()->awakes, 1);
  // The name is kept, so it is listed twice and Clear visits it twice.
  EXPECT_EQ(pool().Names(), (std::vector<std::string>{"Coin", "Coin"}));
  pool().Clear();
  EXPECT_TRUE(pool().Names().empty());
  engine.Frame();
  EXPECT_EQ(scene().RootCount(), 0);
}

TEST_F(ObjectPoolTest, ObjectsDestroyedBehindThePoolsBackAreNeverHandedOut) {
  tw::GameObject* coin = Spawn();
  pool().Unspawn(coin);
  tw::Scene::Destroy(coin);
  // Still allocated until the frame ends, but about to go: it must not be recycled.
  tw::GameObject* other = Spawn();
  EXPECT_NE(other, coin);
  engine.Frame();
  // The destroyed coin no longer counts, which leaves just the copy made while it was pending.
  EXPECT_EQ(pool().Count("Coin"), 1u);
  EXPECT_TRUE(pool().Contains(other));
}

TEST_F(ObjectPoolTest, ASceneChangeDropsTheOldSceneObjectsAndSpawnsFreshCopies) {
  engine.Scenes().Register("Next", [](tw::Scene&) {});
  tw::Ref<tw::GameObject> old(Spawn());
  pool().Unspawn(old.Get());

  // The load destroys the old scene's objects, idle ones included, and the pool must notice
  // without a call to Clear.
  ASSERT_TRUE(engine.Scenes().LoadScene("Next"));
  EXPECT_FALSE(old);
  EXPECT_EQ(pool().Count("Coin"), 0u);

  tw::GameObject* coin = Spawn();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->GetScene(), engine.ActiveScene());
  EXPECT_EQ(coin->GetComponent<Steps>()->awakes, 1);
  pool().Unspawn(coin);  // scans every list; must not trip over anything left of the old scene
  EXPECT_EQ(Spawn(), coin);
}

TEST(ObjectPoolAcrossEngines, AFreshEngineNeverSeesTheEntriesOfAnOldOne) {
  auto prefab = tw::GameObject::CreateDetached("Boat");
  prefab->AddComponent<Steps>();
  ObjectPool& pool = ObjectPool::Instance();
  pool.Clear();
  {
    tw::Engine engine;
    engine.Scenes().CreateRunningScene("Old");
    // Leaves one idle and one active entry in the pool when the engine goes away.
    pool.Unspawn(pool.Spawn(*prefab, "Boat", nullptr));
    pool.Spawn(*prefab, "Boat", nullptr);
  }  // the engine goes with its scene; no unload listener tells the pool
  {
    tw::Engine engine;
    {
      tw::LogCapture log;
      // Without a scene the spawn must fail with a log line; recycling the idle boat of the old
      // engine would return a dead object.
      EXPECT_EQ(pool.Spawn(*prefab, "Boat", nullptr), nullptr);
      EXPECT_TRUE(log.Contains("no scene"));
    }
    engine.Scenes().CreateRunningScene("New");
    EXPECT_EQ(pool.Count("Boat"), 0u);
    tw::GameObject* boat = pool.Spawn(*prefab, "Boat", nullptr);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetScene(), engine.ActiveScene());
    EXPECT_EQ(pool.Count("Boat"), 1u);
  }
  // Keeps the "Boat" list out of later tests in the same process.
  pool.Clear();
}

}  // namespace
}  // namespace tidewater
