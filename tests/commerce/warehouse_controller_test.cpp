/*
 * Tests warehouses through the one dialog they share, from purchase to saved record. The fixture
 * builds a small scene by hand, with a preferences store of its own bound before the first
 * component is made. A test sets the gold, fills the dialog for one warehouse, presses a row's
 * button or calls the controller directly, then compares the live data, the bag and the JSON in
 * the store. Filling matters because the rows belong to whichever warehouse was filled last. The
 * away-note test uses none of this: it builds an engine per case, since start-up itself is what it
 * checks.
 */
#include "commerce/warehouse_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commerce/drone_controller.h"
#include "commerce/warehouse_manager.h"
#include "economy/bag_data.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "meta/warehouse_dialog.h"
#include "platform/core/engine.h"
#include "platform/l10n/localization.h"
#include "platform/storage/json_record.h"
#include "platform/storage/prefs_store.h"
#include "platform/time/utc_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "tests/support/hud_scene.h"
#include "tests/support/test_assets.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

using L = WarehouseDialogLayout;

// Two warehouses (three slots and two) by one clownfish pond, the HUD's warehouse dialog with
// its rows, a bag with gold, and no island.
class WarehouseDialogTest : public ::testing::Test {
 protected:
  // The order counts. The store is bound first, so the components created below meet this test's
  // records only. The manager must exist before Warehouse() registers with it, and the first frame
  // runs only when ponds, dialog, bag and both warehouses are in place.
  WarehouseDialogTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    previous = tw::PrefsStore::Bind(&store);
    testing::AddIslandCamera(scene);
    tw::GameObject* canvas = nullptr;
    testing::AddFlyingIconLayer(scene, canvas);
    tw::GameObject* managers = scene.CreateObject("Managers");
    tw::GameObject* ponds = scene.CreateObject("Pools");
    managers->AddComponent<PoolManager>()->poolContent = ponds;
    tw::GameObject* pondObject = scene.CreateObject("Pond_1", ponds);
    pondObject->GetTransform().SetPosition({10, 0, 0});
    // Id 1 is the pond that the slots made by Warehouse() name in their last field, so their locks
    // follow this pond.
    pondObject->AddComponent<WholeFishPondController>()->id = 1;
    tw::GameObject* content = scene.CreateObject(WholeFishPondController::kContent, pondObject);
    scene.CreateObject("Pool_0", content)->AddComponent<PoolController>();
    ui = managers->AddComponent<UiManager>();
    ui->warehouseDialog = scene.CreateObject("WarehouseDialog", canvas);
    ui->warehouseDialog->AddComponent<tw::RectTransform>();
    scene.CreateObject(UiManager::kContent, ui->warehouseDialog)->AddComponent<tw::RectTransform>();
    BuildWarehouseDialog(scene, *ui, canvas);
    bag = managers->AddComponent<BagManager>();
    manager = managers->AddComponent<WarehouseManager>();
    a = Warehouse(1, 3);
    b = Warehouse(2, 2);
    engine.Frame();
  }
  // Rebinding comes before the members are destroyed. The store, declared after the engine, goes
  // first, so it must no longer be the bound one when the engine takes the scene down.
  ~WarehouseDialogTest() override { tw::PrefsStore::Bind(previous); }

  // Pushes one drone entry and one storage entry per slot, so index i means the same slot in both
  // lists. The data is complete before the manager hears of the warehouse.
  WarehouseController* Warehouse(int id, int slots) {
    tw::GameObject* shell = scene.CreateObject("Warehouse_" + std::to_string(id));
    auto* wc = shell->AddComponent<WarehouseController>();
    wc->warehouseId = id;
    WarehouseData& data = wc->warehouseData;
    data.warehouseId = id;
    for (int i = 0; i < slots; ++i) {
      // Level 0 means no drone yet. The two costs make two purchases, 100 and then 200, and the
      // speed is a percentage that starts at 100.
      data.warehouseDronesData.push_back({"Slot" + std::to_string(i), 0, {100, 200}, 100, ResourceType::Clownfish, 1});
      // Open from the start, with room for 100 and nothing stored.
      data.warehouseStorageData.warehouseResourcesData.push_back({"", true, ResourceType::Clownfish, 100, 0, 0});
    }
    data.warehouseStorageData.cost = {300};
    manager->RegisterWarehouse(wc);
    return wc;
  }
  tw::GameObject* Row(const std::string& name) {
    return ui->warehouseDialog->FindChild({UiManager::kContent, L::kListContent, name});
  }
  tw::GameObject* SlotRow(int i) { return Row(L::kSlotRow + std::to_string(i)); }
  tw::Button* Buy(tw::GameObject* row) { return row->FindChild(L::kUpgrade)->GetComponent<tw::Button>(); }
  std::string Text(tw::GameObject* row, std::initializer_list<std::string_view> path) {
    return row->FindChild(path)->GetComponent<tw::UiText>()->Text();
  }
  // Counts each frame as a sixtieth of a second, so Advance(1) runs about 60 frames.
  void Advance(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) engine.Frame();
  }
  // Sets the gold to an exact amount by adding the difference: going from 150 to 50 adds -100.
  void Gold(int gold) { bag->AddGoldCoinNum(gold - bag->GoldCoinNum(), true); }
  const WarehouseDroneData& Drone(WarehouseController* wc, int i) {
    return wc->Data().warehouseDronesData[static_cast<std::size_t>(i)];
  }
  // Reads the saved record, not the live one, so a test can tell what a restart would find. A
  // record that can't be read fails the test, but the call still returns.
  WarehouseData Stored(int id) {
    WarehouseData d;
    EXPECT_TRUE(tw::FromJson(store.GetString(Key::Warehouse(id)), d));
    return d;
  }

  // Must stay above the scene reference, which the constructor takes from this engine; members are
  // initialised in the order they are declared.
  tw::Engine engine;
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Scene& scene;
  UiManager* ui = nullptr;
  BagManager* bag = nullptr;
  WarehouseManager* manager = nullptr;
  WarehouseController* a = nullptr;
  WarehouseController* b = nullptr;
};

