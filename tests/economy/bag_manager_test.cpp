/*
 * Runs a BagManager inside a simulated engine and compares the counts it holds with what reaches
 * the bound PrefsStore. The fixture binds a store of its own, and Start() builds a new "Game"
 * scene on it, so a second Start() in one test reads back what the first bag saved. A count
 * changed with a false flag reaches the store only through a later delayed save, which falls due
 * as engine.Advance moves time on. The token split and the fish and can helpers are static, so
 * their tests need neither scene nor store.
 */
#include "economy/bag_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/key.h"
#include "foundation/observer_manager.h"
#include "foundation/observers.h"
#include "foundation/player_prefs_utils.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/storage/prefs_store.h"

namespace tidewater {
namespace {

// Counts the calls, because the stored plot number alone cannot show whether the grounds were
// told.
class CountingPlots : public PlotObserver {
 public:
  int calls = 0;
  void PlatChangeNotify() override { ++calls; }
};

class CountingShop : public ShopObserver {
 public:
  int calls = 0;
  bool BagChangeNotify() override {
    ++calls;
    return true;
  }
};

class BagManagerTest : public ::testing::Test {
 protected:
  // Bind hands back the store that was bound before. It is kept so that the destructor can put it
  // back, otherwise later tests would go on using a store that has been destroyed.
  BagManagerTest() { previous = tw::PrefsStore::Bind(&store); }
  ~BagManagerTest() override { tw::PrefsStore::Bind(previous); }

  // The bag of a freshly started "Game" scene, as after a restart.
  BagManager* Start() {
    tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
    // The observers are registered before the bag exists because the bag already notifies during
    // start-up; the new-player test counts that call.
    observers = scene.CreateObject("Observers")->AddComponent<ObserverManager>();
    observers->AddPlotObserver(&plots);
    observers->AddShopObserver(&shop);
    BagManager* bag = scene.CreateObject("Bag")->AddComponent<BagManager>();
    // One frame runs before the bag is handed out, so that start-up work due in the first frame is
    // done when a test reads its counts.
    engine.Frame();
    return bag;
  }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  // Belongs to the scene built by the latest Start(), which replaces the pointer each time.
  ObserverManager* observers = nullptr;
  CountingPlots plots;
  CountingShop shop;
};

// The fields are token count, amount per token and remainder. 40 splits into 15 tokens of 2, which
// carry 30, with 10 left over; 7 needs only 7 tokens of 1; 0 gives no tokens at all.
TEST(SaleTokens, ARowFliesAsAtMostFifteenTokensThatCarryItAll) {
  const struct {
    int count;
    SaleTokens tokens;
  } cases[] = {
      {7, {7, 1, 0}}, {15, {15, 1, 0}}, {40, {15, 2, 10}}, {1, {1, 1, 0}}, {16, {15, 1, 1}}, {0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const SaleTokens t = BagManager::SplitSale(c.count);
    EXPECT_EQ(t, c.tokens) << c.count;
    // Nothing may be lost or invented by the split: for 16 this is 15 * 1 + 1.
    EXPECT_EQ(t.tokens * t.perToken + t.lastExtra, c.count) << c.count;
  }
}

// The store is empty here, so the rows and prices come from the designer table and both counts
// start at zero.
TEST_F(BagManagerTest, ANewPlayerStartsFromTheDesignerTableAndStoresPlotsAndGold) {
  BagManager* bag = Start();
  ASSERT_EQ(bag->GetBagData().resourcesData.size(), 13u);
  EXPECT_EQ(bag->GetResourceUnitPrice(ResourceType::Clownfish), 3);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::Plot), 0);
  EXPECT_EQ(bag->GoldCoinNum(), 0);
  EXPECT_TRUE(store.HasKey(Key::plotNum)) << "AddPlotNum(0) still stores";
  EXPECT_TRUE(store.HasKey(Key::goldCoinNum));
  EXPECT_EQ(plots.calls, 1) << "and tells the grounds";
  // Every row sits at its fixed bag position.
  for (const ResourcesData& row : bag->GetBagData().resourcesData) {
    // Addresses are compared, not values, to prove that the position leads to this very row. That
    // relies on GetBagData() handing out the same table on each call.
    EXPECT_EQ(
        &bag->GetBagData().resourcesData[static_cast<std::size_t>(BagManager::GetResourcesForBagPosition(row.type))],
        &row)
        << row.describe;
  }
}

// The requests come at 0 s and 0.1 s. The first check is at 0.25 s, when a wait still counted from
// the first request would have run out, and the second at 0.35 s, when the one save holds 50 + 25
// = 75.
TEST_F(BagManagerTest, TwoSaveRequestsATenthApartMakeOneSaveAfterTheSecond) {
  BagManager* bag = Start();
  bag->AddGoldCoinNum(50, false);
  bag->DelaySaveGoldNum();
  engine.Advance(0.1);
  bag->AddGoldCoinNum(25, false);
  bag->DelaySaveGoldNum();
  engine.Advance(0.15);
  // The 0 was stored at start-up. The default of -1 would show up if the key had never been
  // written.
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 0) << "0.15 s after the second request: not yet";
  engine.Advance(0.1);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 75);

  bag->AddBagItemNum(ResourceType::PurpleFish, false, 4);
  bag->DelaySaveBagData();
  const int before = shop.calls;
  engine.Advance(0.3);
  EXPECT_EQ(shop.calls, before + 1) << "a bag save tells the shop counters";
  // A new bag on the same store can know the 4 fish only from the saved data.
  EXPECT_EQ(Start()->GetResourceNum(ResourceType::PurpleFish), 4);
}

