/*
 * Turns the player's visits to a counter into sales and keeps the badge and price board in step
 * with the bag. Start looks up the scene parts and registers the counter as a shop observer, then
 * fills the badge and the board, which both need those pointers. From then on BagChangeNotify
 * refreshes the badge, and its answer decides whether OnTriggerEnter sells or pops up the board. A
 * sale itself is the bag manager's work, and its selling flag is shared by the counters.
 */
#include "commerce/shop_controller.h"

#include <algorithm>
#include <string>

#include "economy/bag_manager.h"
#include "foundation/observer_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater {

void ShopController::Start() {
  tw::GameObject& self = GetGameObject();
  shopMan = self.FindChild(kMan);
  if (!shopMan) {
    // The sale still needs somewhere to fly to; the counter itself is the nearest such place.
    tw::Log::Warning("Shop counter '", self.Name(), "' has no \"Man\"; its goods fly to the counter");
    shopMan = &self;
  }
  tw::GameObject* canvas = self.FindChild({kMan, kCanvas});
  if (canvas) {
    // Once only: the counters stand still and the island's view keeps its angle.
    if (const tw::Camera* camera = tw::Camera::Main()) {
      canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
    }
    // Without a canvas both pointers stay null. The badge and board code tests for that, so such a
    // counter still sells.
    goldRemind = canvas->FindChild(kGoldRemind);
    resourcePanel = canvas->FindChild(kPanel);
  } else {
    tw::Log::Warning("Shop counter '", self.Name(), "' has no \"Man/Canvas\"; no badge and no price board");
  }
  if (ObserverManager* observers = ObserverManager::Instance()) observers->AddShopObserver(this);
  BagChangeNotify();
  InitSellList();
}

void ShopController::OnDestroy() {
  // The list would otherwise call a counter that is gone at the next bag save.
  if (ObserverManager* observers = ObserverManager::Instance()) observers->RemoveShopObserver(this);
}

// The held goods are worked out even when there is no badge to show, because OnTriggerEnter uses
// the result to choose between a sale and the price board. Without a bag manager nothing counts as
// held.
bool ShopController::BagChangeNotify() {
  std::vector<ResourceType> held;
  if (const BagManager* bag = BagManager::Instance()) {
    for (ResourceType type : sellType) {
      if (bag->GetResourceNum(type) > 0) held.push_back(type);
    }
  }
  if (goldRemind) {
    goldRemind->SetActive(!held.empty());
    ShowHeldGoods(held);
  }
  return !held.empty();
}

void ShopController::ShowHeldGoods(const std::vector<ResourceType>& held) {
  tw::GameObject* goods = goldRemind->FindChild(kRemindGoods);
  // With nothing held the old icons may stay, since BagChangeNotify has just hidden the whole
  // badge.
  if (!goods || held.empty()) return;
  const int shown = std::min(static_cast<int>(held.size()), goods->ChildCount());
  // The badge is laid out around its centre. Two goods give a width of 90 + 2 * 70 + 20 = 250, so
  // left is -125, the coin sits at -75 and the icons at 10 and 80.
  const float width = kBadgeCoinWidth + kBadgeIconPitch * static_cast<float>(shown) + 20;
  if (auto* rect = goldRemind->GetComponent<tw::RectTransform>()) rect->SetSizeDelta({width, kBadgeHeight});
  const float left = -width / 2;
  if (tw::GameObject* coin = goldRemind->FindChild(kBadgeCoin)) {
    if (auto* rect = coin->GetComponent<tw::RectTransform>()) rect->SetAnchoredPosition({left + 50, 0});
  }
  for (int i = 0; i < goods->ChildCount(); ++i) {
    tw::GameObject* slot = goods->Child(i);
    slot->SetActive(i < shown);
    if (i >= shown) continue;
    if (auto* image = slot->GetComponent<tw::UiImage>()) {
      image->SetSprite(BagManager::GetResourceIcon(held[static_cast<std::size_t>(i)]));
    }
    if (auto* rect = slot->GetComponent<tw::RectTransform>()) {
      rect->SetAnchoredPosition({left + kBadgeCoinWidth + 10 + kBadgeIconPitch * (static_cast<float>(i) + 0.5f), 0});
    }
  }
}

void ShopController::InitSellList() {
  tw::GameObject* content = resourcePanel ? resourcePanel->FindChild(kContent) : nullptr;
  if (!content) return;
  const BagManager* bag = BagManager::Instance();
  // Goods beyond the last row get no price line, but they are still sold: OnTriggerEnter passes
  // the whole sell list to the bag.
  if (static_cast<int>(sellType.size()) > content->ChildCount()) {
    tw::Log::Warning("Shop counter '", GetGameObject().Name(), "' lists ", sellType.size(), " goods on a board of ",
                     content->ChildCount(), " rows");
  }
  if (auto* board = resourcePanel->GetComponent<tw::RectTransform>()) {
    const int listed = std::min(static_cast<int>(sellType.size()), content->ChildCount());
    // Three goods make a board 3 * 100 + 30 = 330 high, placed at 330 / 2 + 60 = 225. With a
    // centred pivot its foot is then 60 above the anchor whatever the number of rows.
    const float height = kBoardRowPitch * static_cast<float>(listed) + kBoardPadding;
    board->SetSizeDelta({kBoardWidth, height});
    // Standing on the shopkeeper's canvas (a little above its centre) rather than hanging from
    // it, the board stays clear of the islander's head at the counter.
    board->SetAnchoredPosition({0, height / 2 + kBoardLift});
  }
  for (int i = 0; i < content->ChildCount(); ++i) {
    tw::GameObject* row = content->Child(i);
    const bool listed = static_cast<std::size_t>(i) < sellType.size();
    row->SetActive(listed);
    if (!listed) continue;
    const ResourceType type = sellType[static_cast<std::size_t>(i)];
    if (tw::GameObject* icon = row->FindChild({kRowIconBg, kRowIcon})) {
      if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(BagManager::GetResourceIcon(type));
    }
    if (tw::GameObject* text = row->FindChild(kRowText)) {
      if (auto* label = text->GetComponent<tw::UiText>()) {
        label->SetText(std::to_string(bag ? bag->GetResourceUnitPrice(type) : 0));
      }
    }
  }
}

void ShopController::ScaleBoard(float from, float to, bool popUp) {
  if (!resourcePanel) return;
  // A quick walk in and out must not leave the pop-up fighting the shrink.
  tw::Tweens::Kill(resourcePanel);
  // The start scale is set outright, so the tween covers its full range whatever size the killed
  // one had left.
  resourcePanel->GetTransform().SetLocalScale(tw::Vector3::One() * from);
  tw::Tweens::Scale(resourcePanel, to, kBoardTime).SetEase(popUp ? tw::Ease::OutBack : tw::Ease::InBack);
}

void ShopController::OnTriggerEnter(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  BagManager* bag = BagManager::Instance();
  // One sale at a time across all counters; while it flies, no counter reacts at all.
  if (bag && bag->IsSell()) return;
  // The badge is refreshed on entry as well, so the choice rests on what the bag holds now. The
  // selling flag goes up before the goods are handed over, which makes the test above turn away
  // further entries during the sale. With no bag manager the player gets the board.
  if (bag && BagChangeNotify()) {
    bag->SetIsSell(true);
    bag->SellGoods(shopMan, sellType);
    return;
  }
  ScaleBoard(0, 1, true);
}

void ShopController::OnTriggerExit(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  ScaleBoard(1, 0, false);
}

}  // namespace tidewater
