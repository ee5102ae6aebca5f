#include "economy/bag_manager.h"

#include <limits>

#include "foundation/config.h"
#include "foundation/designer_assets.h"
#include "foundation/key.h"
#include "foundation/observer_manager.h"
#include "foundation/player_prefs_utils.h"
#include "foundation/base_utils.h"
#include "foundation/game_manager.h"
#include "foundation/object_pool.h"
#include "meta/ui_manager.h"
#include "platform/random/random.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "services/camera_manager.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/storage/json_record.h"
#include "platform/time/frame_clock.h"
#include "services/audio_manager.h"

namespace tidewater {
namespace {

// Gold is a 32-bit count the display scales up to "ZZ"; a sum past its limits stays at them
// instead of wrapping to a negative balance.
int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

BagData DesignerBag() {
  BagData table;
  const std::string& text = DesignerAssets::Text(Key::bagData);
  if (!text.empty() && !tw::FromJson(text, table)) tw::Log::Error("The designer table 'BagData' does not parse");
  return table;
}

}  // namespace

// Loaded in the creation step, so the grounds, which start earlier, already see the plots.
void BagManager::OnAwake() {
  bagData = PlayerPrefsUtils::GetRecord(Key::bagData, DesignerBag());
  plotNum = PlayerPrefsUtils::GetInt(Key::plotNum, 0);
  AddPlotNum(0);
  goldCoinNum = PlayerPrefsUtils::GetInt(Key::goldCoinNum, Config::normalGoldCoinNum);
  AddGoldCoinNum(0, true);
}

void BagManager::Start() {
  if (UiManager* ui = UiManager::Instance()) {
    coinListener_ = ui->OnGetCoinListener().AddScoped(
        [this](int num, int unitPrice, bool isFinish, int totalValue) {
          ShopSellGetCoin(num, unitPrice, isFinish, totalValue);
        });
  }
  focusListener_ = tw::Engine::Current().FocusChanged().AddScoped([this](bool focused) {
    if (!focused) SavePending();
  });
}

void BagManager::Update() {
  // Real time, so a save still lands while an advert holds the game at time scale 0.
  const float dt = tw::Time::UnscaledDeltaTime();
  if (isNeedSaveBagData && (delaySaveBagDataTime -= dt) <= 0) SaveBagData();
  if (isNeedSaveGoldNum && (delaySaveGoldNumTime -= dt) <= 0) SaveGoldNum();
}

void BagManager::SaveBagData() {
  isNeedSaveBagData = false;
  PlayerPrefsUtils::SetRecord(Key::bagData, bagData);
  if (ObserverManager* observers = ObserverManager::Instance()) observers->NotifyShopChangeNotify();
}

void BagManager::SaveGoldNum() {
  isNeedSaveGoldNum = false;
  PlayerPrefsUtils::SetInt(Key::goldCoinNum, goldCoinNum);
  goldSaved.Raise();
}

void BagManager::SavePending() {
  if (isNeedSaveBagData) SaveBagData();
  if (isNeedSaveGoldNum) SaveGoldNum();
}

void BagManager::AddPlotNum(int add) {
  plotNum = SaturatingAdd(plotNum, add);
  PlayerPrefsUtils::SetInt(Key::plotNum, plotNum);
  if (ObserverManager* observers = ObserverManager::Instance()) observers->NotifyPlotChangeNotify();
  if (UiManager* ui = UiManager::Instance()) ui->RefreshPlotNum(plotNum);
}

void BagManager::AddGoldCoinNum(int add, bool isSave) {
  goldCoinNum = SaturatingAdd(goldCoinNum, add);
  if (isSave) SaveGoldNum();
  if (UiManager* ui = UiManager::Instance()) ui->RefreshGoldCoinNum(goldCoinNum);
}

void BagManager::AddGoldCoinNumForChange(int add) {
  const int old = goldCoinNum;
  goldCoinNum = SaturatingAdd(goldCoinNum, add);
  SaveGoldNum();
  if (UiManager* ui = UiManager::Instance()) ui->RefreshGoldCoinNumForChange(old, goldCoinNum - old);
}

void BagManager::DelaySaveGoldNum() {
  isNeedSaveGoldNum = true;
  delaySaveGoldNumTime = kSaveDelay;
}

void BagManager::DelaySaveBagData() {
  isNeedSaveBagData = true;
  delaySaveBagDataTime = kSaveDelay;
}

void BagManager::AddBagItemNum(ResourceType type, bool isSaveData, int num) {
  if (type == ResourceType::GoldCoin || type == ResourceType::Plot) {
    tw::Log::Error("AddBagItemNum: ", static_cast<int>(type), " has no bag row; use the gold or plot operations");
    return;
  }
  const auto position = static_cast<std::size_t>(GetResourcesForBagPosition(type));
  if (position >= bagData.resourcesData.size()) {
    tw::Log::Error("AddBagItemNum: the bag has no row ", position, " for type ", static_cast<int>(type));
    return;
  }
  ResourcesData& row = bagData.resourcesData[position];
  row.num = SaturatingAdd(row.num, num);
  if (isSaveData) SaveBagData();
}

int BagManager::GetResourceNum(ResourceType type) const {
  for (const ResourcesData& row : bagData.resourcesData) {
    if (row.type == type) return row.num;
  }
  return 0;
}

int BagManager::GetResourceUnitPrice(ResourceType type) const {
  for (const ResourcesData& row : bagData.resourcesData) {
    if (row.type == type) return row.unitPrice;
  }
  return 0;
}

void BagManager::ResetBagData(int num) {
  for (ResourcesData& row : bagData.resourcesData) row.num = num;
  SaveBagData();
}

void BagManager::ShopSellGetCoin(int num, int unitPrice, bool /*isFinish*/, int /*totalValue*/) {
  AddGoldCoinNum(static_cast<int>(std::min<long long>(static_cast<long long>(num) * unitPrice,
                                                      std::numeric_limits<int>::max())),
                 false);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetCoinAudio(0.15f);
  DelaySaveGoldNum();
}

void BagManager::SellGoods(tw::GameObject* shopMan, const std::vector<ResourceType>& sellType) {
  StartRoutine(Sale(tw::Ref<tw::GameObject>(shopMan), sellType), "Sale");
}

tw::Vector3 BagManager::RowIconWorldPoint(std::size_t position, tw::Vector3 fallback) const {
  tw::GameObject* row = bagContent ? bagContent->Child(static_cast<int>(position)) : nullptr;
  tw::GameObject* icon = row ? row->FindChild("Icon") : nullptr;
  const auto* rect = icon ? icon->GetComponent<tw::RectTransform>() : nullptr;
  const CameraManager* cameras = CameraManager::Instance();
  if (!rect || !cameras) return fallback;
  return cameras->UiPosToWorld(rect->ScreenCenter());
}

tw::Vector3 BagManager::BagRowTarget(ResourceType type) const {
  if (!bagContent) return tw::Vector3::Zero();
  const tw::GameObject* row = bagContent->Child(GetResourcesForBagPosition(type));
  const tw::GameObject* icon = row ? row->FindChild("Icon") : nullptr;
  return icon ? icon->GetTransform().Position() : bagContent->GetTransform().Position();
}

tw::Routine BagManager::Sale(tw::Ref<tw::GameObject> shopMan, std::vector<ResourceType> types) {
  constexpr float kStep = 0.01f;
  if (GameManager* game = GameManager::Instance()) game->ShowUiCheck(true);
  for (ResourceType type : types) {
    const auto position = static_cast<std::size_t>(GetResourcesForBagPosition(type));
    if (position >= bagData.resourcesData.size() || !shopMan) continue;
    const ResourcesData& row = bagData.resourcesData[position];
    if (row.num <= 0) continue;
    const int price = row.unitPrice;
    const SaleTokens tokens = SplitSale(row.num);
    const int totalValue =
        static_cast<int>(std::min<long long>(static_cast<long long>(row.num) * price, std::numeric_limits<int>::max()));
    const tw::Vector3 from = RowIconWorldPoint(position, shopMan->GetTransform().Position());
    for (int i = 0; i < tokens.tokens; ++i) {
      const bool last = i == tokens.tokens - 1;
      const int carried = tokens.perToken + (last ? tokens.lastExtra : 0);
      if (tw::GameObject* man = shopMan.Get()) FlyToken(man, type, from, carried, price, last, totalValue);
      co_await tw::Wait(kStep);
    }
  }
  if (GameManager* game = GameManager::Instance()) game->ShowUiCheck(false);
  isSell = false;
}

void BagManager::FlyToken(tw::GameObject* shopMan, ResourceType type, tw::Vector3 from, int carried, int unitPrice,
                          bool isLast, int totalValue) {
  // The token's goods leave the bag when its coin lands and pays; both wait for the same save.
  auto paid = [this, type, carried] {
    AddBagItemNum(type, false, -carried);
    DelaySaveBagData();
  };
  auto dropCoin = [this, carried, unitPrice, isLast, totalValue, paid](tw::Vector3 at) {
    UiManager* ui = UiManager::Instance();
    if (!ui) {
      ShopSellGetCoin(carried, unitPrice, isLast, totalValue);
      paid();
      return;
    }
    const tw::Vector3 target = goldTarget ? goldTarget->GetTransform().Position() : at;
    ui->CreateDropResources(at, target, ResourceType::GoldCoin, paid, {}, carried, unitPrice, isLast, totalValue);
  };
  const tw::Vector3 shop = shopMan->GetTransform().Position();
  const GameManager* game = GameManager::Instance();
  tw::GameObject* token = nullptr;
  if (game && game->ResourcePrefab()) {
    token = ObjectPool::Instance().Spawn(*game->ResourcePrefab(), game->ResourcePrefab()->Name(), game->Content());
  }
  if (!token) {
    dropCoin(shop);
    return;
  }
  if (tw::GameObject* icon = token->FindChild("Icon")) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(ResourceTypeName(type));
  }
  token->GetTransform().SetPosition(from);
  const tw::Vector3 scale = token->GetTransform().LocalScale();
  token->GetTransform().SetLocalScale(scale * 1.3f);
  const BaseUtils::BallPath arc =
      BaseUtils::CreateBallPath(from, shop, static_cast<float>(tw::Random::Range(-10, 10)), tw::Vector3::Left());
  tw::Tweens::Scale(token, scale, 0.7f).SetEase(tw::Ease::Linear);
  tw::Ref<tw::GameObject> tokenRef(token);
  tw::Tweens::Path(token, std::vector<tw::Vector3>(arc.begin(), arc.end()), 0.7f, tw::PathType::Linear, 10)
      .SetEase(tw::Ease::Linear)
      .OnComplete([tokenRef, shop, dropCoin] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayDropAudio(0.6f);
        if (tw::GameObject* t = tokenRef.Get()) ObjectPool::Instance().Unspawn(t);
        dropCoin(shop);
      });
}