// With the time scale at 0 scaled time stands still, so a wait measured in it would never end.
TEST_F(BagManagerTest, SavesWaitInRealTimeSoAPausedGameStillSaves) {
  BagManager* bag = Start();
  engine.Clock().SetTimeScale(0);
  bag->AddGoldCoinNum(9, false);
  bag->DelaySaveGoldNum();
  engine.Advance(0.3);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 9);
}

TEST_F(BagManagerTest, PendingSavesAreWrittenWhenTheSceneCloses) {
  BagManager* bag = Start();
  bag->AddGoldCoinNum(30, false);
  bag->DelaySaveGoldNum();
  bag->AddBagItemNum(ResourceType::Egg, false, 2);
  bag->DelaySaveBagData();
  engine.Scenes().CreateRunningScene("Elsewhere");  // the game scene goes before 0.2 s passed
  // Only the store is read from here on, since the bag went with its scene.
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 30);
  // Row 4 is the bag position of Egg.
  EXPECT_EQ(PlayerPrefsUtils::GetRecord(Key::bagData, BagData{}).resourcesData.at(4).num, 2);
}

// Raise(true) means focus gained and must leave the save pending; Raise(false) must write it
// without the clock moving at all.
TEST_F(BagManagerTest, LosingFocusWritesPendingSavesAtOnce) {
  BagManager* bag = Start();
  bag->AddGoldCoinNum(12, false);
  bag->DelaySaveGoldNum();
  engine.FocusChanged().Raise(true);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 0);
  engine.FocusChanged().Raise(false);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 12);
}

// The count is a plain int, so max - 5 + 100 would overflow. It stays at the maximum instead, for
// direct additions and for sale income alike.
TEST_F(BagManagerTest, GoldStopsAtTheLimitsInsteadOfWrapping) {
  BagManager* bag = Start();
  bag->AddGoldCoinNum(std::numeric_limits<int>::max() - 5, true);
  bag->AddGoldCoinNum(100, true);
  EXPECT_EQ(bag->GoldCoinNum(), std::numeric_limits<int>::max());
  bag->ShopSellGetCoin(1000, 1000, true, 0);
  EXPECT_EQ(bag->GoldCoinNum(), std::numeric_limits<int>::max());
  // The excess is dropped, not remembered: taking 10 away gives exactly max - 10.
  bag->AddGoldCoinNum(-10, true);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, 0), std::numeric_limits<int>::max() - 10);
}

// The stored bag has a single row priced 99 where the table says 3, so the price tells which
// source was used.
TEST_F(BagManagerTest, AStoredBagWinsOverTheDesignerTableAndADamagedOneFallsBackToIt) {
  BagData custom;
  custom.resourcesData.push_back({"Clownfish", ResourceType::Clownfish, 5, 99});
  PlayerPrefsUtils::SetRecord(Key::bagData, custom);
  EXPECT_EQ(Start()->GetResourceUnitPrice(ResourceType::Clownfish), 99);

  // Valid JSON with text where a number belongs. The whole stored bag is given up, not just the
  // one row, so all 13 table rows are back.
  ASSERT_TRUE(store.SetString(Key::bagData, "{\"resourcesData\":[{\"num\":\"many\"}]}").Ok());
  tw::LogCapture log;
  BagManager* bag = Start();
  EXPECT_EQ(bag->GetBagData().resourcesData.size(), 13u);
  EXPECT_EQ(bag->GetResourceUnitPrice(ResourceType::Clownfish), 3);
  EXPECT_TRUE(store.HasKey(std::string(Key::bagData) + "~damaged")) << "the damaged text is kept";
}

