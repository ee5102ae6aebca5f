/*
 * Runs a whole cannery, built from the model kit as in the game, and checks that no fish is lost
 * or doubled between the bag, the fish shelf, the conveyor and the can shelf. Open stores an
 * earlier session's stock, builds the cannery and runs one frame; StartLoading then lets fish flow
 * in from the bag while engine time advances. Because the conveyor keeps turning fish into cans
 * meanwhile, the tests mostly compare sums of fish and cans. Upgrades, restoring and the indoor
 * camera are checked on the same fixture.
 */
#include "commerce/cannery_controller.h"

#include <gtest/gtest.h>

#include "commerce/cannery_builder.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/notification_manager.h"
#include "foundation/observer_manager.h"
#include "foundation/player_prefs_utils.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "tests/support/hud_scene.h"
#include "tests/support/test_assets.h"
#include "world/data_manager.h"
#include "world/model_kit.h"
#include "world/player.h"

namespace tidewater {
namespace {

using RT = ResourceType;

// A cannery as the island builds it, with the managers it talks to, on a store of the test's.
class CanneryControllerTest : public ::testing::Test {
 protected:
  CanneryControllerTest()
      : scene(engine.Scenes().CreateRunningScene("Game")), kit(ModelKit::Load(tw::test::SourceAssets())) {
    // The test's store is bound before the managers are created, so the bag and the others load
    // from it and not from the store bound before.
    previous = tw::PrefsStore::Bind(&store);
    camera = testing::AddIslandCamera(scene);
    tw::GameObject* managers = scene.CreateObject("Managers");
    managers->AddComponent<ObserverManager>();
    managers->AddComponent<NotificationManager>();
    managers->AddComponent<DataManager>();
    bag = managers->AddComponent<BagManager>();
  }
  ~CanneryControllerTest() override { tw::PrefsStore::Bind(previous); }

  // Stores `fish` and `cans` as a previous session left them, then builds and starts the cannery.
  CanneryController& Open(const tw::OrderedMap<RT, int>& fish = {}, const tw::OrderedMap<RT, int>& cans = {}) {
    // The stock has to be stored before the cannery is built, since that is what it restores from.
    // Opening without arguments stores two empty maps.
    PlayerPrefsUtils::SetDictionary(Key::factoryFish, fish);
    PlayerPrefsUtils::SetDictionary(Key::factoryCan, cans);
    tw::GameObject* building = scene.CreateObject("Factory");
    kit.Build(scene, building, "cannery");
    cannery = BuildCannery(scene, *building, kit);
    engine.Frame();
    return *cannery;
  }

  // This reads the store afresh, so it shows what a restart would find; a type without an entry
  // counts as 0.
  int Stored(std::string_view key, RT type) {
    const auto map = PlayerPrefsUtils::GetDictionary(key, tw::OrderedMap<RT, int>{});
    const int* n = map.Find(type);
    return n ? *n : 0;
  }
  static int Of(const tw::OrderedMap<RT, int>& map, RT type) {
    const int* n = map.Find(type);
    return n ? *n : 0;
  }

