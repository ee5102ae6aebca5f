/*
 * Checks the record of found furniture, from its repair on loading to the reveals, house upgrades
 * and furniture book that follow a find. The fixture can save a record first, then Start wires the
 * managers, a reveal dialog and one book entry together and runs a frame. A find changes the
 * record at once and queues a reveal. Confirming that reveal lets an upgrade begin, and the next
 * reveal waits until the upgrade is over. Time has to be advanced between these steps.
 */
#include "meta/house_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/key.h"
#include "foundation/notification_manager.h"
#include "foundation/player_prefs_utils.h"
#include "foundation/sprites_manager.h"
#include "meta/house_controller.h"
#include "meta/house_data.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Builds a record that owns the given types at the given level. Each type is used as an index into
// the entries, so it must be 0 to 14, and repeats would make the count too high.
HouseOS Found(std::vector<int> types, int level) {
  HouseOS record = NewHouseRecord();
  for (int t : types) record.furnitureData[static_cast<std::size_t>(t)].isHave = true;
  record.furnitureNum = static_cast<int>(types.size());
  record.houseLevel = level;
  return record;
}

// The expected level is the higher of the stored one and the one earned by pieces (1 from 7, 2
// from 15), held within 0 to 2. One piece stored at level 5 gives 2: the level is limited to the
// last look but not taken back to the 0 it earned.
TEST(HouseRecordTest, RepairGivesOneEntryPerPieceTheTrueCountAndAnEarnedLevelInRange) {
  struct Case {
    const char* what;
    HouseOS stored;
    int pieces, level;
  } cases[] = {
      {"a new game", NewHouseRecord(), 0, 0},
      {"an old save that passed 7 without its upgrade", Found({0, 1, 2, 3, 4, 5, 6, 7}, 0), 8, 1},
      {"all fifteen at level 0", Found({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0), 15, 2},
      {"a level past the last look", Found({0}, 5), 1, 2},
      {"a negative level", Found({}, -3), 0, 0},
  };
  for (Case& c : cases) {
    // Eight pieces are stored as 11, for example, and must come back as 8, counted from the
    // entries.
    c.stored.furnitureNum += 3;  // a count that disagrees with the entries
    const HouseOS repaired = RepairHouseRecord(c.stored, NewHouseRecord());
    EXPECT_EQ(repaired.furnitureData.size(), 15u) << c.what;
    EXPECT_EQ(repaired.furnitureNum, c.pieces) << c.what;
    EXPECT_EQ(repaired.houseLevel, c.level) << c.what;
  }
  // Missing, repeated and unknown entries.
  HouseOS damaged = Found({3}, 0);
  // One entry is removed and two are added, so 16 go in and 15 must come out. The second Clock is
  // not owned and must not replace the owned one, and the owned unknown type must not add to the
  // count.
  damaged.furnitureData.erase(damaged.furnitureData.begin() + 5);
  damaged.furnitureData.push_back({FurnitureType::Clock, false, false, false});
  damaged.furnitureData.push_back({static_cast<FurnitureType>(99), true, true, true});
  const HouseOS repaired = RepairHouseRecord(damaged, NewHouseRecord());
  ASSERT_EQ(repaired.furnitureData.size(), 15u);
  // The repaired entries stand in order of type, so a type can be used as an index again.
  for (int t = 0; t < 15; ++t) {
    EXPECT_EQ(repaired.furnitureData[static_cast<std::size_t>(t)].type, static_cast<FurnitureType>(t));
  }
  EXPECT_TRUE(repaired.GetFurnitureData(FurnitureType::Clock)->isHave) << "the first of two entries is kept";
  EXPECT_FALSE(repaired.GetFurnitureData(FurnitureType::Screen)->isHave) << "a missing piece is not found";
  EXPECT_EQ(repaired.furnitureNum, 1);
}

// A house manager with the interface manager (reveal dialog, furniture book) and an avatar.
class HouseManagerTest : public ::testing::Test {
 protected:
  HouseManagerTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    previous = tw::PrefsStore::Bind(&store);
    player = scene.CreateObject("Player")->AddComponent<Player>();
  }
  ~HouseManagerTest() override { tw::PrefsStore::Bind(previous); }

  // A saved record is written before the managers exist, so they load it as they start. Null
  // leaves the store as it is, which means a new game. Call once per test, after any other object
  // the managers should find.
  void Start(const HouseOS* saved = nullptr) {
    if (saved) PlayerPrefsUtils::SetRecord(Key::houseFurnitureData, *saved);
    tw::GameObject* managers = scene.CreateObject("Managers");
    managers->SetActive(false);
    managers->AddComponent<NotificationManager>();
    sprites = managers->AddComponent<SpritesManager>();
    // Only the pictures of found pieces are filled in. The silhouette list stays empty, which the
    // book test depends on.
    sprites->illustrationSprites.assign(15, "Piece");
    ui = managers->AddComponent<UiManager>();
    reveal = Element("FurnitureUnlockDialog", nullptr);
    Element(UiManager::kContent, reveal);
    reveal->SetActive(false);
    ui->furnitureUnlockDialog = reveal;
    house = managers->AddComponent<HouseManager>();
    item = Element("Item", nullptr)->AddComponent<IllustrationItemView>();
    item->icon = Element("Icon", &item->GetGameObject())->AddComponent<tw::UiImage>();
    item->newText = Element("New", &item->GetGameObject());
    house->bookItems = {item};
    // Activated only when the dialog and the book entry are wired up, so no component starts with
    // a missing reference.
    managers->SetActive(true);
    engine.Frame();
  }
  tw::GameObject* Element(const char* name, tw::GameObject* parent) {
    tw::GameObject* g = scene.CreateObject(name, parent);
    g->AddComponent<tw::RectTransform>();
    return g;
  }
  // Finds `t` and confirms its reveal once it has played.
  void FindAndConfirm(FurnitureType t) {
    house->GetFurniture(t);
    // Long enough for the reveal to play to its end, so the hide that follows counts as a
    // confirmation.
    engine.Advance(2.0);
    ui->HideFurnitureUnlockDialog();
  }

  tw::Engine engine;
  tw::Scene& scene;
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  Player* player = nullptr;
  SpritesManager* sprites = nullptr;
  UiManager* ui = nullptr;
  HouseManager* house = nullptr;
  IllustrationItemView* item = nullptr;
  tw::GameObject* reveal = nullptr;
};