// The values are written straight to the store to stand for a bad save. Each is read as zero on
// its own, and the log names the value it replaced.
TEST_F(BagManagerTest, NegativeStoredCountsReadAsZeroWithALogLine) {
  ASSERT_TRUE(store.SetInt(Key::goldCoinNum, -2500).Ok());
  ASSERT_TRUE(store.SetInt(Key::plotNum, -1).Ok());
  BagData bag;
  bag.resourcesData.push_back({"Clownfish", ResourceType::Clownfish, -4, 3});
  PlayerPrefsUtils::SetRecord(Key::bagData, bag);
  tw::LogCapture log;
  BagManager* started = Start();
  EXPECT_EQ(started->GoldCoinNum(), 0);
  EXPECT_EQ(started->PlotNum(), 0);
  EXPECT_EQ(started->GetBagData().resourcesData.at(0).num, 0);
  EXPECT_TRUE(log.Contains("gold was stored as -2500"));
  EXPECT_TRUE(log.Contains("plots was stored as -1"));
  EXPECT_TRUE(log.Contains("Clownfish was stored as -4"));
}

TEST_F(BagManagerTest, GoldAndPlotsHaveNoBagRow) {
  BagManager* bag = Start();
  tw::LogCapture log;
  bag->AddBagItemNum(ResourceType::GoldCoin, true, 5);
  bag->AddBagItemNum(ResourceType::Plot, true, 5);
  // GetResourcesForBagPosition answers 0 for GoldCoin, which is also the row of Clownfish, so an
  // unchecked add would turn gold into fish.
  EXPECT_EQ(bag->GetResourceNum(ResourceType::Clownfish), 0) << "not added to row 0";
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(FishHelpers, CansAndIndexesOfEveryType) {
  EXPECT_EQ(BagManager::GetCanType(ResourceType::YellowFish), ResourceType::YellowFishCan);
  // A type that is not a fish falls back to the first can instead of failing.
  EXPECT_EQ(BagManager::GetCanType(ResourceType::Apple), ResourceType::ClownfishCab);
  EXPECT_EQ(BagManager::GetCanIndex(ResourceType::RedFish), 4);
  EXPECT_TRUE(BagManager::IsFish(ResourceType::PinkFish));
  EXPECT_FALSE(BagManager::IsFish(ResourceType::PinkFishCan));
  EXPECT_TRUE(BagManager::IsCan(ResourceType::PinkFishCan));
  EXPECT_FALSE(BagManager::IsCan(ResourceType::Egg));
  // Position 0 is also the answer for a type without a row, so callers cannot tell the two apart
  // by the number.
  EXPECT_EQ(BagManager::GetResourcesForBagPosition(ResourceType::GoldCoin), 0);
  EXPECT_EQ(BagManager::GetResourcesForBagPosition(ResourceType::RedFishCan), 12);
}

}  // namespace
}  // namespace tidewater

namespace tidewater {
namespace {

// Apple is listed but its count is zero, and such a row must not hold up the sale. The others pay
// 7 * 3 = 21 and 40 * 5 = 200, together 221.
TEST_F(BagManagerTest, ASaleOfEveryListedRowPaysCountTimesPriceAndEndsTheSale) {
  BagManager* bag = Start();
  // This local hides the fixture's counting observer of the same name.
  tw::GameObject* shop = engine.ActiveScene()->CreateObject("ShopMan");
  bag->AddBagItemNum(ResourceType::Clownfish, false, 7);    // price 3
  bag->AddBagItemNum(ResourceType::PurpleFish, false, 40);  // price 5
  // The caller raises the flag before SellGoods; the sale lowers it when it is done.
  bag->SetIsSell(true);
  bag->SellGoods(shop, {ResourceType::Clownfish, ResourceType::Apple, ResourceType::PurpleFish});
  engine.Advance(0.5);
  EXPECT_EQ(bag->GoldCoinNum(), 7 * 3 + 40 * 5);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::Clownfish), 0);
  EXPECT_EQ(bag->GetResourceNum(ResourceType::PurpleFish), 0);
  EXPECT_FALSE(bag->IsSell());
  engine.Advance(0.3);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 221);
}

// No time is advanced here: with nothing to fly to the shop, the flag must be down by the time
// SellGoods returns.
TEST_F(BagManagerTest, ASaleOfEmptyRowsEndsAtOnce) {
  BagManager* bag = Start();
  tw::GameObject* shop = engine.ActiveScene()->CreateObject("ShopMan");
  bag->SetIsSell(true);
  bag->SellGoods(shop, {ResourceType::Clownfish, ResourceType::RedFish});
  EXPECT_FALSE(bag->IsSell());
  EXPECT_EQ(bag->GoldCoinNum(), 0);
}

}  // namespace
}  // namespace tidewater
