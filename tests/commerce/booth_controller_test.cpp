/*
 * Checks a booth that sells cans for gold, on a prefs store held in memory: how stored stock is
 * merged, what a sale takes and pays, how waiting gold flies to the purse and how cans come over
 * from the bag. State from an earlier session is written to the store before Start, which builds
 * the scene and runs one frame. Enter and Leave then move the player across the booth's trigger,
 * and engine frames drive the rest. Live counts are compared with stored ones, because a kill at
 * an awkward moment must neither lose nor double anything.
 */
#include "commerce/booth_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/observer_manager.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/hud_scene.h"
#include "world/data_manager.h"
#include "world/game_manager.h"

namespace tidewater {
namespace {

using RT = ResourceType;
using BC = BoothController;

int Sum(const CanMap& cans) {
  int sum = 0;
  for (const auto& entry : cans) sum += entry.second;
  return sum;
}

// The merged map has five entries whatever was stored. With 4 pink and 2 clownfish cans loaded,
// pink lands at index 2 and clownfish at index 0, which gives 2, 0, 4, 0, 0. A key that is no can
// is dropped, and a negative count becomes 0.
TEST(BoothStockMerge, LoadedEntriesLandOnTheFiveCanTypesInFixedOrder) {
  const struct {
    const char* what;
    CanMap loaded;
    std::vector<int> expected;  // in the order of kCanOrder
  } cases[] = {
      {"two stored keys", {{RT::PinkFishCan, 4}, {RT::ClownfishCab, 2}}, {2, 0, 4, 0, 0}},
      {"nothing stored", {}, {0, 0, 0, 0, 0}},
      {"a key that is no can", {{RT::Clownfish, 9}, {RT::RedFishCan, 1}}, {0, 0, 0, 0, 1}},
      {"a negative count", {{RT::YellowFishCan, -5}, {RT::PurpleFishCan, 3}}, {0, 3, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const CanMap merged = BC::MergeStock(c.loaded);
    ASSERT_EQ(merged.Size(), 5u) << c.what;
    int i = 0;
    // The iteration order is part of the contract, so type and count are both checked by position.
    for (const auto& [type, count] : merged) {
      EXPECT_EQ(type, BC::kCanOrder[static_cast<std::size_t>(i)]) << c.what;
      EXPECT_EQ(count, c.expected[static_cast<std::size_t>(i)]) << c.what << ", entry " << i;
      ++i;
    }
  }
}

// A booth with its boards and trigger, the bag, the purse's flying coins and the stores, all in
// memory; the islander is a tagged sphere moved by hand.
class BoothTest : public ::testing::Test {
 protected:
  BoothTest() : engine(11), scene(engine.Scenes().CreateRunningScene("Game")) {
    // Bind hands back the store that was bound before, and the destructor binds it again so that
    // later tests do not use this one's.
    previous = tw::PrefsStore::Bind(&store);
    testing::AddIslandCamera(scene);
  }
  ~BoothTest() override { tw::PrefsStore::Bind(previous); }

  // Stock and gold from an earlier session have to be in the store before this call, because the
  // booth picks them up while starting. One frame has run by the time it returns.
  void Start(bool withFlyingCoins = true) {
    tw::GameObject* canvas = nullptr;
    tw::GameObject* layer = testing::AddFlyingIconLayer(scene, canvas);
    tw::GameObject* goldIcon = scene.CreateObject("GoldIcon", canvas);
    goldIcon->AddComponent<tw::RectTransform>()->SetAnchoredPosition({400, 800});
    tw::GameObject* managers = scene.CreateObject("Managers");
    // The managers' object stays inactive until its components are added and their fields set, so
    // none of them wakes up half wired.
    managers->SetActive(false);
    auto* game = managers->AddComponent<GameManager>();
    game->content = scene.CreateObject("Content");
    game->resourcePrefab = game->AdoptTemplate(testing::FlyingIconTemplate("Resource"));
    game->uiResourcePrefab = game->AdoptTemplate(testing::FlyingIconTemplate("UiResource"));
    if (withFlyingCoins) managers->AddComponent<UiManager>()->uiContent = layer;
    managers->AddComponent<ObserverManager>();
    managers->AddComponent<DataManager>();
    bag = managers->AddComponent<BagManager>();
    bag->goldTarget = goldIcon;
    managers->SetActive(true);

    player = scene.CreateObject("Player");
    player->SetTag("Player");
    player->AddComponent<tw::SphereCollider>(0.3f);
    player->GetTransform().SetPosition(kAway);

    tw::GameObject* o = scene.CreateObject("Booth");
    // The trigger is two units wide and the player is a sphere of radius 0.3, so standing at the
    // booth's position is well inside it.
    o->AddComponent<tw::BoxCollider>(tw::Vector3{2, 2, 2})->SetIsTrigger(true);
    scene.CreateObject(BC::kMan, o);
    scene.CreateObject(BC::kTarget, o)->GetTransform().SetLocalPosition({0, 1, 0});
    tw::GameObject* boothCanvas = scene.CreateObject(BC::kCanvas, o);
    tw::GameObject* dialog = scene.CreateObject(BC::kDialog, boothCanvas);
    dialog->GetTransform().SetLocalScale(tw::Vector3::Zero());
    tw::GameObject* rows = scene.CreateObject("Storage", dialog);
    // There is one row for each of the five can types, and the children carry the names the
    // controller declares for them.
    for (int i = 0; i < 5; ++i) {
      tw::GameObject* row = scene.CreateObject("Row" + std::to_string(i), rows);
      scene.CreateObject(BC::kRowIcon, row)->AddComponent<tw::UiImage>();
      scene.CreateObject(BC::kRowText, row)->AddComponent<tw::UiText>();
    }
    badge = scene.CreateObject("GoldMessage", o);
    // The badge starts hidden, so a test that finds it shown knows that the controller did it.
    badge->SetActive(false);
    booth = o->AddComponent<BoothController>();
    booth->storageContent = rows;
    booth->goldMessage = badge;
    engine.Frame();
  }

  // The frame after the move lets the engine notice the overlap, so the booth has already reacted
  // when this returns.
  void Enter() {
    player->GetTransform().SetPosition(booth->GetTransform().Position());
    engine.Frame();
  }
  void Leave() {
    player->GetTransform().SetPosition(kAway);
    engine.Frame();
  }
  // AddBagItemNum takes a difference, so the current count is subtracted first: asking for 10 with
  // 4 in the bag adds 6.
  void SetBagCans(RT type, int num) {
    bag->AddBagItemNum(type, true, num - bag->GetResourceNum(type));
  }
  int BagCans() const {
    int cans = 0;
    for (RT type : BC::kCanOrder) cans += bag->GetResourceNum(type);
    return cans;
  }
  // What a kill right now would leave: cans in the stored bag and at the stored booth, and gold
  // in the stored purse and waiting at the stored booth.
  int StoredCans() const {
    // Both halves are read back from the store and not from the live objects, and the bag's rows
    // are filtered because it holds fish as well as cans.
    BagData stored = PlayerPrefsUtils::GetRecord(Key::bagData, BagData{});
    int cans = 0;
    for (const ResourcesData& row : stored.resourcesData) {
      if (BagManager::IsCan(row.type)) cans += row.num;
    }
    return cans + Sum(BC::MergeStock(PlayerPrefsUtils::GetDictionary(Key::boothCan, CanMap{})));
  }
  int StoredGold() const {
    return store.GetInt(Key::goldCoinNum, 0) + store.GetInt(Key::boothGoldNum, 0);
  }
  // This prices the present stock, so a test that wants the value of a sale has to call it before
  // the cans are gone.
  int StockValue() const {
    int value = 0;
    for (const auto& [type, count] : booth->CanStorage()) value += count * bag->GetResourceUnitPrice(type);
    return value;
  }
  // Two things must hold after any change of stock: the running total equals the sum of the
  // counts, and the type list names exactly the types with a count above zero, each once.
  void ExpectInvariants() const {
    EXPECT_EQ(booth->NowStorage(), Sum(booth->CanStorage()));
    std::vector<RT> stocked;
    for (const auto& [type, count] : booth->CanStorage()) {
      if (count > 0) stocked.push_back(type);
    }
    // The order of the type list is free, so it is sorted here. The stocked types are left as the
    // storage yields them, so the comparison also needs that order to be ascending.
    std::vector<RT> listed = booth->CanTypes();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, stocked);
  }

  static constexpr tw::Vector3 kAway{40, 0, 40};
  // The store is declared before the engine and is therefore destroyed after it.
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::Scene& scene;
  BagManager* bag = nullptr;
  BoothController* booth = nullptr;
  tw::GameObject* player = nullptr;
  tw::GameObject* badge = nullptr;
};

TEST_F(BoothTest, AnEmptyBoothSellsNothingAndChangesNothing) {
  Start();
  const int gold = store.GetInt(Key::goldCoinNum, 0);
  EXPECT_TRUE(booth->Consume().Empty());
  EXPECT_EQ(booth->GoldNum(), 0);
  EXPECT_EQ(booth->NowStorage(), 0);
  EXPECT_FALSE(booth->IsSavePending());
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, 0), gold);
}

// The stock is 3 + 2 = 5 cans, below the smallest draw, so the sale must be capped at what is
// there.
TEST_F(BoothTest, ADrawLargerThanTheStockSellsItAllAndStoresBothSidesAtOnce) {
  PlayerPrefsUtils::SetDictionary(Key::boothCan, CanMap{{RT::ClownfishCab, 3}, {RT::RedFishCan, 2}});
  Start();
  const int value = StockValue();
  ASSERT_GT(value, 0);
  const CanMap sold = booth->Consume();
  EXPECT_EQ(Sum(sold), 5);  // every draw is at least 8
  EXPECT_EQ(booth->NowStorage(), 0);
  EXPECT_TRUE(booth->CanTypes().empty());
  EXPECT_EQ(booth->GoldNum(), value);
  EXPECT_EQ(booth->StoragePriceNum(), 0);
  // A kill right after the sale finds the gold waiting and the cans gone, with no save pending.
  EXPECT_FALSE(booth->IsSavePending());
  EXPECT_EQ(store.GetInt(Key::boothGoldNum, 0), value);
  EXPECT_EQ(Sum(PlayerPrefsUtils::GetDictionary(Key::boothCan, CanMap{})), 0);
}

// The 50 cans are sold until none is left, and what was paid is summed from the maps that Consume
// returns, independently of the booth's own gold.
TEST_F(BoothTest, SalesPayExactlyTheUnitPricesOfWhatTheyTake) {
  PlayerPrefsUtils::SetDictionary(Key::boothCan, CanMap{{RT::ClownfishCab, 20}, {RT::PurpleFishCan, 1},
                                                        {RT::PinkFishCan, 15}, {RT::YellowFishCan, 9},
                                                        {RT::RedFishCan, 5}});
  Start();
  std::map<RT, int> before;
  for (const auto& [type, count] : booth->CanStorage()) before[type] = count;
  int paid = 0;
  int sales = 0;
  while (booth->NowStorage() > 0) {
    const CanMap sold = booth->Consume();
    ASSERT_FALSE(sold.Empty());
    const int bought = Sum(sold);
    // Adding what was bought to what is left gives the stock before the sale, so the lower bound
    // drops to the whole stock when fewer than kLeastBought cans remained.
    EXPECT_GE(bought, std::min(BC::kLeastBought, booth->NowStorage() + bought));
    EXPECT_LE(bought, BC::kMostBought);
    for (const auto& [type, count] : sold) {
      paid += count * bag->GetResourceUnitPrice(type);
      before[type] -= count;
      EXPECT_GE(before[type], 0);
    }
    ExpectInvariants();
    ++sales;
  }
  // Two sales move at most twice kMostBought, so 50 cans need a third one as long as that limit is
  // below 25.
  EXPECT_GE(sales, 3);
  EXPECT_EQ(booth->GoldNum(), paid);
  EXPECT_EQ(store.GetInt(Key::boothGoldNum, 0), paid);
}

// Nine coins of 9 carry 81, and the tenth carries the other 14.
TEST_F(BoothTest, NinetyFiveWaitingGoldFliesAsNineNinesAndAFourteen) {
  PlayerPrefsUtils::SetInt(Key::boothGoldNum, 95);
  Start();
  EXPECT_TRUE(badge->ActiveSelf());
  const int purse = bag->GoldCoinNum();
  std::vector<int> coins;
  // The returned handle has to stay in a named variable, because the listener is removed when it
  // goes out of scope.
  auto listener = UiManager::Instance()->OnGetCoinListener().AddScoped(
      [&](int num, int unitPrice, bool, int) { coins.push_back(num * unitPrice); });
  const int stored = StoredGold();
  Enter();
  // The live count falls to zero when the payout starts, while the stored count goes down as coins
  // land. That is why the stored sum below stays constant.
  EXPECT_EQ(booth->GoldNum(), 0);
  EXPECT_FALSE(badge->ActiveSelf());
  // Until each coin lands it stays stored at the booth: a kill mid-payout loses nothing.
  for (int frame = 0; frame < 5 * 60; ++frame) {
    EXPECT_EQ(StoredGold(), stored) << "frame " << frame;
    engine.Frame();
  }
  std::sort(coins.begin(), coins.end());
  EXPECT_EQ(coins, (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 14}));
  EXPECT_EQ(bag->GoldCoinNum(), purse + 95);
  EXPECT_EQ(booth->PayingGold(), 0);
  // The default of -1 tells a stored 0 from a key that is missing.
  EXPECT_EQ(store.GetInt(Key::boothGoldNum, -1), 0);
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, 0), purse + 95);
}

