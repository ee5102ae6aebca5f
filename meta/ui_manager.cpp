#include "meta/ui_manager.h"

#include <cstdio>

#include "economy/bag_manager.h"
#include "economy/gold_num.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/game_manager.h"
#include "foundation/object_pool.h"
#include "platform/camera/camera.h"
#include "platform/input/screen.h"
#include "platform/random/random.h"
#include "services/audio_manager.h"
#include "services/setting_manager.h"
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

void UiManager::ShowGold(int value) {
  if (goldCoinText) goldCoinText->SetText(GoldNum(value).GoldCountText());
}

void UiManager::RefreshGoldCoinNum(int goldCoinNum) {
  // A plain refresh knows the true balance; a roll still under way would overwrite it with a
  // stale step, so it ends here.
  StopRoutine("CoinNumChange");
  ShowGold(goldCoinNum);
}

void UiManager::RefreshGoldCoinNumForChange(int oldValue, int addValue) {
  StopRoutine("CoinNumChange");
  if (GetGameObject().ActiveInHierarchy()) StartRoutine(CoinNumChange(oldValue, addValue), "CoinNumChange");
}

tw::Routine UiManager::CoinNumChange(int oldValue, int addValue) {
  constexpr int kSteps = 5;
  const int divisor = addValue / kSteps;
  const int remainder = addValue % kSteps;
  long long shown = oldValue;
  for (int i = 0; i < kSteps; ++i) {
    shown += divisor + (i == kSteps - 1 ? remainder : 0);
    const BagManager* bag = BagManager::Instance();
    ShowGold(i == kSteps - 1 && bag ? bag->GoldCoinNum() : static_cast<int>(shown));
    co_await tw::Wait(0.05f);
  }
}

int UiManager::FlyGoldShare(int num, int index) { return num / 10 + (index == 9 ? num % 10 : 0); }

void UiManager::PlayFlyGold(int num) {
  if (GetGameObject().ActiveInHierarchy()) StartRoutine(CreateFlyCoin(num), "CreateFlyCoin");
}