  tw::Engine engine;
  // The scene belongs to the engine, so the engine has to be declared before this reference for
  // the initialiser to work.
  tw::Scene& scene;
  ModelKit kit;
  tw::GameObject* camera = nullptr;
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  BagManager* bag = nullptr;
  CanneryController* cannery = nullptr;
};

TEST_F(CanneryControllerTest, FishLandingDuringTheRestoreAreNeitherPlacedTwiceNorTurnedIntoExtraCans) {
  CanneryController& c = Open({{RT::Clownfish, 30}});
  bag->AddBagItemNum(RT::Clownfish, true, 2);
  bag->AddBagItemNum(RT::PurpleFish, true, 1);
  c.StartLoading();
  engine.Advance(0.2);
  // This guards the premise: if the restore were already over after 0.2 seconds, the overlap would
  // not be tested at all.
  ASSERT_FALSE(c.IsRestored()) << "the player's fish must land while the restore still runs";
  engine.Advance(3);
  c.StopLoading();
  ASSERT_TRUE(c.IsRestored());
  // 33 fish came in (30 stored, 3 from the bag); every one is on the shelf or has become a can.
  int cans = 0;
  for (const auto& [type, n] : c.CanStock()) cans += n;
  int stock = 0;
  for (const auto& [type, n] : c.FishStock()) {
    EXPECT_GE(n, 0);
    stock += n;
  }
  EXPECT_EQ(stock + cans, 33);
  EXPECT_EQ(c.Fish().Total(), stock) << "each stocked fish is on the shelf exactly once";
  EXPECT_EQ(bag->GetResourceNum(RT::Clownfish) + bag->GetResourceNum(RT::PurpleFish), 0);
  // The single purple fish came from the bag, so it must appear once, either still as a fish or
  // already as a can.
  EXPECT_EQ(Of(c.CanStock(), RT::PurpleFishCan) + Of(c.FishStock(), RT::PurpleFish), 1);
}

// A capacity of 40 over six piles gives 40 / 6 = 6 full layers, and 6 layers of 6 make 36 places.
TEST_F(CanneryControllerTest, TheLoaderSendsOneFishOfEachKindAPassAndStopsAtAFullShelf) {
  CanneryController& c = Open();
  bag->AddBagItemNum(RT::Clownfish, true, 60);
  bag->AddBagItemNum(RT::RedFish, true, 60);
  c.StartLoading();
  engine.Advance(1.0);
  // Fish that have already become cans are added back, so this is the number of fish of the kind
  // that left the bag.
  const int clown = Of(c.FishStock(), RT::Clownfish) + Of(c.CanStock(), RT::ClownfishCab);
  const int red = Of(c.FishStock(), RT::RedFish) + Of(c.CanStock(), RT::RedFishCan);
  EXPECT_GT(clown, 3);
  EXPECT_LE(std::abs(clown - red), 1) << "the two kinds take turns";
  // Capacity 40 over six piles: the shelf stops at 36 however long the player stands there.
  for (int i = 0; i < 120; ++i) {
    engine.Frame();
    ASSERT_LE(c.Fish().Total(), 36);
  }
  EXPECT_TRUE(c.FishIsFull());
  // The text counts settled fish against the bought capacity of 40, not against the 36 that fit.
  EXPECT_EQ(c.progressText->Text(), std::to_string(c.Fish().Settled()) + "/40");
  // What left the bag is exactly what is on the shelf or became cans, and it is stored so.
  const int shelved = Of(c.FishStock(), RT::Clownfish) + Of(c.CanStock(), RT::ClownfishCab);
  EXPECT_EQ(bag->GetResourceNum(RT::Clownfish) + shelved, 60);
  EXPECT_EQ(Stored(Key::factoryFish, RT::Clownfish) + Stored(Key::factoryCan, RT::ClownfishCab), shelved);
  const auto storedBag = PlayerPrefsUtils::GetRecord(Key::bagData, BagData{});
  EXPECT_EQ(
      storedBag.resourcesData[static_cast<std::size_t>(BagManager::GetResourcesForBagPosition(RT::Clownfish))].num,
      60 - shelved);
}

// The upgrade raises the capacity from 40 to 52, so 52 / 6 = 8 layers and 48 places. The shelf
// must stop being full in the same call, and loading must go on without the player stepping out
// and in again.
TEST_F(CanneryControllerTest, ACapacityUpgradeOnAFullShelfMakesRoomForTheNextFishAtOnce) {
  CanneryController& c = Open();
  bag->AddGoldCoinNum(1000, true);
  bag->AddBagItemNum(RT::Clownfish, true, 100);
  c.StartLoading();
  engine.Advance(4);
  ASSERT_TRUE(c.FishIsFull());
  c.UpgradeStorage();
  EXPECT_EQ(c.StorageData().storageLevel, 2);
  EXPECT_EQ(c.MaxLayers(), 52 / 6);
  EXPECT_FALSE(c.FishIsFull());
  engine.Advance(0.2);
  EXPECT_GT(c.Fish().Total(), 36);
  EXPECT_EQ(c.progressText->Text(), std::to_string(c.Fish().Settled()) + "/52");
}

TEST_F(CanneryControllerTest, AnUpgradeIsStoredWithTheGoldItCostAndAStaleButtonBuysNothing) {
  CanneryController& c = Open();
  // The first speed upgrade costs exactly these 150, so the purse must end at 0, in memory and in
  // the store.
  bag->AddGoldCoinNum(150, true);
  c.UpgradeSpeed();
  EXPECT_EQ(c.SpeedData().speedLevel, 2);
  EXPECT_FLOAT_EQ(c.SpeedData().fishUpperLimit, 1.2f);
  EXPECT_EQ(bag->GoldCoinNum(), 0);
  EXPECT_EQ(PlayerPrefsUtils::GetInt(Key::goldCoinNum, -1), 0);
  EXPECT_EQ(PlayerPrefsUtils::GetRecord(Key::factorySpeed, FactorySpeedData{}).speedLevel, 2);
  // The next level costs 300; gold spent elsewhere since the dialog was filled buys nothing.
  bag->AddGoldCoinNum(100, true);
  // With 100 gold both upgrades are out of reach, so neither call may take gold or raise a level.
  // The price is checked again at the moment of buying.
  c.UpgradeSpeed();
  c.UpgradeStorage();
  EXPECT_EQ(bag->GoldCoinNum(), 100);
  EXPECT_EQ(c.SpeedData().speedLevel, 2);
  EXPECT_EQ(c.StorageData().storageLevel, 1);
}

// Fish and cans have separate maps, and each keeps just its own kind. Of the fish entries the 2
// pink ones remain, and of the cans the 1 purple one.
TEST_F(CanneryControllerTest, StoredCountsOfTheWrongKindOrBelowZeroAreDropped) {
  CanneryController& c = Open({{RT::Clownfish, -3}, {RT::RedFishCan, 2}, {RT::PinkFish, 2}},
                              {{RT::Apple, 4}, {RT::PurpleFishCan, 1}, {RT::RedFish, 5}});
  EXPECT_EQ(Of(c.FishStock(), RT::Clownfish), 0);
  EXPECT_FALSE(c.FishStock().Contains(RT::RedFishCan));
  EXPECT_EQ(Of(c.FishStock(), RT::PinkFish), 2);
  EXPECT_FALSE(c.CanStock().Contains(RT::Apple));
  EXPECT_FALSE(c.CanStock().Contains(RT::RedFish));
  EXPECT_EQ(Of(c.CanStock(), RT::PurpleFishCan), 1);
  engine.Advance(0.2);
  EXPECT_EQ(c.Cans().Total(), 1) << "only the can restores as a can";
  // The conveyor may already have taken a fish off the shelf, so the fish in transfer are counted
  // with those still there.
  EXPECT_EQ(c.Fish().Total() + c.Transfers(), 2);
}

TEST_F(CanneryControllerTest, TheConveyorWaitsForBothRestoresThenRunsAtTheBoughtRate) {
  CanneryController& c = Open({{RT::Clownfish, 3}}, {{RT::RedFishCan, 2}});
  EXPECT_EQ(c.Transfers(), 0);
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(c.Transfers(), 0) << "nothing leaves before the shelves are restored";
  engine.Advance(0.1);
  ASSERT_TRUE(c.IsRestored());
  EXPECT_EQ(c.Cans().Total(), 2);
  // Then one fish a second at the table's first rate.
  engine.Advance(1.05);
  EXPECT_EQ(c.Transfers(), 1);
  engine.Advance(2.0);
  EXPECT_EQ(c.Transfers(), 3);
  EXPECT_EQ(Stored(Key::factoryFish, RT::Clownfish), 0);
  EXPECT_EQ(Stored(Key::factoryCan, RT::ClownfishCab), 3) << "a fish on the belt is stored as its can";
}

TEST_F(CanneryControllerTest, TheHallHoldsTheAvatarUnderItsCameraWithTheRoofHiddenAndLeavingGivesAllBack) {
  auto* cameras = scene.CreateObject("Cameras")->AddComponent<CameraManager>();
  cameras->mainCamera = camera;
  cameras->main = camera->GetComponent<tw::Camera>();
  Player* player = scene.CreateObject("Player")->AddComponent<Player>();
  CanneryController& c = Open();
  // The shift brings the indoor layer's bit down to the lowest place. The parentheses are needed
  // because the comparison binds tighter than the bitwise and.
  const auto roofShown = [&] { return (cameras->main->CullingMask() >> CameraManager::kIndoorLayer & 1u) != 0; };
  ASSERT_TRUE(roofShown());
  c.EnterHall();
  EXPECT_TRUE(player->IsGame());
  EXPECT_TRUE(player->IsIndoor());
  EXPECT_TRUE(c.hallCamera->GetGameObject().ActiveSelf());
  EXPECT_FALSE(roofShown());
  // Leaving is asked of the player and not of the cannery, so this also checks that the player's
  // exit reaches the hall's camera and the roof layer.
  player->QuitFactory();
  EXPECT_FALSE(player->IsGame());
  EXPECT_FALSE(player->IsIndoor());
  EXPECT_FALSE(c.hallCamera->GetGameObject().ActiveSelf());
  EXPECT_TRUE(roofShown());
}

}  // namespace
}  // namespace tidewater
