/*
 * Builds the bag list of the HUD, connects it to UiManager and BagManager, and checks how its rows
 * appear, stack and change between the count view and the price view. Goods go in through
 * BagManager, which shows the matching rows and the toggle; the toggle's buttons go through
 * UiManager, which switches what the rows display. Positions and sizes are read only after the
 * engine has run, since the layout and the switch need frames to take effect.
 */
#include "meta/bag_list.h"

#include <gtest/gtest.h>

#include "economy/bag_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater::app {
namespace {

using B = BagManager;
using RT = ResourceType;

// The list as the composition root wires it, on a headless HUD canvas.
class BagListHudTest : public ::testing::Test {
 protected:
  BagListHudTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    // Bound before the managers exist, so they wake against this empty store and every row starts
    // without goods.
    previous = tw::PrefsStore::Bind(&store);
    tw::GameObject* canvas = scene.CreateObject("Canvas");
    // The stacking test measures in these units: 540 is half the width and 1920 the full height.
    canvas->AddComponent<tw::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    canvas->AddComponent<tw::Canvas>();
    tw::GameObject* left = scene.CreateObject(UiManager::kLeftContent, canvas);
    left->AddComponent<tw::RectTransform>()->SetStretch();
    built = BuildBagList(scene, left);

    tw::GameObject* managers = scene.CreateObject("Managers");
    managers->SetActive(false);  // wired before they wake, as while a scene loads
    ui = managers->AddComponent<UiManager>();
    ui->bagContent = built.bagContent;
    ui->bagListChange = built.bagListChange;
    bag = managers->AddComponent<BagManager>();
    bag->bagContent = built.bagContent;
    managers->SetActive(true);
    engine.Frame();
  }
  ~BagListHudTest() override { tw::PrefsStore::Bind(previous); }

  // Rows are children in bag position order, so a type is first turned into its position. The row
  // stays at that index whether it is shown or hidden.
  tw::RectTransform* RowRect(RT type) const {
    return built.bagContent->Child(BagManager::GetResourcesForBagPosition(type))->GetComponent<tw::RectTransform>();
  }

  tw::PrefsStore store;
  tw::PrefsStore* previous = nullptr;
  // Must be declared before scene, because the constructor's initialiser takes the scene from this
  // engine.
  tw::Engine engine;
  tw::Scene& scene;
  BagList built;
  UiManager* ui;
  BagManager* bag;
};

TEST_F(BagListHudTest, EveryBagPositionHasARowWithTheNamedPartsAndAllStartHidden) {
  ASSERT_EQ(built.bagContent->ChildCount(), 13);
  for (int i = 0; i < 13; ++i) {
    const tw::GameObject* row = built.bagContent->Child(i);
    EXPECT_FALSE(row->ActiveSelf()) << i;
    const struct {
      const char* what;
      const tw::GameObject* part;
    } texts[] = {{"count", row->FindChild(B::kRowNum)},
                 {"unit price", row->FindChild({B::kRowMoney, B::kRowUnitPrice})},
                 {"total price", row->FindChild({B::kRowMoney, B::kRowTotalPrice})}};
    // A part that was not found is null, so it is tested before its component is asked for; the
    // label then tells which part of which row failed.
    for (const auto& text : texts) {
      EXPECT_TRUE(text.part && text.part->GetComponent<tw::UiText>()) << i << " " << text.what;
    }
    const tw::GameObject* icon = row->FindChild(B::kRowIcon);
    EXPECT_TRUE(icon && icon->GetComponent<tw::UiImage>()) << i;
    EXPECT_FALSE(row->FindChild(B::kRowMoney)->ActiveSelf()) << "count view first";
    EXPECT_EQ(row->GetComponent<tw::RectTransform>()->SizeDelta(), (tw::Vector2{200, 84}));
  }
  EXPECT_FALSE(built.bagListChange->ActiveSelf());
  // ActiveSelf is the object's own flag, so the open button reads as active although its parent,
  // the toggle, is still hidden.
  EXPECT_TRUE(built.bagListChange->FindChild(UiManager::kPriceList)->ActiveSelf());
  EXPECT_FALSE(built.bagListChange->FindChild(UiManager::kPriceListClose)->ActiveSelf());
}

TEST_F(BagListHudTest, ShownRowsStackFromTheTopWithoutGaps) {
  bag->AddBagItemNum(RT::Egg, false, 1);      // position 4
  bag->AddBagItemNum(RT::RedFish, false, 2);  // position 7
  engine.Frame();
  EXPECT_TRUE(built.bagListChange->ActiveSelf()) << "the toggle comes with the first goods";
  // The distance from one shown row to the next. The red fish sits one such step below the egg
  // although positions 5 and 6 lie between them, because hidden rows take no room.
  const float top = BagListLayout::kRowHeight + BagListLayout::kRowGap;
  EXPECT_EQ(RowRect(RT::Egg)->AnchoredPosition(), (tw::Vector2{0, 0}));
  EXPECT_EQ(RowRect(RT::RedFish)->AnchoredPosition(), (tw::Vector2{0, -top}));
  // The column sits under the gold counter, at the left of the screen.
  const tw::Vector2 egg = RowRect(RT::Egg)->ScreenCenter();
  EXPECT_LT(egg.x, 540);
  // Screen y grows upwards. The first row's centre must lie above that row's lower edge, and the
  // final 1 is slack for rounding.
  EXPECT_GT(egg.y, 1920 - BagListLayout::kRowsTop - BagListLayout::kRowHeight - 1);

  // The clownfish arrives last but its position comes before the egg's, so it takes the top place
  // and pushes the egg down one step. Order follows the bag position, not the time of arrival.
  bag->AddBagItemNum(RT::Clownfish, false, 3);
  engine.Frame();
  EXPECT_EQ(RowRect(RT::Clownfish)->AnchoredPosition(), (tw::Vector2{0, 0}));
  EXPECT_EQ(RowRect(RT::Egg)->AnchoredPosition(), (tw::Vector2{0, -top}));
}

TEST_F(BagListHudTest, ThePriceListButtonsSwitchTheRowsAndBack) {
  bag->AddBagItemNum(RT::Apple, false, 5);
  tw::GameObject* apple = built.bagContent->Child(3);
  built.bagListChange->FindChild(UiManager::kPriceList)->GetComponent<tw::Button>()->Click();
  // Gives the switch time to finish; the row is 92 units wider in the price view, 292 against 200.
  engine.Advance(0.2);
  EXPECT_TRUE(ui->IsShowBagList());
  EXPECT_FALSE(built.bagListChange->FindChild(UiManager::kPriceList)->ActiveSelf());
  EXPECT_TRUE(built.bagListChange->FindChild(UiManager::kPriceListClose)->ActiveSelf());
  EXPECT_TRUE(apple->FindChild(B::kRowMoney)->ActiveSelf());
  EXPECT_FALSE(apple->FindChild(B::kRowNum)->ActiveSelf());
  EXPECT_EQ(RowRect(RT::Apple)->SizeDelta(), (tw::Vector2{292, 84}));

  built.bagListChange->FindChild(UiManager::kPriceListClose)->GetComponent<tw::Button>()->Click();
  engine.Advance(0.2);
  EXPECT_FALSE(ui->IsShowBagList());
  EXPECT_TRUE(apple->FindChild(B::kRowNum)->ActiveSelf());
  EXPECT_EQ(RowRect(RT::Apple)->SizeDelta(), (tw::Vector2{200, 84}));
}

}  // namespace
}  // namespace tidewater::app
