/*
 * Follows dropped goods from the world to the bag or a drone and checks when callbacks run, when
 * icons return to their pools and when gold is paid and stored. A normal drop hops in the world,
 * rests, then goes on as a screen icon to its target; a drone drop flies to the drone's box
 * instead and stays in the world. UiManager runs the flights, and BagManager, when there is one,
 * takes the gold and handles sales. Each test must call Start first, since the fixture leaves the
 * managers asleep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/bag_manager.h"
#include "foundation/object_pool.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/support/hud_scene.h"
#include "world/game_manager.h"

namespace tidewater {
namespace {

class DropFlyTest : public ::testing::Test {
 protected:
  DropFlyTest() : engine(7), scene(engine.Scenes().CreateRunningScene("Game")) {
    previous = tw::PrefsStore::Bind(&store);
    testing::AddIslandCamera(scene);
    tw::GameObject* canvas = nullptr;
    layer = testing::AddFlyingIconLayer(scene, canvas);
    target = scene.CreateObject("BagRowIcon", canvas);
    target->AddComponent<tw::RectTransform>()->SetAnchoredPosition({-400, 700});

    managers = scene.CreateObject("Managers");
    // Kept inactive while the content object, the templates and the icon layer are filled in, so
    // the managers find them when they wake in Start.
    managers->SetActive(false);
    GameManager* game = managers->AddComponent<GameManager>();
    game->content = scene.CreateObject("Content");
    // The template names double as the pool names that the tests count icons under.
    game->resourcePrefab = game->AdoptTemplate(Icon("Resource"));
    game->uiResourcePrefab = game->AdoptTemplate(Icon("UiResource"));
    ui = managers->AddComponent<UiManager>();
    ui->uiContent = layer;
  }
  ~DropFlyTest() override { tw::PrefsStore::Bind(previous); }

  static std::unique_ptr<tw::GameObject> Icon(const char* name) { return testing::FlyingIconTemplate(name); }
  // The bag is added before the managers are activated so that all of them wake together. Without
  // it nobody listens for arriving coins, which one test depends on.
  void Start(bool withBag) {
    if (withBag) bag = managers->AddComponent<BagManager>();
    managers->SetActive(true);
    engine.Frame();
  }
  tw::Vector3 Target() const { return target->GetTransform().Position(); }
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject *layer, *target, *managers;
  UiManager* ui;
  BagManager* bag = nullptr;
};

TEST_F(DropFlyTest, GoodsAreCountedOnArrivalWithTheCallbacksInOrder) {
  Start(true);
  std::vector<std::string> order;
  int arrived = 0;
  for (int i = 0; i < 3; ++i) {
    // For goods the drop itself counts nothing; the bag grows only because this callback adds to
    // it.
    ui->CreateDropResources(
        {1.7f, 1.05f, -1.0f}, Target(), ResourceType::Clownfish,
        [&] {
          order.push_back("callback");
          ++arrived;
          bag->AddBagItemNum(ResourceType::Clownfish, false, 1);
        },
        [&] { order.push_back("callback2"); });
  }
  engine.Advance(0.2);
  EXPECT_EQ(arrived, 0) << "nothing is counted while it flies";
  EXPECT_EQ(bag->GetResourceNum(ResourceType::Clownfish), 0);
  // The arc takes at most 2.83 / 5 s, the rest 0.3 s, the screen flight at most a second.
  engine.Advance(2.5);
  EXPECT_EQ(arrived, 3);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::Clownfish), 3);
  ASSERT_EQ(order.size(), 6u);
  // Each landing adds a pair, callback2 first although it is passed last, and no other icon's
  // calls come between the two. Three icons make the six entries.
  for (std::size_t i = 0; i < order.size(); i += 2) {
    EXPECT_EQ(order[i], "callback2");
    EXPECT_EQ(order[i + 1], "callback");
  }
  // Every icon went back to its pool.
  for (const char* pool : {"Resource", "UiResource"}) {
    // All three icons were in the air together, so none could be reused and each pool had to make
    // three.
    EXPECT_EQ(ObjectPool::Instance().Count(pool), 3u) << pool;
  }
  ui->CreateDropResources({0, 1, 0}, Target(), ResourceType::Egg);
  engine.Advance(2.5);
  EXPECT_EQ(ObjectPool::Instance().Count("Resource"), 3u) << "a warm pool makes no new icons";
}

TEST_F(DropFlyTest, ArrivingGoldPaysThroughTheCoinEvent) {
  Start(true);
  // The callback only counts. Unlike goods, the gold below reaches the bag without the callback's
  // help.
  int coins = 0;
  ui->CreateDropResources(
      {0, 1, 0}, Target(), ResourceType::GoldCoin, [&] { ++coins; }, {}, 4, 3, true, 12);
  engine.Advance(2.5);
  EXPECT_EQ(coins, 1);
  EXPECT_EQ(bag->GoldCoinNum(), 12) << "num x unitPrice";
  engine.Advance(0.3);
  // The default of -1 tells a missing key from a stored zero.
  EXPECT_EQ(store.GetInt("GoldCoinNum", -1), 12) << "saved a moment after the last coin";
}

TEST_F(DropFlyTest, GoldWithNobodyListeningFliesButPaysNothing) {
  Start(false);
  int coins = 0;
  ui->CreateDropResources(
      {0, 1, 0}, Target(), ResourceType::GoldCoin, [&] { ++coins; }, {}, 4, 3, true, 12);
  engine.Advance(2.5);
  EXPECT_EQ(coins, 1);
  EXPECT_FALSE(store.HasKey("GoldCoinNum"));
}

}  // namespace
}  // namespace tidewater

namespace tidewater {
namespace {

TEST_F(DropFlyTest, FishThatLandDuringASaleStayAndAClosedGameKeepsGoodsAndGoldInStep) {
  Start(true);
  tw::GameObject* shop = scene.CreateObject("ShopMan");
  shop->GetTransform().SetPosition({3, 1, 2});
  bag->goldTarget = target;
  bag->AddBagItemNum(ResourceType::Clownfish, true, 7);  // 7 at price 3: 21 gold
  // The sale runs on over the following frames, with coins landing bit by bit, which leaves time
  // for the events below to fall in the middle of it.
  bag->SellGoods(shop, {ResourceType::Clownfish});
  engine.Advance(0.3);
  bag->AddBagItemNum(ResourceType::Clownfish, false, 2);  // two more land mid-sale, as a harvest does
  bag->DelaySaveBagData();
  // Part of the way through, with some coins landed and some in the air, the game loses focus
  // and writes what it has.
  for (int i = 0; i < 600 && (bag->GoldCoinNum() == 0 || bag->GoldCoinNum() >= 12); ++i) engine.Frame();
  // The loop stops at the first gold count from 1 to 11, so part of the 21 is paid and part is
  // still owed. If it ran out of frames instead, these two checks end the test.
  ASSERT_GT(bag->GoldCoinNum(), 0);
  ASSERT_LT(bag->GoldCoinNum(), 21);
  // The store is read straight after this call with no frame between, so the write has to happen
  // inside the event.
  engine.FocusChanged().Raise(false);
  tw::PrefsStore& s = store;
  const int storedGold = s.GetInt("GoldCoinNum", 0);
  const BagData storedBag = PlayerPrefsUtils::GetRecord("BagData", BagData{});
  const int storedFish = storedBag.resourcesData.at(0).num;
  // The two late fish are not for sale, so they are taken off before counting what is still owed
  // at 3 gold each. With 6 gold stored, two fish are paid and 5 + 2 = 7 remain: 6 + (7 - 2) * 3 =
  // 21.
  EXPECT_EQ(storedGold + (storedFish - 2) * 3, 21)
      << "every stored fish is unpaid, every paid one gone: gold " << storedGold << " fish " << storedFish;
  engine.Advance(3);
  EXPECT_EQ(bag->GoldCoinNum(), 21);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::Clownfish), 2) << "the two that landed are not sold with the rest";
}

}  // namespace
}  // namespace tidewater

namespace tidewater {
namespace {

TEST_F(DropFlyTest, ADroneDropIsCountedOnArrivalWhereTheBoxWasWhenTheArcBegan) {
  Start(true);
  tw::GameObject* drone = scene.CreateObject("Drone");
  drone->GetTransform().SetPosition({60, 4, 30});  // far enough for an arc of over two seconds
  tw::GameObject* box = drone->CreateChild(UiManager::kDroneModel)->CreateChild(UiManager::kDroneBox);
  box->GetTransform().SetLocalPosition({0, -0.5f, 0});
  // Taken while the drone is still at its first place; the landing point is compared with this,
  // not with where the box is at the end.
  const tw::Vector3 boxAtStart = box->GetTransform().Position();
  tw::GameObject* content = GameManager::Instance()->Content();

  const std::size_t screenIcons = ObjectPool::Instance().Count("UiResource");
  int arrived = 0;
  tw::Vector3 landedAt;
  bool iconBackInPool = false;
  for (int i = 0; i < 3; ++i) {
    ui->CreateDropResourcesForDrone({0, 0.2f, 0}, ResourceType::PinkFish, drone, [&] {
      ++arrived;
      // Takes the last child of content as the icon that has just landed. Later landings overwrite
      // the values, so the checks below see the third one.
      tw::GameObject* icon = content->Child(content->ChildCount() - 1);
      landedAt = icon->GetTransform().Position();
      iconBackInPool = !icon->ActiveSelf();
    });
  }
  ui->CreateDropResourcesForDrone({0, 0.2f, 0}, ResourceType::PinkFish, drone);  // no callback: flies alone
  // The hop (at most 0.57 s) and the rest (0.3 s) are over, and every arc under way, before the
  // drone moves off.
  engine.Advance(0.9);
  EXPECT_EQ(arrived, 0);
  // Moves the drone with the icons in mid-flight. An arc that kept tracking the box would end near
  // the new place and fail the distance check.
  drone->GetTransform().SetPosition({-20, 4, -20});
  engine.Advance(2.5);
  EXPECT_EQ(arrived, 3) << "once per good, none lost";
  EXPECT_TRUE(iconBackInPool) << "the icon is back in the pool before the callback runs";
  EXPECT_NEAR(tw::Vector3::Distance(landedAt, boxAtStart), 0.0f, 1e-3f);
  EXPECT_EQ(ObjectPool::Instance().Count("UiResource"), screenIcons) << "a drone drop never reaches the screen";
  EXPECT_EQ(bag->GetResourceNum(ResourceType::PinkFish), 0) << "the bag is not the drone's hold";
}

// The drone is destroyed before any frame has run and never had a box. The callback must still
// come exactly once, or the good would be lost to its caller; 1.0 s covers the longest hop and
// rest, 0.57 + 0.3 = 0.87 s.
TEST_F(DropFlyTest, ADroneDropWhoseDroneIsGoneStillEnds) {
  Start(true);
  tw::GameObject* drone = scene.CreateObject("Drone");
  int arrived = 0;
  ui->CreateDropResourcesForDrone({0, 0.2f, 0}, ResourceType::Clownfish, drone, [&] { ++arrived; });
  tw::Scene::Destroy(drone);
  engine.Advance(1.0);
  EXPECT_EQ(arrived, 1);
}

TEST_F(DropFlyTest, TheFixedTimeDropReportsItsBatchEndAndRaisesNoCoinEvent) {
  Start(true);
  std::vector<bool> finished;
  for (bool isFinish : {false, true}) {
    // This overload takes the batch flag and hands it back to the callback on landing, so a caller
    // can tell the last icon of a batch from the others.
    ui->CreateDropResources({0, 1, 0}, Target(), ResourceType::GoldCoin, isFinish, 99,
                            [&](bool f) { finished.push_back(f); });
  }
  // Hop at most 0.57 s, rest 0.3 s: both are on screen by 0.9 s and land 0.5 s later.
  engine.Advance(0.85);
  EXPECT_TRUE(finished.empty());
  // Brings the total to 1.5 s, past the latest landing at 0.57 + 0.3 + 0.5 = 1.37 s.
  engine.Advance(0.65);
  std::sort(finished.begin(), finished.end());  // the hops differ in length, so either may land first
  EXPECT_EQ(finished, (std::vector<bool>{false, true}));
  EXPECT_EQ(bag->GoldCoinNum(), 0) << "the bag's coin handler was never raised";
}

}  // namespace
}  // namespace tidewater
