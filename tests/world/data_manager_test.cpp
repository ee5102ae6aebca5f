/*
 * Checks how DataManager carries ground prices, pond counts and small values between a running
 * island and its stores: `save` holds the ground and pond maps, `prefs` the single values. A test
 * usually fills the store first, then calls Load, because loading is when stored values replace
 * the designer's. It then pays for ground or changes a pond, moves the clock or stops the game,
 * and reads the store back. Paying has two steps: Consumption lowers the price when a coin is
 * launched, and ChangeValue, when it lands, asks for a delayed save.
 */
#include "world/data_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/log/log.h"
#include "tests/support/ground_island.h"

namespace tidewater {
namespace {

using testing::GroundIslandTest;
using testing::GroundPlan;
using GT = GroundType;

class DataManagerTest : public GroundIslandTest {
 protected:
  // Set before any island is loaded, and far more gold than any test here spends.
  DataManagerTest() { EXPECT_TRUE(prefs.SetInt(Key::goldCoinNum, 1000).Ok()); }

  // Ground 1 is for sale at 100; ground 2 starts hidden with a price of 300. The prices expected
  // below are worked out from these.
  static std::vector<GroundPlan> TwoGrounds() { return {{1, GT::NeedGold, 100, 0, {2}, 1}, {2, GT::NotShow, 300}}; }
  // Reads the stored map and not the live ground, so a match shows that the price was really
  // written.
  int StoredCost(int id) { return StoredGrounds().at(id).requiredCost; }
};

TEST_F(DataManagerTest, AFirstStartKeepsTheDesignerValuesAndTheFirstCoinIsWrittenAFifthOfASecondLater) {
  Load(TwoGrounds());
  EXPECT_EQ(G(1)->RequiredCost(), 100);
  EXPECT_EQ(G(2)->Type(), GT::NotShow);
  // Loading by itself writes nothing, so a fresh store stays empty until something changes.
  EXPECT_FALSE(save.HasKey(Key::groundData));
  EXPECT_FALSE(save.HasKey(Key::poolsData));

  G(1)->Consumption(10);
  G(1)->ChangeValue(10);
  // 0.15 s is short of the 0.2 s delay; the next 0.1 s makes 0.25 s and passes it. The price
  // stored is then 100 - 10 = 90.
  engine.Advance(0.15);
  EXPECT_FALSE(save.HasKey(Key::groundData));
  engine.Advance(0.1);
  ASSERT_TRUE(save.HasKey(Key::groundData));
  EXPECT_EQ(StoredCost(1), 90);
  // Ground 2 was not touched, yet it is in the store: a save writes all the grounds, not just the
  // one that changed.
  EXPECT_EQ(StoredGrounds().at(2).type, GT::NotShow);
}

TEST_F(DataManagerTest, TenCoinsATenthApartMakeOneSaveAFifthOfASecondAfterTheLast) {
  Load(TwoGrounds());
  for (int i = 0; i < 10; ++i) {
    G(1)->Consumption(5);
    G(1)->ChangeValue(5);
    engine.Advance(0.1);
    EXPECT_FALSE(save.HasKey(Key::groundData)) << "after coin " << i;
  }
  // The loop already let 0.1 s pass after the last coin, so this makes 0.15 s and the next step
  // 0.25 s. Each coin restarts the 0.2 s wait; without that, a save would have appeared inside the
  // loop.
  engine.Advance(0.05);
  EXPECT_FALSE(save.HasKey(Key::groundData));
  engine.Advance(0.1);
  ASSERT_TRUE(save.HasKey(Key::groundData));
  EXPECT_EQ(StoredCost(1), 50);
}

TEST_F(DataManagerTest, SavedGroundsAndPondsOverrideTheDesignerValues) {
  ASSERT_TRUE(save.Save(Key::groundData, tw::OrderedMap<int, GroundData>{{2, {GT::NeedGold, 120}}}).Ok());
  ASSERT_TRUE(save.Save(Key::poolsData, tw::OrderedMap<int, int>{{kPondId, 3}}).Ok());
  Load(TwoGrounds());
  EXPECT_EQ(G(1)->RequiredCost(), 100) << "absent from the store: designer values";
  EXPECT_EQ(G(2)->Type(), GT::NeedGold);
  EXPECT_EQ(G(2)->RequiredCost(), 120);
  // The amount still to land follows the stored price as well, not the designer's 300.
  EXPECT_EQ(G(2)->NewNum(), 120);
  EXPECT_EQ(pond->PoolGroundNum(), 3);
}

TEST_F(DataManagerTest, StoredEntriesOfIdsTheSceneLacksAreIgnoredAndDroppedAtTheNextSave) {
  ASSERT_TRUE(
      save.Save(Key::groundData, tw::OrderedMap<int, GroundData>{{99, {GT::Show, 0}}, {1, {GT::NeedGold, 60}}}).Ok());
  ASSERT_TRUE(save.Save(Key::poolsData, tw::OrderedMap<int, int>{{42, 5}, {kPondId, 2}}).Ok());
  Load(TwoGrounds());
  EXPECT_EQ(G(1)->RequiredCost(), 60);
  EXPECT_EQ(pond->PoolGroundNum(), 2);
  // Both saves build their maps from what the scene holds, which is how ids 99 and 42 disappear
  // from the store.
  data->SaveSceneData();
  data->SavePoolData();
  const auto grounds = StoredGrounds();
  EXPECT_EQ(grounds.size(), 2u);
  EXPECT_FALSE(grounds.count(99));
  EXPECT_EQ(save.Load(Key::poolsData, tw::OrderedMap<int, int>{}), (tw::OrderedMap<int, int>{{kPondId, 2}}));
}

TEST_F(DataManagerTest, DamagedStoredDataLeavesTheDesignerValuesAndIsKeptAside) {
  // The second text is well formed but pairs two ids with one value. It is refused as a whole, so
  // ground 1 does not take even the value that is there.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not json", "{\"keys\":[1],\"values\":[{\"type\":"},
      {"ids without values", "{\"keys\":[1,2],\"values\":[{\"type\":3,\"requiredCost\":0}]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(save.SaveText(Key::groundData, tw::SaveKind::RecordMap, c.text).Ok());
    tw::LogCapture log;
    Load(TwoGrounds());
    EXPECT_EQ(G(1)->Type(), GT::NeedGold);
    EXPECT_EQ(G(1)->RequiredCost(), 100);
    EXPECT_FALSE(log.Lines().empty());
    data->SaveSceneData();
    bool kept = false;
    // Searches by value, so the test does not depend on how the backup key is named.
    for (const tw::SaveEntry& entry : save.Entries()) kept = kept || entry.value == c.text;
    EXPECT_TRUE(kept) << "the damaged text survives the next save under a backup key";
    EXPECT_EQ(StoredCost(1), 100);
  }
}

TEST_F(DataManagerTest, AStoredStateOutsideTheFourIsIgnoredWithALogLine) {
  ASSERT_TRUE(save.SaveText(Key::groundData, tw::SaveKind::RecordMap,
                            "{\"keys\":[1],\"values\":[{\"type\":9,\"requiredCost\":5}]}")
                  .Ok());
  tw::LogCapture log;
  Load(TwoGrounds());
  EXPECT_EQ(G(1)->Type(), GT::NeedGold);
  // The entry is dropped whole: its price of 5 is not applied either.
  EXPECT_EQ(G(1)->RequiredCost(), 100);
  EXPECT_TRUE(log.Contains("unknown state"));
}

TEST_F(DataManagerTest, OutsideTheMainIslandGroundsComeFromTheDemoKeyAndNothingIsWritten) {
  ASSERT_TRUE(save.Save(Key::groundData, tw::OrderedMap<int, GroundData>{{1, {GT::NeedGold, 10}}}).Ok());
  ASSERT_TRUE(save.Save(Key::groundDataDemo, tw::OrderedMap<int, GroundData>{{1, {GT::NeedGold, 40}}}).Ok());
  // Taken before loading, so a write made by Load itself would also show up in the comparison.
  const std::vector<tw::SaveEntry> before = save.Entries();
  Load(TwoGrounds(), "FirstGame");
  EXPECT_EQ(G(1)->RequiredCost(), 40);

  // From here the test goes through the ways a save can start: a payment, a delayed request,
  // direct calls, half a second of waiting, loss of focus and closing the scene.
  Pay(G(1), 15);
  data->DelaySaveSceneData();
  data->SaveSceneData();
  data->SavePoolData();
  engine.Advance(0.5);
  engine.FocusChanged().Raise(false);
  engine.Scenes().UnloadAll();
  const std::vector<tw::SaveEntry> after = save.Entries();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
  }