TEST_F(WarehouseDialogTest, EachWarehouseShowsExactlyItsOwnRowsAndAnUnusedRowBuysNothing) {
  // Enough for A's third drone at 100, so a purchase that fails below can't be put down to missing
  // gold.
  Gold(1000);
  a->InitWarehouseDialogData();
  for (int i = 0; i < L::kSlotRows; ++i) EXPECT_EQ(SlotRow(i)->ActiveSelf(), i < 3) << i;
  b->InitWarehouseDialogData();
  for (int i = 0; i < L::kSlotRows; ++i) EXPECT_EQ(SlotRow(i)->ActiveSelf(), i < 2) << i;
  // Whatever reaches the third row's button now (it was A's last fill), it does not buy A's drone.
  Buy(SlotRow(2))->OnClick().Raise();
  EXPECT_EQ(Drone(a, 2).level, 0);
  EXPECT_EQ(bag->GoldCoinNum(), 1000);
  tw::GameObject* items = Row(L::kStorageRow)->FindChild(L::kStorageContent);
  // Children count from zero: B's two slots use items 0 and 1, and item 2 is left over from A's
  // fill.
  EXPECT_TRUE(items->Child(1)->ActiveSelf());
  EXPECT_FALSE(items->Child(2)->ActiveSelf()) << "one storage entry per slot of this warehouse";
}

// The storage row closes up under the last slot row shown, with no empty row's gap above it.
TEST_F(WarehouseDialogTest, TheStorageRowStandsWhereTheFirstUnusedSlotRowWould) {
  const auto y = [](tw::GameObject* row) { return row->GetComponent<tw::RectTransform>()->AnchoredPosition().y; };
  // Three slots, two, then three again: the row has to move up and come back down, so a position
  // that is only ever shifted one way would show.
  for (WarehouseController* wc : {a, b, a}) {
    wc->InitWarehouseDialogData();
    const int slots = wc->SlotCount();
    // Measured on the first two rows, which both warehouses use. With two slots the storage row is
    // expected two pitches below row 0, exactly where row 2 would stand.
    const float pitch = y(SlotRow(0)) - y(SlotRow(1));
    EXPECT_FLOAT_EQ(y(Row(L::kStorageRow)), y(SlotRow(0)) - pitch * static_cast<float>(slots)) << slots << " slots";
  }
}

