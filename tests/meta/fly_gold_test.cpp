/*
 * Checks how a burst of flying coins pays gold into the bag and how the gold label follows the
 * balance. The fixture builds the few interface elements and managers the burst needs, then the
 * tests start a burst or change the gold and advance the engine to chosen moments between
 * landings. The bag's balance, the stored value, the label's text and the object pool's count are
 * compared at those moments.
 */
#include <gtest/gtest.h>

#include "economy/bag_manager.h"
#include "foundation/object_pool.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/game_manager.h"

namespace tidewater {
namespace {

class FlyGoldTest : public ::testing::Test {
 protected:
  FlyGoldTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    previous = tw::PrefsStore::Bind(&store);
    tw::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<tw::CanvasScaler>();
    canvas->AddComponent<tw::Canvas>();
    hud = Element("Ui", canvas, {});
    tw::GameObject* gold = Element(UiManager::kGold, Element(UiManager::kLeftContent, hud, {}), {-400, 850});
    goldText = Element(UiManager::kNum, gold, {})->AddComponent<tw::UiText>();
    layer = Element("UiContent", canvas, {});
    Element(UiManager::kTarget, layer, {0, -300});

    tw::GameObject* managers = scene.CreateObject("Managers");
    // Kept inactive while its fields are filled in, so the components do not start before their
    // references are set.
    managers->SetActive(false);
    game = managers->AddComponent<GameManager>();
    auto prefab = tw::GameObject::CreateDetached("UiResource");
    prefab->AddComponent<tw::RectTransform>()->SetSizeDelta({100, 100});
    tw::GameObject* icon = prefab->CreateChild(GameManager::kTokenIcon);
    icon->AddComponent<tw::RectTransform>();
    icon->AddComponent<tw::UiImage>();
    // Ownership of the detached prefab moves to the game manager, and `prefab` is empty
    // afterwards.
    game->uiResourcePrefab = game->AdoptTemplate(std::move(prefab));
    ui = managers->AddComponent<UiManager>();
    ui->ui = hud;
    ui->uiContent = layer;
    bag = managers->AddComponent<BagManager>();
    bag->goldTarget = gold;
    managers->SetActive(true);
    engine.Frame();
  }
  ~FlyGoldTest() override { tw::PrefsStore::Bind(previous); }

  // Makes a 100 by 100 element. The parent must exist already, which is why the nested calls above
  // build from the inside out.
  tw::GameObject* Element(const char* name, tw::GameObject* parent, tw::Vector2 at) {
    tw::GameObject* g = scene.CreateObject(name, parent);
    auto* rect = g->AddComponent<tw::RectTransform>();
    rect->SetSizeDelta({100, 100});
    rect->SetAnchoredPosition(at);
    return g;
  }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  tw::Engine engine;
  // Must stay declared after `engine`, since members are initialised in this order and the scene
  // comes from the engine.
  tw::Scene& scene;
  tw::GameObject *hud, *layer;
  tw::UiText* goldText;
  GameManager* game;
  UiManager* ui;
  BagManager* bag;
};

// Each of the first nine coins carries num / 10 rounded down and the last takes what is left. For
// 25 that is 9 x 2 = 18, then 7.
TEST(FlyGoldShares, TenCoinsCarryTheAmountWithTheRestOnTheLast) {
  const struct { int num, each, last; } cases[] = {{7, 0, 7}, {25, 2, 7}, {0, 0, 0}, {10, 1, 1}, {1000, 100, 100}};
  for (const auto& c : cases) {
    int total = 0;
    for (int i = 0; i < 10; ++i) {
      const int share = UiManager::FlyGoldShare(c.num, i);
      EXPECT_EQ(share, i == 9 ? c.last : c.each) << c.num << " coin " << i;
      total += share;
    }
    EXPECT_EQ(total, c.num);
  }
}

TEST_F(FlyGoldTest, EachCoinPaysAndSavesItsShareAsItLands) {
  ui->PlayFlyGold(25);
  engine.Advance(0.8);
  EXPECT_EQ(bag->GoldCoinNum(), 0) << "the first coin lands at 0.85 s";
  // Now at 0.9 s, between the first landing at 0.85 s and the second at 0.91 s, so exactly one
  // share of 2 is in.
  engine.Advance(0.1);
  EXPECT_EQ(bag->GoldCoinNum(), 2);
  EXPECT_EQ(store.GetInt("GoldCoinNum", -1), 2) << "saved coin by coin";
  // At 1.45 s all ten have landed: 0.85 + 9 x 0.06 = 1.39 s.
  engine.Advance(0.55);
  EXPECT_EQ(bag->GoldCoinNum(), 25) << "the last share lands 1.39 s after the call";
  EXPECT_EQ(goldText->Text(), "25");
  EXPECT_EQ(ObjectPool::Instance().Count("UiResource"), 10u);
}

TEST_F(FlyGoldTest, ABurstOfNothingStillFliesTenCoins) {
  ui->PlayFlyGold(0);
  engine.Advance(0.3);
  EXPECT_EQ(ObjectPool::Instance().Count("UiResource"), 5u) << "one coin every 0.06 s";
  engine.Advance(0.3);
  EXPECT_EQ(ObjectPool::Instance().Count("UiResource"), 10u);
  engine.Advance(1.5);
  EXPECT_EQ(bag->GoldCoinNum(), 0);
}

TEST_F(FlyGoldTest, TheRollingCountStepsToTheLiveBalance) {
  bag->AddGoldCoinNum(1000, true);
  std::vector<std::string> shown;
  // The roll takes five steps of -23 / 5, cut to -4, and the first shows at once. The fifth shows
  // the balance itself, 977, and not 980, so the rounding leaves no error.
  bag->AddGoldCoinNumForChange(-23);
  for (int i = 0; i < 5; ++i) {
    shown.push_back(goldText->Text());
    engine.Advance(0.05);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"996", "992", "988", "984", "977"}));
}

TEST_F(FlyGoldTest, APlainRefreshDuringTheRollEndsIt) {
  bag->AddGoldCoinNum(1000, true);
  // The balance is 600 at once, while the label has only made its first step of -80.
  bag->AddGoldCoinNumForChange(-400);
  EXPECT_EQ(goldText->Text(), "920");
  // Gold changes again while the label is still rolling: the label must end on the truth.
  bag->AddGoldCoinNum(-500, true);
  // Longer than the rest of the roll, so a leftover step would have overwritten the label by now.
  engine.Advance(0.4);
  EXPECT_EQ(goldText->Text(), "100");
  EXPECT_EQ(bag->GoldCoinNum(), 100);
}

}  // namespace
}  // namespace tidewater