TEST_F(HouseManagerTest, TheHouseGoesUpExactlyAtTheSeventhAndFifteenthPiece) {
  Start();
  int upgrades = 0;
  // The subscription lasts as long as `listener`, which is destroyed before the counter it refers
  // to.
  auto listener = NotificationManager::Instance()->houseUpgradeAction.AddScoped([&] { ++upgrades; });
  for (int t = 0; t < 15; ++t) {
    FindAndConfirm(static_cast<FurnitureType>(t));
    // `t` is the type just found, so t + 1 is the number of pieces owned.
    const bool upgrading = t + 1 == 7 || t + 1 == 15;
    EXPECT_EQ(house->IsUpgrading(), upgrading) << t + 1 << " pieces";
    EXPECT_EQ(player->IsGame(), upgrading) << "only the upgrade's moment holds the avatar";
    // Outlasts the upgrade, so the avatar is free again before the next find.
    engine.Advance(1.7);
    EXPECT_FALSE(player->IsGame());
    // Each comparison adds 1 once its threshold is reached: 0 up to six pieces, 1 from seven, 2 at
    // fifteen.
    EXPECT_EQ(house->HouseData().houseLevel, (t + 1 >= 7) + (t + 1 >= 15)) << t + 1 << " pieces";
  }
  EXPECT_EQ(upgrades, 2);
  // Read back from the store and not from the manager, to show that the progress was saved as
  // well.
  const HouseOS stored = PlayerPrefsUtils::GetRecord(Key::houseFurnitureData, HouseOS{});
  EXPECT_EQ(stored.houseLevel, 2);
  EXPECT_EQ(stored.furnitureNum, 15);
}