// At the start the badge shows for any gold, but after a change it follows the payout threshold.
// The last check therefore compares 15 plus the can's price with kPayoutAbove instead of assuming
// an outcome.
TEST_F(BoothTest, FifteenWaitingGoldStaysAndItsBadgeHidesAfterTheNextChange) {
  PlayerPrefsUtils::SetInt(Key::boothGoldNum, 15);
  PlayerPrefsUtils::SetDictionary(Key::boothCan, CanMap{{RT::ClownfishCab, 1}});
  Start();
  EXPECT_TRUE(badge->ActiveSelf());  // any gold shows at start
  const int purse = bag->GoldCoinNum();
  Enter();
  engine.Advance(3);
  EXPECT_EQ(booth->GoldNum(), 15);
  EXPECT_EQ(bag->GoldCoinNum(), purse);
  Leave();
  const int price = bag->GetResourceUnitPrice(RT::ClownfishCab);
  booth->Consume();
  EXPECT_EQ(booth->GoldNum(), 15 + price);
  EXPECT_EQ(badge->ActiveSelf(), 15 + price > BC::kPayoutAbove);
}

// The batches add up to 10: three single cans, three pairs, and then the one can that is left,
// which cuts the next pair short.
TEST_F(BoothTest, TenCansOfOneTypeMoveInBatchesOfOneOneOneTwoTwoTwoOne) {
  Start();
  SetBagCans(RT::PinkFishCan, 10);
  const int stored = StoredCans();
  Enter();
  std::vector<int> batches;
  std::vector<int> frames;
  int last = 0;
  for (int frame = 0; frame < 3 * 60; ++frame) {
    const int now = booth->NowStorage();
    if (now != last) {
      batches.push_back(now - last);
      frames.push_back(frame);
      last = now;
    }
    // Stocking moves cans between two stores; at every moment both hold them once.
    EXPECT_EQ(StoredCans(), stored) << "frame " << frame;
    // A can counts as booth stock from the moment it leaves the bag, so the two counts add up to
    // 10 even while cans are in the air.
    EXPECT_EQ(BagCans() + booth->NowStorage(), 10);
    engine.Frame();
  }
  EXPECT_EQ(batches, (std::vector<int>{1, 1, 1, 2, 2, 2, 1}));
  // Batches leave about six frames apart, and the tolerance of one absorbs rounding of the
  // interval to whole frames.
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i] - frames[i - 1], 6, 1) << "batch " << i;
  EXPECT_EQ(bag->GetResourceNum(RT::PinkFishCan), 0);
  EXPECT_EQ(booth->StoragePriceNum(), StockValue());
  ExpectInvariants();
}

