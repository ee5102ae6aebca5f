#include "meta/ui_manager.h"

#include <cstdio>

#include "economy/bag_manager.h"
#include "economy/gold_num.h"
#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace tidewater {

void UiManager::OnAwake() {
  auto find = [](tw::GameObject* from, const char* path) { return from ? from->FindChild(path) : nullptr; };
  auto text = [](tw::GameObject* object) { return object ? object->GetComponent<tw::UiText>() : nullptr; };
  goldCoinText = text(find(ui, "LeftContent/Gold/Num"));
  plotNumText = text(find(plot, "Num"));
  plotIcon = find(plot, "Icon");
  priceList = find(bagListChange, "PriceList");
  priceListClose = find(bagListChange, "Close");
  if (settingDialog) settingDialogAnimation = std::make_unique<AnimatedDialog>(settingDialog);
}

void UiManager::SetActive(tw::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void UiManager::RefreshGoldCoinNum(int goldCoinNum) {
  if (goldCoinText) goldCoinText->SetText(GoldNum(goldCoinNum).GoldCountText());
}

void UiManager::RefreshPlotNum(int plotNum) {
  if (plot) {
    tw::Transform& t = plot->GetTransform();
    if (plotNum == 0) {
      plot->SetActive(false);
      t.SetLocalScale(tw::Vector3::Zero());
    } else if (plotNum == 1) {
      // The first plot pops in, every time the count comes to one.
      plot->SetActive(true);
      t.SetLocalScale(tw::Vector3::Zero());
      tw::Tweens::Scale(plot, 1.0f, 0.3f).SetEase(tw::Ease::OutBack);
    } else {
      plot->SetActive(true);
      t.SetLocalScale(tw::Vector3::One());
    }
  }
  if (plotNumText) plotNumText->SetText(std::to_string(plotNum));
}

void UiManager::RefreshUnlockProgress(int now, int max) {
  const float share = max != 0 ? static_cast<float>(now) / static_cast<float>(max) : 0.0f;
  if (unlockProgressImage) unlockProgressImage->SetFillAmount(share);
  if (unlockProgressText) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f%%", static_cast<double>(share) * 100.0);
    unlockProgressText->SetText(tw::Localization::Instance().Get("UnlockProgress", {{"progress", percent}}));
  }
}

void UiManager::ShowUi(bool show) { SetActive(ui, show); }
void UiManager::ShowTemporaryUi(bool show) {
  for (tw::GameObject* g : temporaryUi) SetActive(g, show);
}
void UiManager::ShowFactoryUi(bool show) {
  for (tw::GameObject* g : factoryUi) SetActive(g, show);
}
void UiManager::ShowIndoorUi(bool show) { SetActive(indoorUi, show); }
void UiManager::ShowHouseImage(bool show) { SetActive(houseImage, show); }
void UiManager::ShowShakeFruitTreeUi(bool show) { SetActive(shakeFruitTreePanel, show); }
void UiManager::ShowPriceListBtn(bool show) { SetActive(bagListChange, show); }
void UiManager::ShowBagUi(bool show) {
  SetActive(bagListChange, show);
  SetActive(bagContent, show);
}

void UiManager::ClickPriceList() {
  isShowBagList = !isShowBagList;
  SetActive(priceList, !isShowBagList);
  SetActive(priceListClose, isShowBagList);
  const float width = isShowBagList ? 200.0f : 256.0f;
  if (auto* rect = bagListChange ? bagListChange->GetComponent<tw::RectTransform>() : nullptr) {
    tw::Tweens::SizeDelta(rect, {width, 72}, 0.15f).SetEase(tw::Ease::Linear);
  }
}

void UiManager::ShowSettingDialog() {
  if (settingDialogAnimation) settingDialogAnimation->Show();
}
void UiManager::HideSettingDialog() {
  if (settingDialogAnimation) settingDialogAnimation->Hide();
}

void UiManager::ShowBlackPanel(std::function<void()> callback) {
  if (!blackPanel) {
    if (callback) callback();
    return;
  }
  tw::Tweens::Fade(blackPanel, 1.0f, 1.0f).SetEase(tw::Ease::Linear).OnComplete([callback] {
    if (callback) callback();
  });
}

void UiManager::ShowBlackPanel2(std::function<void()> callback) {
  if (!blackPanel) {
    if (callback) callback();
    return;
  }
  blackPanel->SetColor(tw::Color(0, 0, 0, 1));
  tw::Tweens::Fade(blackPanel, 0.0f, 0.8f).SetEase(tw::Ease::InQuad).OnComplete([callback] {
    if (callback) callback();
  });
}

void UiManager::ShowGuide() {
  if (!guide) return;
  guide->SetActive(true);
  tw::Tweens::Scale(guide, 1.0f, 5.0f).OnComplete([this] { guide->SetActive(false); });
}

}  // namespace tidewater