// With no lines of its own, the house opens the tutorial's conversation of the first piece, once.
TEST_F(HouseManagerTest, TheFirstPieceOpensTheTutorialsConversationOnce) {
  GuideManager* guide = scene.CreateObject("Guide")->AddComponent<GuideManager>();
  guide->unlockFurnitureDialogue = {{0, DialogueType::RichMan}};
  Start();
  FindAndConfirm(FurnitureType::Clock);
  engine.Advance(0.5);
  ASSERT_TRUE(guide->IsShowing()) << "the first piece's conversation";
  // Closes the first conversation, so that IsShowing below could only be true for a new one.
  guide->FinishAll();
  FindAndConfirm(FurnitureType::Screen);
  engine.Advance(0.5);
  EXPECT_FALSE(guide->IsShowing()) << "not again for the second piece";
}

TEST_F(HouseManagerTest, APieceFoundTwiceCountsOnceAndTwoFindsAtOnceRevealInTurnAndStillUpgrade) {
  // One piece short of the first upgrade, so two finds at once take the count from 6 to 8 and skip
  // 7.
  const HouseOS six = Found({0, 1, 2, 3, 4, 5}, 0);
  Start(&six);
  house->GetFurniture(FurnitureType::Broom);
  EXPECT_EQ(house->HouseData().furnitureNum, 6) << "an owned piece adds nothing";
  EXPECT_EQ(house->PendingReveals(), 0u);
  house->GetFurniture(FurnitureType::Bed);
  house->GetFurniture(FurnitureType::Chandeliers);
  // Found again while its first reveal is still unconfirmed. The piece is already owned, so
  // neither the count nor the queue grows.
  house->GetFurniture(FurnitureType::Bed);
  EXPECT_EQ(house->HouseData().furnitureNum, 8);
  EXPECT_EQ(house->PendingReveals(), 2u) << "both reveals wait, one after the other";
  engine.Advance(2.0);
  // Confirms the first reveal only. The upgrade check must accept a count above 7, or this house
  // would stay at level 0.
  ui->HideFurnitureUnlockDialog();
  EXPECT_TRUE(house->IsUpgrading()) << "the count passed 7 without stopping on it";
  EXPECT_FALSE(reveal->ActiveSelf()) << "the second reveal waits for the upgrade";
  engine.Advance(1.7);
  EXPECT_TRUE(reveal->ActiveSelf());
  engine.Advance(2.0);
  ui->HideFurnitureUnlockDialog();
  EXPECT_EQ(house->PendingReveals(), 0u);
  // Eight pieces earn one level, so confirming the second reveal must not start another upgrade.
  EXPECT_EQ(house->HouseData().houseLevel, 1);
  EXPECT_FALSE(player->IsGame());
}

TEST_F(HouseManagerTest, TheBookShowsSilhouettesUntilFoundAndItsNewLabelsGoOnlyWhenItCloses) {
  // The silhouette list lacks a picture for every piece: an entry shows none rather than fail.
  Start();
  engine.Advance(0.1);
  ASSERT_TRUE(item->IsInitialised());
  EXPECT_FALSE(item->icon->Enabled()) << "no silhouette, no picture";
  sprites->illustrationMaskSprites.assign(15, "Mask");
  // The entry was drawn while the list was empty and needs a refresh to pick up its silhouette.
  item->Refresh();
  EXPECT_TRUE(item->icon->Enabled());
  EXPECT_EQ(item->icon->SpriteName(), "Mask");
  // The entry's type was never set, and it answers to Broom, the piece at index 0. Its picture and
  // label change without a call to Refresh here.
  FindAndConfirm(FurnitureType::Broom);
  EXPECT_EQ(item->icon->SpriteName(), "Piece");
  EXPECT_TRUE(item->newText->ActiveSelf());
  EXPECT_TRUE(house->HouseData().isShowRemind);
  // Clears only the reminder on the record. The entry's own label is left to
  // CancelIllustrationRemind.
  house->CancelRemind();
  EXPECT_FALSE(house->HouseData().isShowRemind);
  EXPECT_TRUE(item->newText->ActiveSelf()) << "the labels stay while the book is open";
  house->CancelIllustrationRemind();
  EXPECT_FALSE(item->newText->ActiveSelf());
  // Both kinds of reminder have to be cleared in the store too, or they would return with the next
  // load.
  const HouseOS stored = PlayerPrefsUtils::GetRecord(Key::houseFurnitureData, HouseOS{});
  EXPECT_FALSE(stored.furnitureData[0].isNew);
  EXPECT_FALSE(stored.isShowRemind);
}

}  // namespace
}  // namespace tidewater
