/*
 * Shop counters are tested by moving a tagged player in and out of their trigger boxes while the
 * engine runs. On entry a counter sells the listed goods the bag holds, or pops up its price board
 * if there are none; on exit the board shrinks away. The bag links the counters: its IsSell flag
 * lets one sale run at a time, and each save of it refreshes their badges. The fixture builds the
 * whole object tree a counter looks up by name, and tests then read the board's scale, the badge,
 * the gold and the goods left.
 */
#include "commerce/shop_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/observer_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/hud_scene.h"

namespace tidewater {
namespace {

using RT = ResourceType;
using SC = ShopController;

class ShopControllerTest : public ::testing::Test {
 protected:
  ShopControllerTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    // The previous store is kept so that the destructor can put it back; otherwise later tests
    // would read and write through a dead object.
    previous = tw::PrefsStore::Bind(&store);
    camera = testing::AddIslandCamera(scene);
    tw::GameObject* managers = scene.CreateObject("Managers");
    managers->AddComponent<ObserverManager>();
    bag = managers->AddComponent<BagManager>();
    player = scene.CreateObject("Player");
    // The tag is what tells the avatar from other colliders: the tourist in the first test has the
    // same sphere but no tag, and the counter ignores it.
    player->SetTag("Player");
    player->AddComponent<tw::SphereCollider>(0.3f);
    player->GetTransform().SetPosition(kAway);
    engine.Frame();  // the bag loads; counters made later start on their first frame
  }
  ~ShopControllerTest() override { tw::PrefsStore::Bind(previous); }

  // A counter as the island lays it out: the trigger on the counter, the shopkeeper with its
  // canvas, the badge and a price board of `rows` rows that starts shrunk away.
  ShopController* Counter(const char* name, tw::Vector3 at, std::vector<RT> sells, int rows = 5) {
    tw::GameObject* counter = scene.CreateObject(name);
    counter->GetTransform().SetPosition(at);
    counter->AddComponent<tw::BoxCollider>(tw::Vector3{2, 2, 2})->SetIsTrigger(true);
    tw::GameObject* man = scene.CreateObject(SC::kMan, counter);
    tw::GameObject* canvas = scene.CreateObject(SC::kCanvas, man);
    tw::GameObject* badge = scene.CreateObject(SC::kGoldRemind, canvas);
    badge->AddComponent<tw::RectTransform>();
    scene.CreateObject(SC::kBadgeCoin, badge)->AddComponent<tw::RectTransform>();
    tw::GameObject* goods = scene.CreateObject(SC::kRemindGoods, badge);
    // One icon slot per good on the sell list, so the badge has room even when the bag holds them
    // all.
    for (std::size_t i = 0; i < sells.size(); ++i) {
      tw::GameObject* slot = scene.CreateObject("Good" + std::to_string(i), goods);
      slot->AddComponent<tw::RectTransform>();
      slot->AddComponent<tw::UiImage>();
    }
    badge->SetActive(false);
    tw::GameObject* panel = scene.CreateObject(SC::kPanel, canvas);
    panel->AddComponent<tw::RectTransform>();
    // Scale zero is the resting state of the board, which is why the tests read 0 as "no board
    // shown".
    panel->GetTransform().SetLocalScale(tw::Vector3::Zero());
    tw::GameObject* content = scene.CreateObject(SC::kContent, panel);
    // There may be more rows than goods on the list; the counter fills the first ones and hides
    // the rest.
    for (int i = 0; i < rows; ++i) {
      tw::GameObject* row = scene.CreateObject("Row" + std::to_string(i), content);
      tw::GameObject* icon = scene.CreateObject(SC::kRowIcon, scene.CreateObject(SC::kRowIconBg, row));
      icon->AddComponent<tw::RectTransform>();
      icon->AddComponent<tw::UiImage>();
      tw::GameObject* text = scene.CreateObject(SC::kRowText, row);
      text->AddComponent<tw::RectTransform>();
      text->AddComponent<tw::UiText>();
    }
    auto* shop = counter->AddComponent<ShopController>();
    // Set after the component is added but before the caller's next frame, when the counter starts
    // and lays out its board from this list. The loop over sells above has to come first, since
    // the list is moved from here.
    shop->sellType = std::move(sells);
    return shop;
  }
  // The player is placed at the counter's centre rather than walked there; the 0.05 s that follow
  // give physics a few steps to report the overlap.
  void WalkInto(const ShopController* shop) {
    player->GetTransform().SetPosition(shop->GetTransform().Position());
    engine.Advance(0.05);
  }
  void WalkAway() {
    player->GetTransform().SetPosition(kAway);
    engine.Advance(0.05);
  }
  // Reads one axis as the measure of the whole board. It needs a counter with a shopkeeper, since
  // the panel is dereferenced without a check; the same goes for Badge.
  static float Scale(const ShopController* shop) { return shop->ResourcePanel()->GetTransform().LocalScale().x; }
  static bool Badge(const ShopController* shop) { return shop->GoldRemind()->ActiveSelf(); }

