/*
 * Builds the bag's on-screen list: a toggle with two faces and a fixed set of hidden rows,
 * returned together as a BagList. The rows are copies of one detached template that holds both a
 * count view and a price view. Parts are named by constants of BagManager and UiManager, so a
 * lookup by those constants depends on the names given here. Once built, a column component places
 * the shown rows, and a press on either face goes to UiManager.
 */
#include "meta/bag_list.h"

#include <memory>
#include <string>

#include "economy/bag_manager.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater {
namespace {

using tw::Vector2;
using L = BagListLayout;

// Sets both how many rows are made and how tall their container is, so the two stay in step.
constexpr int kBagPositions = 13;

// Stacks the shown rows from the top with no gaps where hidden rows are, as the bag fills and
// empties in any order.
class BagListColumn final : public tw::Component {
 protected:
  // Only shown rows add to the running top: with rows 0 and 2 shown, row 2 sits one row height and
  // one gap down, in the place row 1 would take.
  void LateUpdate() override {
    float top = 0;
    tw::GameObject& list = GetGameObject();
    for (int i = 0; i < list.ChildCount(); ++i) {
      tw::GameObject* row = list.Child(i);
      if (!row->ActiveSelf()) continue;
      auto* rect = row->GetComponent<tw::RectTransform>();
      if (!rect) continue;
      const Vector2 at{0, -top};
      // Written only on a change, so a list at rest sets no positions.
      if (rect->AnchoredPosition() != at) rect->SetAnchoredPosition(at);
      top += L::kRowHeight + L::kRowGap;
    }
  }
};

// One point serves as both anchors, so the size is the rect's full size and not a margin to its
// parent.
tw::RectTransform* Rect(tw::GameObject* object, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  auto* rect = object->AddComponent<tw::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return rect;
}

// Touches pass through unless asked for, which keeps an icon from taking the press meant for the
// button under it.
tw::UiImage* Image(tw::GameObject* object, const char* sprite, bool catchesTouches = false) {
  auto* image = object->AddComponent<tw::UiImage>();
  image->SetSprite(sprite);
  image->SetRaycastTarget(catchesTouches);
  return image;
}

tw::UiText* Label(tw::GameObject* object, float fontSize, tw::TextAlign align) {
  tw::UiText* label = AddText(object, fontSize, kInk, align, /*wrap=*/false);
  label->SetRaycastTarget(false);
  return label;
}

// One row, left-anchored so that the price view grows it to the right. The icon stays where it
// is in both views; "Num" or "MoneyContent" fills the space after it.
std::unique_ptr<tw::GameObject> RowTemplate() {
  const Vector2 left{0, 0.5f};
  auto row = tw::GameObject::CreateDetached("BagItem");
  // Anchor and pivot are both the top left corner, as BagListColumn expects when it sets a row's
  // top edge to -top.
  Rect(row.get(), {0, 1}, {0, 1}, {}, {L::kRowWidth, L::kRowHeight});
  Image(row.get(), "Panel")->SetSliced(true);

  tw::GameObject* icon = row->CreateChild(BagManager::kRowIcon);
  // Centred on 44 and 64 wide, the icon spans 12 to 76, clear of the prices at 84 and the count at
  // 88.
  Rect(icon, left, {0.5f, 0.5f}, {44, 0}, {64, 64});
  Image(icon, "Clownfish")->SetPreserveAspect(true);

  tw::GameObject* num = row->CreateChild(BagManager::kRowNum);
  Rect(num, left, {0, 0.5f}, {88, 0}, {104, 70});
  Label(num, 44, tw::TextAlign::Center);

  tw::GameObject* money = row->CreateChild(BagManager::kRowMoney);
  // Starting 84 in and being 84 narrower than the price row, it ends exactly at that row's right
  // edge.
  Rect(money, left, {0, 0.5f}, {84, 0}, {L::kPriceRowWidth - 84, L::kRowHeight});
  tw::GameObject* unit = money->CreateChild(BagManager::kRowUnitPrice);
  Rect(unit, left, {0, 0.5f}, {0, 0}, {56, 60});
  Label(unit, 30, tw::TextAlign::Center);
  tw::GameObject* coin = money->CreateChild("Coin");
  // Spans 55 to 89, just short of the total at 92.
  Rect(coin, left, {0.5f, 0.5f}, {72, 0}, {34, 34});
  Image(coin, "GoldCoin");
  tw::GameObject* total = money->CreateChild(BagManager::kRowTotalPrice);
  Rect(total, left, {0, 0.5f}, {92, 0}, {110, 70});  // room for "999.99K"
  Label(total, 34, tw::TextAlign::Left);
  money->SetActive(false);  // the list opens in the count view
  return row;
}

tw::GameObject* ToggleButton(tw::Scene& scene, tw::GameObject* bar, const char* name, const char* face,
                             const char* icon) {
  tw::GameObject* button = scene.CreateObject(name, bar);
  button->AddComponent<tw::RectTransform>()->SetStretch();
  Image(button, face, /*catchesTouches=*/true)->SetSliced(true);
  button->AddComponent<tw::Button>()->OnClick().Add([] {
    // Looked up at the press, so the handler keeps no pointer to the manager.
    if (UiManager* ui = UiManager::Instance()) ui->ClickPriceList();
  });
  Image(Element(scene, button, "Icon", {0.5f, 0.5f}, {0, 2}, {56, 56}), icon)->SetPreserveAspect(true);
  return button;
}

}  // namespace

BagList BuildBagList(tw::Scene& scene, tw::GameObject* parent) {
  BagList list;
  const Vector2 topLeft{0, 1};

  list.bagListChange = scene.CreateObject("BagListChange", parent);
  Rect(list.bagListChange, topLeft, {0, 1}, {L::kLeft, -L::kToggleTop}, {L::kToggleWidth, L::kToggleHeight});
  ToggleButton(scene, list.bagListChange, UiManager::kPriceList, "ButtonGreen", "GoldCoin");
  // Both faces fill the same bar, so one starts hidden; the face left showing matches the count
  // view the rows open in.
  ToggleButton(scene, list.bagListChange, UiManager::kPriceListClose, "ButtonOrange", "Close")->SetActive(false);
  list.bagListChange->SetActive(false);

  list.bagContent = scene.CreateObject("BagContent", parent);
  const float height = kBagPositions * (L::kRowHeight + L::kRowGap);
  // As wide as the price row, the wider of the two views.
  Rect(list.bagContent, topLeft, {0, 1}, {L::kLeft, -L::kRowsTop}, {L::kPriceRowWidth, height});
  list.bagContent->AddComponent<BagListColumn>();
  // Owned here and freed on return; the list keeps only the copies.
  const std::unique_ptr<tw::GameObject> row = RowTemplate();
  for (int i = 0; i < kBagPositions; ++i) {
    tw::GameObject* item = scene.Instantiate(*row, list.bagContent);
    item->SetName("BagItem_" + std::to_string(i));
    item->SetActive(false);  // until the bag shows a count
  }
  return list;
}

}  // namespace tidewater