int BagManager::GetResourcesForBagPosition(ResourceType type) {
  switch (type) {
    case ResourceType::Clownfish: return 0;
    case ResourceType::PurpleFish: return 1;
    case ResourceType::PinkFish: return 2;
    case ResourceType::Apple: return 3;
    case ResourceType::Egg: return 4;
    case ResourceType::Gopher: return 5;
    case ResourceType::YellowFish: return 6;
    case ResourceType::RedFish: return 7;
    case ResourceType::ClownfishCab: return 8;
    case ResourceType::PurpleFishCan: return 9;
    case ResourceType::PinkFishCan: return 10;
    case ResourceType::YellowFishCan: return 11;
    case ResourceType::RedFishCan: return 12;
    default: return 0;
  }
}

bool BagManager::IsFish(ResourceType type) {
  return type == ResourceType::Clownfish || type == ResourceType::PurpleFish || type == ResourceType::PinkFish ||
         type == ResourceType::YellowFish || type == ResourceType::RedFish;
}

bool BagManager::IsCan(ResourceType type) {
  const int v = static_cast<int>(type);
  return v >= static_cast<int>(ResourceType::ClownfishCab) && v <= static_cast<int>(ResourceType::RedFishCan);
}

int BagManager::GetCanIndex(ResourceType type) {
  switch (type) {
    case ResourceType::PurpleFish: return 1;
    case ResourceType::PinkFish: return 2;
    case ResourceType::YellowFish: return 3;
    case ResourceType::RedFish: return 4;
    default: return 0;
  }
}

ResourceType BagManager::GetCanType(ResourceType type) {
  static constexpr ResourceType kCans[] = {ResourceType::ClownfishCab, ResourceType::PurpleFishCan,
                                           ResourceType::PinkFishCan, ResourceType::YellowFishCan,
                                           ResourceType::RedFishCan};
  return kCans[GetCanIndex(type)];
}

SaleTokens BagManager::SplitSale(int count) {
  if (count <= 0) return {};
  if (count < kMaxTokensPerRow) return {count, 1, 0};
  return {kMaxTokensPerRow, count / kMaxTokensPerRow, count % kMaxTokensPerRow};
}

}  // namespace tidewater