// Gold goes 1000, 900, 700 as the costs 100 and 200 are paid. The first level only brings the
// drone, at 100 percent; the second raises it to 110 percent, which is 4.4 instead of 4.0.
TEST_F(WarehouseDialogTest, TheFirstPurchaseBuildsOneDroneAtNormalSpeedAndTheSecondSpeedsItUp) {
  Gold(1000);
  a->InitWarehouseDialogData();
  EXPECT_EQ(Text(Buy(SlotRow(0))->GetGameObject().Parent(), {L::kUpgrade, L::kCost}), "x100");
  Buy(SlotRow(0))->Click();
  ASSERT_EQ(a->Drones().size(), 1u);
  EXPECT_FLOAT_EQ(a->Drones()[0]->Speed(), 4.0f);
  EXPECT_EQ(bag->GoldCoinNum(), 900);
  const std::string speed = Text(SlotRow(0), {L::kMessage, L::kSpeedValue});
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(speed.rfind("100% ", 0), 0u) << speed;
  EXPECT_NE(speed.find("(+10%)"), std::string::npos) << speed;
  EXPECT_EQ(Stored(1).warehouseDronesData[0].level, 1) << "the level is saved with the gold";
  // The default of -1 tells a balance that was never saved from a real one.
  EXPECT_EQ(store.GetInt(Key::goldCoinNum, -1), 900);

  Buy(SlotRow(0))->Click();
  EXPECT_EQ(Drone(a, 0).speed, 110);
  EXPECT_FLOAT_EQ(a->Drones()[0]->Speed(), 4.4f);
  EXPECT_TRUE(SlotRow(0)->FindChild({L::kUpgrade, L::kMax})->ActiveSelf()) << "two costs, two levels: at the top";
  EXPECT_FALSE(Buy(SlotRow(0))->Interactable());
  // Calls the controller directly, past the disabled button, to show that the limit is kept there
  // too.
  a->UpgradeDrone(0);
  EXPECT_EQ(Drone(a, 0).level, 2) << "a purchase past the top changes nothing";
  EXPECT_EQ(bag->GoldCoinNum(), 700);
  Advance(1);
  EXPECT_EQ(a->Drones().size(), 1u) << "the start-up's take-off does not build a second drone for the slot";
}

TEST_F(WarehouseDialogTest, ALockedSlotAndGoldSpentSinceTheFillBuyNothing) {
  // Data() is const to callers; the cast lets the test change the live record in place.
  auto& slot = const_cast<WarehouseData&>(a->Data()).warehouseStorageData.warehouseResourcesData[1];
  slot.unlock = false;
  // Pond 1's only section is open, so only the slot's own lock is tested: sync it off the pond.
  const_cast<WarehouseData&>(a->Data()).warehouseDronesData[1].workPoolId = 9;
  // More than the price of 100, so in the first half only the lock can stop the purchase.
  Gold(150);
  a->InitWarehouseDialogData();
  EXPECT_TRUE(SlotRow(1)->FindChild(L::kMask)->ActiveSelf());
  EXPECT_FALSE(SlotRow(1)->FindChild(L::kUpgrade)->ActiveSelf());
  // The button is hidden, so the purchase is tried on the controller itself.
  a->UpgradeDrone(1);
  EXPECT_EQ(Drone(a, 1).level, 0);
  EXPECT_EQ(bag->GoldCoinNum(), 150);

  ASSERT_TRUE(Buy(SlotRow(0))->Interactable());
  Gold(50);  // spent elsewhere while the dialog stands open
  // The row was filled when 150 gold covered the price. The purchase must look at the gold again
  // at the click, where 50 is less than 100.
  Buy(SlotRow(0))->OnClick().Raise();
  EXPECT_EQ(Drone(a, 0).level, 0);
  EXPECT_EQ(bag->GoldCoinNum(), 50) << "never below what it was, never below zero";
  EXPECT_FALSE(Buy(SlotRow(0))->Interactable()) << "the dialog is filled again with the gold of now";
}