tw::Routine UiManager::CreateFlyCoin(int num) {
  const GameManager* game = GameManager::Instance();
  tw::GameObject* start = uiContent ? uiContent->FindChild("Target") : nullptr;
  if (!game || !game->UiResourcePrefab() || !start) {
    // Without the icon the gold still arrives, at the pace the coins would bring it.
    for (int i = 0; i < 10; ++i) {
      if (BagManager* bag = BagManager::Instance()) bag->AddGoldCoinNum(FlyGoldShare(num, i), true);
      co_await tw::Wait(0.06f);
    }
    co_return;
  }
  const tw::GameObject& prefab = *game->UiResourcePrefab();
  for (int i = 0; i < 10; ++i) {
    tw::GameObject* coin = ObjectPool::Instance().Spawn(prefab, prefab.Name(), uiContent);
    if (coin) {
      if (tw::GameObject* icon = coin->FindChild("Icon")) {
        if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite("GoldCoin");
      }
      const tw::Vector3 from = start->GetTransform().Position();
      coin->GetTransform().SetLocalScale(tw::Vector3::Zero());
      coin->GetTransform().SetPosition(from);
      const float rx = tw::Random::Range(-200.0f, 200.0f);
      const float ry = tw::Random::Range(-200.0f, 200.0f);
      const tw::Vector3 spray{from.x + rx, from.y + ry, 0};
      const BagManager* bag = BagManager::Instance();
      const tw::Vector3 to = bag && bag->GoldTarget() ? bag->GoldTarget()->GetTransform().Position() : from;
      const int share = FlyGoldShare(num, i);
      tw::Sequence flight = tw::Tweens::Sequence();
      flight.Insert(0, tw::Tweens::Move(coin, spray, 0.15f).SetEase(tw::Ease::Linear));
      flight.Insert(0, tw::Tweens::Scale(coin, 0.5f, 0.15f).SetEase(tw::Ease::Linear));
      flight.Insert(0.5f, tw::Tweens::Move(coin, to, 0.35f).SetEase(tw::Ease::Linear));
      flight.Insert(0.5f, tw::Tweens::Scale(coin, Config::UiResourceScale, 0.35f).SetEase(tw::Ease::Linear));
      tw::Ref<tw::GameObject> coinRef(coin);
      flight.OnComplete([share, coinRef] {
        if (BagManager* bag = BagManager::Instance()) bag->AddGoldCoinNum(share, true);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetCoinAudio(0.15f);
        if (tw::GameObject* c = coinRef.Get()) ObjectPool::Instance().Unspawn(c);
      });
    }
    co_await tw::Wait(0.06f);
  }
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
  if (BagManager* bag = BagManager::Instance()) bag->ChangeBagListStates(isShowBagList);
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

// Everything one drop-and-fly keeps until it ends.
struct UiManager::Flight {
  ResourceType type = ResourceType::Clownfish;
  tw::Vector3 target;
  std::function<void()> callback, callback2;
  int num = 1, unitPrice = 1, totalValue = 0;
  bool isFinish = false;
  tw::Ref<tw::GameObject> worldIcon;
};

namespace {
void SetIconSprite(tw::GameObject* icon, ResourceType type) {
  tw::GameObject* image = icon ? icon->FindChild("Icon") : nullptr;
  if (auto* ui = image ? image->GetComponent<tw::UiImage>() : nullptr) ui->SetSprite(ResourceTypeName(type));
}
}  // namespace

void UiManager::CreateDropResources(tw::Vector3 dropPos, tw::Vector3 targetPos, ResourceType resourceType,
                                    std::function<void()> callback, std::function<void()> callback2, int num,
                                    int unitPrice, bool isFinish, int totalValue) {
  auto flight = std::make_shared<Flight>();
  flight->type = resourceType;
  flight->target = targetPos;
  flight->callback = std::move(callback);
  flight->callback2 = std::move(callback2);
  flight->num = num;
  flight->unitPrice = unitPrice;
  flight->totalValue = totalValue;
  flight->isFinish = isFinish;

  const GameManager* game = GameManager::Instance();
  tw::GameObject* worldIcon = nullptr;
  if (game && game->ResourcePrefab()) {
    worldIcon = ObjectPool::Instance().Spawn(*game->ResourcePrefab(), game->ResourcePrefab()->Name(), game->Content());
  }
  flight->worldIcon = worldIcon;
  const tw::Vector3 landing =
      dropPos + tw::Vector3{tw::Random::Range(-2.0f, 2.0f), 0, tw::Random::Range(-2.0f, 2.0f)};
  // Rest where it landed, then take off for the screen. The rest is timed on the flying-icon
  // layer, so it ends with the interface that shows it.
  auto rest = [this, flight] {
    tw::Tween pause = uiContent ? tw::Tweens::Scale(uiContent, 1.0f, 0.3f) : tw::Tweens::Timer(0.3f);
    pause.OnComplete([this, flight] { FlyOnScreen(flight); });
  };
  if (!worldIcon) {
    rest();
    return;
  }
  SetIconSprite(worldIcon, resourceType);
  worldIcon->GetTransform().SetPosition(dropPos);
  const BaseUtils::BallPath arc = BaseUtils::CreateBallPath(dropPos, landing, 1.5f, tw::Vector3::Up());
  const float seconds = tw::Vector3::Distance(dropPos, landing) / 5.0f;
  tw::Tweens::Path(worldIcon, std::vector<tw::Vector3>(arc.begin(), arc.end()), seconds, tw::PathType::Linear, 10)
      .SetEase(tw::Ease::Linear)
      .OnComplete(rest);
}

void UiManager::FlyOnScreen(const std::shared_ptr<Flight>& flight) {
  const GameManager* game = GameManager::Instance();
  tw::GameObject* worldIcon = flight->worldIcon.Get();
  tw::GameObject* screenIcon = nullptr;
  if (game && game->UiResourcePrefab() && uiContent) {
    screenIcon = ObjectPool::Instance().Spawn(*game->UiResourcePrefab(), game->UiResourcePrefab()->Name(), uiContent);
  }
  if (screenIcon) {
    tw::Vector2 local;
    const tw::Camera* camera = tw::Camera::Main();
    const tw::GameObject* layer = uiContent->Parent();
    const auto* layerRect = layer ? layer->GetComponent<tw::RectTransform>() : nullptr;
    if (camera && worldIcon && layerRect) {
      const tw::Vector3 screen = camera->WorldToScreenPoint(worldIcon->GetTransform().Position());
      const tw::Vector2 screenSize{static_cast<float>(tw::Screen::Width()), static_cast<float>(tw::Screen::Height())};
      local = BaseUtils::WoldToUiPos({screen.x, screen.y}, screenSize, layerRect->Rect().Size());
    }
    screenIcon->GetTransform().SetLocalPosition({local.x, local.y, 0});
    screenIcon->GetTransform().SetLocalScale(Config::UiResourceScale);
    SetIconSprite(screenIcon, flight->type);
  }
  if (worldIcon) ObjectPool::Instance().Unspawn(worldIcon);

  tw::Ref<tw::GameObject> screenRef(screenIcon);
  auto arrive = [this, flight, screenRef] {
    if (flight->callback2) flight->callback2();
    if (SettingManager* settings = SettingManager::Instance()) settings->Shake();
    if (flight->type == ResourceType::GoldCoin && !onGetCoinListener.Empty()) {
      onGetCoinListener.Raise(flight->num, flight->unitPrice, flight->isFinish, flight->totalValue);
    }
    if (flight->callback) flight->callback();
    if (tw::GameObject* icon = screenRef.Get()) ObjectPool::Instance().Unspawn(icon);
  };
  if (!screenIcon) {
    arrive();
    return;
  }
  const tw::Vector3 from = screenIcon->GetTransform().Position();
  const float planar = tw::Vector2::Distance({from.x, from.y}, {flight->target.x, flight->target.y});
  tw::Tweens::Move(screenIcon, flight->target, planar / 1500.0f).SetEase(tw::Ease::Flash).OnComplete(arrive);
}

}  // namespace tidewater