  // Far from the counters, which the tests place within about 6 units of the origin, so a player
  // standing here touches none of them.
  static constexpr tw::Vector3 kAway{0, 0, -40};
  // Declared before the engine, so it is destroyed after it.
  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  tw::Scene& scene;
  tw::GameObject* camera;
  tw::GameObject* player;
  BagManager* bag;
};

TEST_F(ShopControllerTest, WithNoneOfItsGoodsTheEntryPopsUpTheBoardAndTheBadgeStaysHidden) {
  bag->AddBagItemNum(RT::PurpleFish, true, 4);  // a good the counter does not buy
  ShopController* shop = Counter("Shop", {6, 0, 0}, {RT::Clownfish, RT::Apple});
  engine.Frame();
  EXPECT_FALSE(Badge(shop));
  EXPECT_EQ(shop->GetGameObject().FindChild({SC::kMan, SC::kCanvas})->GetTransform().Rotation(),
            camera->GetTransform().Rotation())
      << "the board faces the camera";

  // Only the avatar counts: a tourist walking in changes nothing.
  tw::GameObject* tourist = scene.CreateObject("Tourist");
  tourist->AddComponent<tw::SphereCollider>(0.3f);
  tourist->GetTransform().SetPosition(shop->GetTransform().Position());
  // Longer than the 0.35 s pop-up, so a board wrongly opened by the tourist would be at full size
  // by now.
  engine.Advance(0.4);
  EXPECT_EQ(Scale(shop), 0.0f);

  WalkInto(shop);
  EXPECT_FALSE(bag->IsSell());
  // Only 0.05 s of the 0.35 s have passed, so the board must be visible but still growing.
  EXPECT_GT(Scale(shop), 0.0f);
  EXPECT_LT(Scale(shop), 1.0f) << "it grows over 0.35 s";
  engine.Advance(0.35);
  EXPECT_FLOAT_EQ(Scale(shop), 1.0f);
  EXPECT_EQ(bag->GetResourceNum(RT::PurpleFish), 4);
  EXPECT_EQ(bag->GoldCoinNum(), 0);
}

TEST_F(ShopControllerTest, OneListedGoodShowsTheBadgeAndTheEntrySellsItWithoutTheBoard) {
  bag->AddBagItemNum(RT::Clownfish, true, 1);
  // The good in the bag is second on the list, so the counter has to look beyond the first entry
  // to find something to sell.
  ShopController* shop = Counter("Shop", {6, 0, 0}, {RT::Apple, RT::Clownfish});
  engine.Frame();
  EXPECT_TRUE(Badge(shop));

  WalkInto(shop);
  EXPECT_EQ(Scale(shop), 0.0f) << "no board during a sale";
  engine.Advance(0.5);
  EXPECT_FALSE(bag->IsSell()) << "the sale has ended";
  // One clownfish sells for 3 coins.
  EXPECT_EQ(bag->GoldCoinNum(), 3);
  EXPECT_EQ(bag->GetResourceNum(RT::Clownfish), 0);
  EXPECT_FALSE(Badge(shop)) << "the bag saved after the sale turns it off";
}

TEST_F(ShopControllerTest, ASecondCounterEnteredDuringTheFirstCountersSaleDoesNothing) {
  // The sale has to outlast both walks. Fifteen tokens at one a frame take about a quarter of a
  // second, while the two WalkInto calls use about 0.1 s together.
  bag->AddBagItemNum(RT::Clownfish, true, 40);  // 15 tokens, one a frame
  bag->AddBagItemNum(RT::PurpleFish, true, 5);
  ShopController* first = Counter("FishShop", {6, 0, 0}, {RT::Clownfish});
  ShopController* second = Counter("PurpleShop", {-6, 0, 0}, {RT::PurpleFish});
  engine.Frame();

  WalkInto(first);
  ASSERT_TRUE(bag->IsSell());
  WalkInto(second);
  ASSERT_TRUE(bag->IsSell()) << "still flying when the second counter is entered";
  engine.Advance(1.0);
  EXPECT_FALSE(bag->IsSell());
  EXPECT_EQ(Scale(second), 0.0f) << "not even the board";
  EXPECT_EQ(bag->GetResourceNum(RT::PurpleFish), 5);
  // The whole stock of 40 is paid for, 120 coins, although only 15 tokens fly.
  EXPECT_EQ(bag->GoldCoinNum(), 40 * 3);

  // Once the first sale is over, the second counter buys again.
  WalkAway();
  // A counter acts on entry, so the player has to leave and come back; standing in the trigger
  // when the first sale ends starts nothing.
  WalkInto(second);
  engine.Advance(0.5);
  EXPECT_EQ(bag->GetResourceNum(RT::PurpleFish), 0);
  // The 120 coins of the first sale plus five purple fish at 5 each make 145.
  EXPECT_EQ(bag->GoldCoinNum(), 40 * 3 + 5 * 5);
}

TEST_F(ShopControllerTest, LeavingAfterASaleSetsTheBoardToFullSizeAndShrinksItAway) {
  bag->AddBagItemNum(RT::Apple, true, 2);
  ShopController* shop = Counter("Shop", {6, 0, 0}, {RT::Apple});
  engine.Frame();
  WalkInto(shop);
  engine.Advance(0.5);
  ASSERT_EQ(Scale(shop), 0.0f);

  player->GetTransform().SetPosition(kAway);
  // Just over one sixtieth of a second, enough for a single step to notice the exit and start the
  // shrink.
  engine.Advance(0.02);  // the step that sees the exit
  // The board was at 0 during the sale, so a value near 1 shows that leaving first sets it to full
  // size. In-back easing starts by moving away from its target, so the scale may rise slightly
  // above 1 and only a lower limit is tested.
  EXPECT_GT(Scale(shop), 0.9f) << "starts from full size";
  engine.Advance(0.2);
  EXPECT_GT(Scale(shop), 0.5f) << "in-back easing: still large after 0.2 s";
  // With the 0.02 s and 0.2 s before it, this makes 0.37 s, just past the end of the shrink.
  engine.Advance(0.15);
  EXPECT_NEAR(Scale(shop), 0.0f, 1e-4f) << "gone after 0.35 s";

  // Walking in and straight out again leaves the board shrunk, not fighting the pop-up.
  bag->ResetBagData(0);
  // With nothing to sell, this entry starts the pop-up, and the exit comes while it is still
  // growing. The half second afterwards outlasts either animation, so a pop-up left running would
  // show as a scale above 0.
  WalkInto(shop);
  WalkAway();
  engine.Advance(0.5);
  EXPECT_NEAR(Scale(shop), 0.0f, 1e-4f);
}

TEST_F(ShopControllerTest, ASellListOfThreeFillsTheFirstRowsInOrderAndHidesTheRest) {
  ShopController* shop = Counter("Shop", {6, 0, 0}, {RT::RedFish, RT::Apple, RT::PinkFishCan}, 5);
  engine.Frame();
  tw::GameObject* content = shop->ResourcePanel()->FindChild(SC::kContent);
  const struct {
    const char* sprite;
    const char* price;
  } shown[] = {{"RedFish", "18"}, {"Apple", "4"}, {"PinkFishCan", "24"}};
  // The sell list decides the row: its first entry goes to child 0, its second to child 1, and
  // each row carries the sprite name and unit price of its good.
  for (int i = 0; i < 3; ++i) {
    tw::GameObject* row = content->Child(i);
    EXPECT_TRUE(row->ActiveSelf()) << i;
    const auto* icon = row->FindChild({SC::kRowIconBg, SC::kRowIcon})->GetComponent<tw::UiImage>();
    EXPECT_EQ(icon->SpriteName(), shown[i].sprite) << i;
    EXPECT_EQ(row->FindChild(SC::kRowText)->GetComponent<tw::UiText>()->Text(), shown[i].price) << i;
  }
  EXPECT_FALSE(content->Child(3)->ActiveSelf());
  EXPECT_FALSE(content->Child(4)->ActiveSelf());
}

// The badge says what the counter would buy: a coin and the icons of those goods in the bag, in
// the counter's order, and nothing for goods it does not buy.
TEST_F(ShopControllerTest, TheBadgeShowsTheIconsOfTheHeldGoodsTheCounterBuys) {
  // The goods go into the bag in another order, apple first, so the expected PurpleFish, Apple can
  // only come from this list.
  ShopController* shop = Counter("Shop", {6, 0, 0}, {RT::Clownfish, RT::PurpleFish, RT::Apple});
  bag->AddBagItemNum(RT::Apple, true, 1);
  bag->AddBagItemNum(RT::PurpleFish, true, 2);
  bag->AddBagItemNum(RT::RedFish, true, 5);  // not bought here
  engine.Frame();
  ASSERT_TRUE(Badge(shop));
  const tw::GameObject* goods = shop->GoldRemind()->FindChild(SC::kRemindGoods);
  // Collects the sprite names of the active slots from left to right; slots of goods not held are
  // hidden and left out.
  const auto shownIcons = [&] {
    std::vector<std::string> icons;
    for (int i = 0; i < goods->ChildCount(); ++i) {
      if (goods->Child(i)->ActiveSelf()) icons.push_back(goods->Child(i)->GetComponent<tw::UiImage>()->SpriteName());
    }
    return icons;
  };
  EXPECT_EQ(shownIcons(), (std::vector<std::string>{"PurpleFish", "Apple"}));
  const float two = shop->GoldRemind()->GetComponent<tw::RectTransform>()->SizeDelta().x;
  // Passing true updates the badge within the call, so the new icon is checked without running a
  // frame. The harvest test passes false and gets no change until the bag is saved.
  bag->AddBagItemNum(RT::Clownfish, true, 1);
  EXPECT_EQ(shownIcons(), (std::vector<std::string>{"Clownfish", "PurpleFish", "Apple"}));
  EXPECT_GT(shop->GoldRemind()->GetComponent<tw::RectTransform>()->SizeDelta().x, two) << "the badge fits its icons";
}

TEST_F(ShopControllerTest, ThePriceBoardIsSizedToTheRowsItListsAndStandsAboveTheCounter) {
  for (const std::vector<RT>& sells :
       {std::vector<RT>{RT::RedFish}, std::vector<RT>{RT::RedFish, RT::Apple, RT::Egg}}) {
    ShopController* shop = Counter("Shop", {6, 0, 0}, sells, 5);
    engine.Frame();
    const auto* board = shop->ResourcePanel()->GetComponent<tw::RectTransform>();
    // Height grows by one pitch per listed good plus a fixed padding, so the three-good board is
    // two pitches taller than the single one; the hidden rows of the five add nothing.
    EXPECT_FLOAT_EQ(board->SizeDelta().y, SC::kBoardRowPitch * static_cast<float>(sells.size()) + SC::kBoardPadding)
        << sells.size() << " rows";
    // Centre minus half the height is the lower edge. It stays at kBoardLift whatever the row
    // count, so a longer list grows upwards only.
    EXPECT_FLOAT_EQ(board->AnchoredPosition().y - board->SizeDelta().y / 2, SC::kBoardLift)
        << "it stands over the canvas's centre, over the islander's head";
  }
}

TEST_F(ShopControllerTest, ABagSaveAfterAHarvestTurnsOnTheBadgeOfEveryCounterThatBuysIt) {
  ShopController* fish = Counter("FishShop", {6, 0, 0}, {RT::Clownfish, RT::PurpleFish});
  ShopController* purple = Counter("PurpleShop", {-6, 0, 0}, {RT::PurpleFish});
  ShopController* fruit = Counter("FruitShop", {0, 0, 6}, {RT::Apple});
  engine.Frame();
  bag->AddBagItemNum(RT::PurpleFish, false, 3);  // the net's fish land one by one...
  bag->DelaySaveBagData();
  EXPECT_FALSE(Badge(fish)) << "the counters hear of it when the bag is saved";
  // Time for the delayed save to run and reach the counters.
  engine.Advance(0.25);
  EXPECT_TRUE(Badge(fish));
  EXPECT_TRUE(Badge(purple));
  EXPECT_FALSE(Badge(fruit));
  // The player never came near, so the badges were lit by the save alone.
  EXPECT_EQ(player->GetTransform().Position(), kAway);
}

TEST_F(ShopControllerTest, ACounterWithoutAShopkeeperWarnsAndStillSellsAtTheCounter) {
  bag->AddBagItemNum(RT::Egg, true, 3);
  tw::GameObject* counter = scene.CreateObject("BareShop");
  counter->GetTransform().SetPosition({6, 0, 0});
  counter->AddComponent<tw::BoxCollider>(tw::Vector3{2, 2, 2})->SetIsTrigger(true);
  auto* shop = counter->AddComponent<ShopController>();
  shop->sellType = {RT::Egg};
  // Capturing starts before the first frame because that is when the counter starts and misses its
  // shopkeeper.
  tw::LogCapture log;
  engine.Frame();
  EXPECT_FALSE(log.Lines().empty());
  EXPECT_EQ(shop->GoldRemind(), nullptr);
  // Scale and Badge are not used in this test, as this counter has neither panel nor badge to
  // read.
  WalkInto(shop);
  engine.Advance(0.5);
  EXPECT_EQ(bag->GoldCoinNum(), 3 * 6);
  EXPECT_FALSE(bag->IsSell());
  WalkAway();  // no board to shrink, nothing to trip over
}

}  // namespace
}  // namespace tidewater
