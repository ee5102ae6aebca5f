#include "economy/bag_manager.h"

#include <limits>

#include "foundation/config.h"
#include "foundation/designer_assets.h"
#include "foundation/key.h"
#include "foundation/observer_manager.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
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

void BagManager::Start() {
  bagData = PlayerPrefsUtils::GetRecord(Key::bagData, DesignerBag());
  plotNum = PlayerPrefsUtils::GetInt(Key::plotNum, 0);
  AddPlotNum(0);
  goldCoinNum = PlayerPrefsUtils::GetInt(Key::goldCoinNum, Config::normalGoldCoinNum);
  AddGoldCoinNum(0, true);
  if (UiManager* ui = UiManager::Instance()) {
    coinListener_ = ui->OnGetCoinListener().AddScoped(
        [this](int num, int unitPrice, bool isFinish, int totalValue) { ShopSellGetCoin(num, unitPrice, isFinish, totalValue); });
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