  Load(TwoGrounds(), "Game");
  EXPECT_EQ(G(1)->RequiredCost(), 10) << "the main island reads its own key";
}

// The gold a coin takes off the avatar is saved with a delay; the cost it lowered must be in the
// store by then, or a closed game keeps neither the gold nor the payment.
TEST_F(DataManagerTest, AGoldSaveWritesTheGroundsItPaidForInTheSameStep) {
  const struct {
    const char* name;
    bool landFirst;  // a landed coin already asked for a ground save of its own
  } cases[] = {{"coins still flying", false}, {"a ground save waiting", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces what the previous case stored with an empty map, so an old price cannot satisfy the
    // check.
    ASSERT_TRUE(save.Save(Key::groundData, tw::OrderedMap<int, GroundData>{}).Ok());
    Load(TwoGrounds());
    if (c.landFirst) {
      Launch(G(1), 10);
      engine.Advance(0.1);
      G(1)->ChangeValue(10);
    }
    Launch(G(1), 20);
    const int storedGold = prefs.GetInt(Key::goldCoinNum, 0);
    // Steps one frame at a time and stops on the frame in which the stored gold changes. A ground
    // save that came even one frame later would fail the checks below. Sixty frames bound the
    // wait.
    for (int frame = 0; frame < 60 && prefs.GetInt(Key::goldCoinNum, 0) == storedGold; ++frame) engine.Frame();
    EXPECT_EQ(prefs.GetInt(Key::goldCoinNum, 0), bag->GoldCoinNum());
    ASSERT_TRUE(save.HasKey(Key::groundData));
    EXPECT_EQ(StoredCost(1), G(1)->RequiredCost());
  }
}

TEST_F(DataManagerTest, PendingSavesCountRealTimeAndRunAtOnceWhenTheGameStops) {
  const struct {
    const char* name;
    std::function<void(tw::Engine&, DataManager&)> stop;
  } cases[] = {
      {"paused",
       [](tw::Engine& engine, DataManager&) {
         engine.Clock().SetTimeScale(0);
         engine.Advance(0.25);
       }},
      {"focus lost", [](tw::Engine& engine, DataManager&) { engine.FocusChanged().Raise(false); }},
      {"disabled", [](tw::Engine&, DataManager& data) { data.SetEnabled(false); }},
      {"scene closed", [](tw::Engine& engine, DataManager&) { engine.Scenes().UnloadAll(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The paused case leaves the time scale at 0, which would carry over into the next case.
    engine.Clock().SetTimeScale(1);
    ASSERT_TRUE(save.Save(Key::groundData, tw::OrderedMap<int, GroundData>{}).Ok());
    Load(TwoGrounds());
    G(1)->Consumption(30);
    G(1)->ChangeValue(30);
    // Only the paused case lets time pass, 0.25 s against the 0.2 s delay. The others must write
    // inside the call itself.
    c.stop(engine, *data);
    ASSERT_TRUE(save.HasKey(Key::groundData));
    EXPECT_EQ(StoredCost(1), 70);
  }
}

TEST_F(DataManagerTest, ALoweredCostIsWrittenWhenFocusIsLostEvenWithNoRequestWaiting) {
  Load(TwoGrounds());
  // No coin lands, so nothing has asked for a save, but the price is already down to 75. The
  // pending check must notice that difference by itself.
  G(1)->Consumption(25);  // launched, not landed
  EXPECT_TRUE(data->IsSavePending());
  engine.FocusChanged().Raise(false);
  EXPECT_EQ(StoredCost(1), 75);
  EXPECT_FALSE(data->IsSavePending());
}

TEST_F(DataManagerTest, PondsAreSavedWholeUnderTheirIds) {
  Load(TwoGrounds());
  pond->SetPoolGroundNum(4);
  data->SavePoolData();
  EXPECT_EQ(save.Load(Key::poolsData, tw::OrderedMap<int, int>{}), (tw::OrderedMap<int, int>{{kPondId, 4}}));
}

TEST_F(DataManagerTest, TheSmallPairsReadTheirDefaultsAndReadBackWhatWasSaved) {
  Load(TwoGrounds());
  // The defaults are read before anything is saved, since the calls further down overwrite them.
  EXPECT_EQ(data->LoadUnlockProgress(), 3);
  EXPECT_EQ(data->LoadBoothGoldNum(), 0);
  EXPECT_TRUE(data->LoadFirstUnlockWarehouse());
  EXPECT_TRUE(data->LoadIsFirstEnterHouse());
  EXPECT_EQ(data->LoadEventTime(EventsType::Investor), 0);
  EXPECT_TRUE(data->LoadFactoryData(Key::factoryFish).Empty());
  const tw::OrderedMap<ResourceType, int> designed{{ResourceType::ClownfishCab, 2}};
  // With nothing stored, the map passed in comes back unchanged; once cans are saved, the stored
  // map replaces it.
  EXPECT_EQ(data->LoadBoothCanData(designed), designed);

  data->SaveUnlockProgress(17);
  data->SaveBoothGoldNum(250);
  data->SaveFirstUnlockWarehouse();
  data->SaveIsFirstEnterHouse(false);
  // This value does not fit in 32 bits; it is kept as text and must come back digit for digit.
  data->SaveEventTime(EventsType::BigWaveOfTourists, 1700000000123LL);
  const tw::OrderedMap<ResourceType, int> cans{{ResourceType::ClownfishCab, 3}, {ResourceType::RedFishCan, 0}};
  data->SaveFactoryData(Key::factoryCan, cans);
  data->SaveBoothCanData(cans);

  EXPECT_EQ(prefs.GetInt(Key::unlockProgress), 17);
  EXPECT_EQ(data->LoadBoothGoldNum(), 250);
  EXPECT_FALSE(data->LoadFirstUnlockWarehouse());
  // The flag is stored as the word "False" under its key with "Bool" appended, so saved games
  // depend on both spellings.
  EXPECT_EQ(prefs.GetString(std::string(Key::firstUnlockWarehouse) + "Bool"), "False");
  EXPECT_FALSE(data->LoadIsFirstEnterHouse());
  EXPECT_EQ(prefs.GetString(Key::Event(EventsType::BigWaveOfTourists)), "1700000000123");
  EXPECT_EQ(data->LoadEventTime(EventsType::BigWaveOfTourists), 1700000000123LL);
  EXPECT_EQ(data->LoadFactoryData(Key::factoryCan), cans);
  // The keys are the numbers of the resource types, 10 and 14, so renumbering the enum would
  // change the meaning of saved data. The can with a count of 0 is kept, not left out.
  EXPECT_EQ(prefs.GetString(Key::boothCan), "{\"keys\":[10,14],\"values\":[3,0]}");
  EXPECT_EQ(data->LoadBoothCanData(designed), cans);
}

}  // namespace
}  // namespace tidewater
