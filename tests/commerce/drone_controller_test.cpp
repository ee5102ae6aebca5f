/*
 * Drones are run frame by frame through their whole round: take-off, flight to the pond, netting,
 * the way home and unloading into the warehouse slot. The fixture builds one pond and one
 * warehouse in a running scene and binds its own preference store, so saved records can be read
 * back. Tests ripen the pond by hand, advance game time until the drone reaches a state, then
 * check its load, the sections and the slot. The remaining cases disturb that round with a missed
 * net, a full slot, an empty pond or a late contact.
 */
#include "commerce/drone_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "commerce/warehouse_controller.h"
#include "commerce/warehouse_manager.h"
#include "foundation/key.h"
#include "platform/core/engine.h"
#include "platform/storage/json_record.h"
#include "platform/storage/prefs_store.h"
#include "tests/support/hud_scene.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

using DS = DroneStates;

// A pond of `sections` sections in a row, 10 units from a warehouse with one clownfish slot whose
// drone is bought; no interface, no island.
class DroneTest : public ::testing::Test {
 protected:
  explicit DroneTest(int sections = 7) : scene(engine.Scenes().CreateRunningScene("Game")) {
    // Bind hands back the store that was bound before, which the destructor restores before the
    // members are destroyed, so the binding does not outlive this store.
    previous = tw::PrefsStore::Bind(&store);
    testing::AddIslandCamera(scene);
    tw::GameObject* managers = scene.CreateObject("Managers");
    tw::GameObject* ponds = scene.CreateObject("Pools");
    managers->AddComponent<PoolManager>()->poolContent = ponds;
    tw::GameObject* pondObject = scene.CreateObject("Pond_1", ponds);
    pondObject->GetTransform().SetPosition({10, 0, 0});
    pond = pondObject->AddComponent<WholeFishPondController>();
    pond->id = 1;
    tw::GameObject* content = scene.CreateObject(WholeFishPondController::kContent, pondObject);
    for (int i = 0; i < sections; ++i) {
      tw::GameObject* s = scene.CreateObject("Pool_" + std::to_string(i), content);
      // Seven sections stand at local x 0, 3, 6 and so on up to 18, so the row reaches well beyond
      // a single section.
      s->GetTransform().SetLocalPosition({3.0f * static_cast<float>(i), 0, 0});
      pools.push_back(s->AddComponent<PoolController>());
    }
    manager = managers->AddComponent<WarehouseManager>();
    tw::GameObject* shell = scene.CreateObject("Warehouse_1");
    scene.CreateObject(WarehouseController::kCircleLight, shell)->GetTransform().SetLocalPosition({0, 0, -3});
    warehouse = shell->AddComponent<WarehouseController>();
    warehouse->warehouseId = 1;
    warehouse->createDronePos = {0, 3, 0};
    WarehouseData& data = warehouse->warehouseData;
    data.warehouseId = 1;
    data.warehouseDronesData.push_back({"Clownfish", 1, {100, 200}, 100, ResourceType::Clownfish, 1});
    data.warehouseStorageData.cost = {100};
    data.warehouseStorageData.warehouseResourcesData.push_back({"", true, ResourceType::Clownfish, capacity, 0, 0});
    manager->RegisterWarehouse(warehouse);
    // The pond, the warehouse record and its registration are all in place before this first frame
    // runs.
    engine.Frame();
  }
  ~DroneTest() override { tw::PrefsStore::Bind(previous); }

  void Advance(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) engine.Frame();
  }
  // Null until the first drone has taken off, so tests let 0.6 s pass before they dereference it.
  DroneController* Drone() { return warehouse->Drones().empty() ? nullptr : warehouse->Drones()[0]; }
  // Runs until `done` or `seconds` of game time have passed.
  template <class F>
  bool AdvanceUntil(F done, float seconds) {
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame and one met in the final frame still counts.
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      if (done()) return true;
      engine.Frame();
    }
    return done();
  }
  void RipenAll() {
    for (PoolController* p : pools) p->Fry();
    // Only the field is assigned here; a test that wants a waiting drone to hear of it also calls
    // NotifyPoolStatesChangeNotify.
    pond->states = PoolStates::Collect;
  }

  // Initialised before the constructor body runs, which uses it as the size of the clownfish slot.
  int capacity = 100;
  tw::Engine engine;
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Scene& scene;
  WholeFishPondController* pond = nullptr;
  std::vector<PoolController*> pools;
  WarehouseManager* manager = nullptr;
  WarehouseController* warehouse = nullptr;
};

TEST_F(DroneTest, TakesOffAfterHalfASecondWithNoPondBelowAndTurnsItsRotors) {
  // 0.3 s and then 0.7 s in total bracket the 0.5 s take-off delay from both sides.
  Advance(0.3f);
  EXPECT_EQ(Drone(), nullptr) << "drones take off 0.5 s after the start";
  Advance(0.4f);
  ASSERT_NE(Drone(), nullptr);
  EXPECT_EQ(Drone()->States(), DS::GoPool);
  EXPECT_FALSE(pond->IsHaveDrone()) << "over the warehouse, no pond is marked";
  Advance(1.0f);
  EXPECT_FLOAT_EQ(Drone()->Speed(), 4.0f);
}