TEST_F(WarehouseDialogTest, StorageAddsAHundredToEverySlotAndAWaitingDroneGoesBackToWork) {
  Gold(1000);
  a->UpgradeDrone(0);
  ASSERT_EQ(a->Drones().size(), 1u);
  auto& slot = const_cast<WarehouseData&>(a->Data()).warehouseStorageData.warehouseResourcesData[0];
  // One below the capacity of 100, so the single AddResources call fills the slot and leaves the
  // drone waiting.
  slot.resourceQuantity = 99;
  a->AddResources(0, true);
  ASSERT_EQ(a->Drones()[0]->States(), DroneStates::WarehouseFull);
  a->UpgradeWarehouse();
  // Only slot 0 was full, yet each slot grows from 100 to 200.
  for (const auto& s : a->Data().warehouseStorageData.warehouseResourcesData) EXPECT_EQ(s.totalResource, 200);
  EXPECT_EQ(a->Drones()[0]->States(), DroneStates::GoPool);
  EXPECT_EQ(bag->GoldCoinNum(), 1000 - 100 - 300);
}

TEST_F(WarehouseDialogTest, ACollectionStaysStoredUntilItsItemsAreInTheBag) {
  Gold(1000);
  a->UpgradeDrone(0);
  auto& slot = const_cast<WarehouseData&>(a->Data()).warehouseStorageData.warehouseResourcesData[0];
  slot.resourceQuantity = 37;
  slot.resourceTemporaryQuantity = 37;
  const int before = bag->GetResourceNum(ResourceType::Clownfish);
  a->CollectWarehouseResources();
  // The live count drops at once while the saved one stays: the two differ on purpose until the
  // items land.
  EXPECT_EQ(a->Data().warehouseStorageData.warehouseResourcesData[0].resourceQuantity, 0);
  EXPECT_EQ(Stored(1).warehouseStorageData.warehouseResourcesData[0].resourceQuantity, 37)
      << "nothing has landed: a stop now keeps the fish in the warehouse";
  for (int i = 0; i < 600; ++i) {
    engine.Frame();
    const int landed = bag->GetResourceNum(ResourceType::Clownfish) - before;
    const int stored = Stored(1).warehouseStorageData.warehouseResourcesData[0].resourceQuantity;
    // What is stored on either side always adds up to the collection.
    const int savedBag = [&] {
      BagData d;
      // The default "{}" lets a bag that was never saved read as empty instead of failing the
      // parse.
      EXPECT_TRUE(tw::FromJson(store.GetString(Key::bagData, "{}"), d));
      for (const auto& row : d.resourcesData) {
        if (row.type == ResourceType::Clownfish) return row.num;
      }
      return 0;
    }();
    // Compares the two saved records, not live values. Once 3 of the 37 are saved in the bag, the
    // warehouse record must read 34; saving one side a frame before the other would lose or double
    // fish if the game stopped there.
    ASSERT_EQ(savedBag - before + stored, 37) << "frame " << i << ", landed " << landed;
  }
  EXPECT_EQ(bag->GetResourceNum(ResourceType::Clownfish) - before, 37);
  EXPECT_EQ(Stored(1).warehouseStorageData.warehouseResourcesData[0].resourceQuantity, 0);
}