// NowStorage counts cans as they leave the bag, but StoragePriceNum counts them as they land. The
// price lagging behind the stock value therefore proves that cans are still flying when the player
// leaves, and the two must meet once those have landed.
TEST_F(BoothTest, LeavingMidWalkStopsThePutButCansInTheAirStillLand) {
  Start();
  SetBagCans(RT::ClownfishCab, 30);
  SetBagCans(RT::RedFishCan, 30);
  Enter();
  engine.Advance(0.4);
  Leave();
  const int moved = booth->NowStorage();
  ASSERT_GT(moved, 0);
  EXPECT_LT(booth->StoragePriceNum(), StockValue());  // some still flying
  engine.Advance(2);
  EXPECT_EQ(booth->NowStorage(), moved);
  EXPECT_EQ(BagCans() + moved, 60);
  EXPECT_EQ(booth->StoragePriceNum(), StockValue());
  EXPECT_EQ(StoredCans(), 60);
  EXPECT_FALSE(booth->IsSavePending());
}

TEST_F(BoothTest, APendingStockSaveCountsRealTimeAndRunsAtOnceOnFocusLoss) {
  Start();
  SetBagCans(RT::YellowFishCan, 2);
  Enter();
  engine.Advance(0.6);  // both cans have landed, each asking for a stock save
  Leave();
  // With the time scale at 0 game time stands still, so a save that waited on it would still be
  // pending after these 0.3 seconds.
  engine.Clock().SetTimeScale(0);
  engine.Advance(0.3);
  EXPECT_FALSE(booth->IsSavePending()) << "a paused game still saves";
  engine.Clock().SetTimeScale(1);

  // The save is requested first and the stored value replaced after it, so the 2 cans read back at
  // the end must come from the save that the focus loss ran.
  booth->DelaySaveBoothCan();
  (void)store.SetString(Key::boothCan, "");
  engine.FocusChanged().Raise(false);
  EXPECT_FALSE(booth->IsSavePending());
  EXPECT_EQ(Sum(PlayerPrefsUtils::GetDictionary(Key::boothCan, CanMap{})), 2);
}

}  // namespace
}  // namespace tidewater