TEST_F(DroneTest, SevenRipeSectionsGiveEighteenThenTwoAndTheDroneHeadsHome) {
  Advance(0.6f);
  RipenAll();
  // Each section gives three fish, so the first six give 18. The seventh would make 21, but the
  // drone stops at 20 and goes home.
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->NowResourcesNum() >= 18; }, 30));
  EXPECT_EQ(Drone()->NowResourcesNum(), 18);
  EXPECT_EQ(pools[6]->States(), PoolStates::Collect) << "six sections netted, one left";
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->States() == DS::GoWarehouse; }, 10));
  EXPECT_EQ(Drone()->NowResourcesNum(), 20) << "the seventh section's third fish flies but is not carried";
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->States() == DS::GoPool; }, 20)) << "unloaded and back to work";
  // The drone leaves for the pond before its fish need to have landed, so the slot gets a few more
  // seconds to reach 20.
  ASSERT_TRUE(AdvanceUntil(
      [&] { return warehouse->Data().warehouseStorageData.warehouseResourcesData[0].resourceQuantity == 20; }, 5));
}

TEST_F(DroneTest, ALateContactOnTheSameSectionNeitherTurnsAFullDroneAsideNorNetsItTwice) {
  Advance(0.6f);
  RipenAll();
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->States() == DS::GoWarehouse; }, 40));
  // Contacts the particle net could still send: the empty sections only report "done".
  for (PoolController* p : pools) p->DroneFishing(*Drone());
  EXPECT_EQ(Drone()->States(), DS::GoWarehouse) << "a full drone keeps flying home";
  EXPECT_EQ(Drone()->NowResourcesNum(), 20);
}

TEST_F(DroneTest, ANetThatMissesLeavesFishingAndTriesAgain) {
  Advance(0.6f);
  RipenAll();
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->States() == DS::Fishing; }, 20));
  // The section moves away under the falling net.
  PoolController* target = pools[0];
  // Moved only once the drone is in Fishing, when it has already settled on this section, so the
  // net comes down on empty water.
  target->GetTransform().SetLocalPosition({0, 0, 30});
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->States() != DS::Fishing; }, 2)) << "not stuck in Fishing";
  EXPECT_EQ(target->States(), PoolStates::Collect) << "a miss harvests nothing";
  EXPECT_EQ(Drone()->States(), DS::GoFish) << "it flies to the first ripe section again";
}

TEST_F(DroneTest, AFullSlotSendsTheDroneToWaitAndACollectionSendsItBackWithTheMessageHidden) {
  Advance(0.6f);
  // The tests' view of the record is const, so the cast is what lets the slot be set to one unit
  // below its capacity of 100 without flying any fish.
  auto& slot = const_cast<WarehouseData&>(warehouse->Data()).warehouseStorageData.warehouseResourcesData[0];
  slot.resourceQuantity = 99;
  slot.resourceTemporaryQuantity = 99;
  // This unit takes the slot from 99 to 100, which turns the drone to WarehouseFull at once, with
  // no frame in between.
  warehouse->AddResources(0, true);
  EXPECT_EQ(Drone()->States(), DS::WarehouseFull);
  warehouse->AddResources(0, true);
  EXPECT_EQ(warehouse->Data().warehouseStorageData.warehouseResourcesData[0].resourceQuantity, 100)
      << "a unit at a full slot is dropped";
  warehouse->CollectWarehouseResources();
  EXPECT_EQ(Drone()->States(), DS::GoPool);
  EXPECT_FALSE(Drone()->IsShowMessage());
  EXPECT_EQ(warehouse->Data().warehouseStorageData.warehouseResourcesData[0].resourceQuantity, 0);
}

TEST_F(DroneTest, AWaitingDroneOnAPondRipeWithNothingLeftDoesNotSpin) {
  Advance(0.6f);
  // Ripe by its state, but every section empty: a drone arriving must wait, not re-test forever.
  pond->states = PoolStates::Collect;
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->States() == DS::Wait; }, 10));
  RipenAll();
  // The drone reacts inside this call: the next line checks its state without running a frame.
  pond->NotifyPoolStatesChangeNotify(PoolStates::Collect);
  EXPECT_EQ(Drone()->States(), DS::GoFish);
}

TEST_F(DroneTest, AnUnloadingStoresItsSlotOnceWhenItsLastFishHasLanded) {
  // Reads the warehouse record back from the bound store, as a restart would; no text means
  // nothing has been saved yet, which counts as 0.
  auto stored = [&] {
    WarehouseData d;
    const std::string text = store.GetString(Key::Warehouse(1));
    if (text.empty()) return 0;
    EXPECT_TRUE(tw::FromJson(text, d));
    return d.warehouseStorageData.warehouseResourcesData.at(0).resourceQuantity;
  };
  auto live = [&] { return warehouse->Data().warehouseStorageData.warehouseResourcesData[0].resourceQuantity; };
  Advance(0.6f);
  RipenAll();
  ASSERT_TRUE(AdvanceUntil([&] { return Drone()->States() == DS::Unloading; }, 40));
  ASSERT_EQ(stored(), 0);
  // Landings in between count in the slot but wait for the last one to be written, together.
  int frames = 0;
  // Bounded to 300 frames, about 5 s, so a fish that never lands fails the checks below instead of
  // hanging the test.
  while (live() < 20 && frames++ < 5 * 60) {
    engine.Frame();
    // The frame that lands the twentieth fish also writes the record, so the store is expected to
    // be empty only while fewer have landed.
    if (live() < 20) {
      EXPECT_EQ(stored(), 0) << live() << " landed";
    }
  }
  EXPECT_EQ(live(), 20);
  EXPECT_EQ(stored(), 20) << "the last landing stores the whole unloading";
}

}  // namespace
}  // namespace tidewater