// The note shown on start after the game was closed: what the drones caught, for a few seconds,
// in the player's language; nothing on a start with nothing caught.
TEST(WarehouseAwayNote, SaysWhatTheDronesCaughtWhileClosedInEveryLanguageAndGoesAway) {
  constexpr std::int64_t kNow = 1'700'000'000;
  // Held by pointer so that it can be ended before the loop below makes engines of its own.
  auto languagesEngine = std::make_unique<tw::Engine>();
  tw::Localization& texts = tw::Localization::Instance();
  ASSERT_TRUE(texts.LoadFolder(tw::test::SourceAssets(), "l10n"));
  EXPECT_EQ(WarehouseManager::AwayText(0), "");
  const std::vector<std::string> languages = texts.Languages();
  EXPECT_EQ(languages.size(), 6u);
  texts.SetCurrentLanguage("English");
  const std::string english = WarehouseManager::AwayText(37);
  for (const std::string& language : languages) {
    texts.SetCurrentLanguage(language);
    const std::string text = WarehouseManager::AwayText(37);
    EXPECT_NE(text.find("37"), std::string::npos) << language << ": " << text;
    if (language != "English") {
      // Text equal to the English would mean that the language has no translation of its own.
      EXPECT_NE(text, english) << language << " has its own words";
    }
  }
  texts.SetCurrentLanguage("English");
  languagesEngine.reset();

  for (const bool away : {true, false}) {
    SCOPED_TRACE(away ? "closed ten minutes with a drone" : "no drone bought");
    tw::Engine engine;
    // The clock takes milliseconds, while the saved times are in seconds.
    engine.SetUtcClock(std::make_unique<tw::SimulatedUtcClock>(kNow * 1000));
    tw::PrefsStore store;
    tw::PrefsStore* previous = tw::PrefsStore::Bind(&store);
    PlayerPrefsUtils::SetLong(Key::lastGameTime, kNow - 600);
    tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
    tw::GameObject* managers = scene.CreateObject("Managers");
    // Kept inactive while it is wired up. Activating it later lets start-up find the warehouse
    // list, the note and the last play time all set.
    managers->SetActive(false);
    auto* manager = managers->AddComponent<WarehouseManager>();
    tw::GameObject* shell = scene.CreateObject("Warehouse_1", managers);
    auto* wc = shell->AddComponent<WarehouseController>();
    wc->warehouseId = 1;
    wc->warehouseData.warehouseId = 1;
    wc->warehouseData.warehouseDronesData.push_back(
        {"Slot0", away ? 1 : 0, {100, 200}, 100, ResourceType::Clownfish, 1});
    wc->warehouseData.warehouseStorageData.warehouseResourcesData.push_back(
        {"", true, ResourceType::Clownfish, 100, 0, 0});
    manager->warehouseList.push_back(wc);
    tw::GameObject* note = scene.CreateObject("AwayNote");
    auto* label = scene.CreateObject("Text", note)->AddComponent<tw::UiText>();
    manager->awayNote = note;
    managers->SetActive(true);
    engine.Frame();
    // 600 seconds at one unit a minute give 10, well under the capacity of 100. At level 0 there
    // is no drone to catch anything.
    EXPECT_EQ(manager->AwayProduction(), away ? 10 : 0);
    EXPECT_EQ(note->ActiveSelf(), away);
    if (away) {
      EXPECT_EQ(label->Text(), WarehouseManager::AwayText(10));
    }
    for (float t = 0; t < WarehouseManager::kAwayNoteTime + 0.5f; t += 1.0f / 60) engine.Frame();
    EXPECT_FALSE(note->ActiveSelf()) << "the note goes away by itself";
    tw::PrefsStore::Bind(previous);
  }
}

}  // namespace
}  // namespace tidewater

namespace tidewater {
namespace {

TEST_F(WarehouseDialogTest, ASlotWhosePondOpenedBeforeTheWarehouseListenedIsUnlockedAndBuyable) {
  // The pond's notice came before any warehouse heard it: the record still says locked.
  auto& slot = const_cast<WarehouseData&>(b->Data()).warehouseStorageData.warehouseResourcesData[0];
  slot.unlock = false;
  Gold(500);
  // Filling the dialog brings the lock in line with the pond. The slot works pond 1, which is
  // open, so the stale lock is lifted before the rows are shown.
  b->InitWarehouseDialogData();
  EXPECT_TRUE(b->Data().warehouseStorageData.warehouseResourcesData[0].unlock) << "pond 1 has an open section";
  EXPECT_FALSE(SlotRow(0)->FindChild(L::kMask)->ActiveSelf());
  Buy(SlotRow(0))->Click();
  EXPECT_EQ(Drone(b, 0).level, 1);
  // Read after the purchase, so it shows that the unlock is saved by then, not that the fill alone
  // saves it.
  EXPECT_TRUE(Stored(2).warehouseStorageData.warehouseResourcesData[0].unlock);
}

}  // namespace
}  // namespace tidewater
