#include "app/driver/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "app/driver/game_probe.h"
#include "commerce/booth_controller.h"
#include "commerce/cannery_builder.h"
#include "commerce/cannery_controller.h"
#include "commerce/cannery_upgrades.h"
#include "commerce/shop_controller.h"
#include "commerce/warehouse_controller.h"
#include "commerce/warehouse_manager.h"
#include "economy/bag_manager.h"
#include "meta/cannery_dialog.h"
#include "meta/house_data.h"
#include "meta/house_manager.h"
#include "meta/ui_manager.h"
#include "meta/warehouse_dialog.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "services/ads_manager.h"
#include "world/data_manager.h"
#include "world/ground.h"
#include "world/guide_manager.h"
#include "world/player.h"
#include "world/pool_controller.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater::app {
namespace {

constexpr int kFrames = 60;    // a second of fixed frames
constexpr int kHeavyBag = 60;  // goods in the bag that send the bot to a counter
// An upgrade that raises the income is bought before a ground when it costs at most this share
// of the ground's price.
constexpr long long kUpgradeShareOfGround = 4;
// Cans the booth keeps in stock for its tourists; the rest go to the can counter.
constexpr int kBoothStock = 40;
constexpr int kBoothGoldWorthAWalk = 400;
constexpr int kCansToSell = 20;    // cans in the bag that send the bot to the can counter
constexpr float kEggsNearby = 10;  // chicks this near are visited on the way
// A spot on the customers' side of a counter (its -z), well outside its volume (2.6 m deep).
constexpr tw::Vector3 kOffTheCounter{0, 0, -4.5f};
// The booth's customer side: inside its trigger, and well clear of it.
constexpr tw::Vector3 kAtTheBooth{0, 0, -1.9f};
// Ways out of its trigger, tried in turn: where the land ends in front of a booth, to either side.
constexpr tw::Vector3 kOffTheBooth[] = {{0, 0, -5.0f}, {-4.5f, 0, -1.5f}, {4.5f, 0, -1.5f}};

float FlatDistance(tw::Vector3 a, tw::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

tw::Vector3 PlayerPosition() {
  const Player* player = Player::Instance();
  return player ? player->GetTransform().Position() : tw::Vector3::Zero();
}

std::vector<Ground*> Grounds() {
  std::vector<Ground*> grounds;
  const DataManager* data = DataManager::Instance();
  if (!data || !data->groundContent) return grounds;
  for (int i = 0; i < data->groundContent->ChildCount(); ++i) {
    if (auto* g = data->groundContent->Child(i)->GetComponent<Ground>()) grounds.push_back(g);
  }
  return grounds;
}

std::vector<WholeFishPondController*> Ponds() {
  std::vector<WholeFishPondController*> ponds;
  const PoolManager* pools = PoolManager::Instance();
  if (!pools || !pools->PoolContent()) return ponds;
  for (int i = 0; i < pools->PoolContent()->ChildCount(); ++i) {
    if (auto* p = pools->PoolContent()->Child(i)->GetComponent<WholeFishPondController>()) ponds.push_back(p);
  }
  return ponds;
}

// The open sections of a pond, and how many of them are ripe.
std::vector<tw::GameObject*> OpenSections(const WholeFishPondController& pond, int* ripe = nullptr) {
  std::vector<tw::GameObject*> open;
  if (ripe) *ripe = 0;
  const tw::GameObject* content = pond.GetGameObject().FindChild(WholeFishPondController::kContent);
  if (!content) return open;
  for (int i = 0; i < content->ChildCount(); ++i) {
    tw::GameObject* section = content->Child(i);
    if (!section->ActiveSelf()) continue;
    open.push_back(section);
    const auto* pool = section->GetComponent<PoolController>();
    if (ripe && pool && pool->States() == PoolStates::Collect) ++*ripe;
  }
  return open;
}

std::vector<ShopController*> OpenShops() {
  std::vector<ShopController*> shops;
  for (Ground* g : Grounds()) {
    for (tw::GameObject* shop : g->shopContent) {
      auto* counter = shop ? shop->GetComponent<ShopController>() : nullptr;
      if (counter && shop->ActiveInHierarchy()) shops.push_back(counter);
    }
  }
  return shops;
}

// The open counter that buys cans, or null.
ShopController* CanCounter() {
  for (ShopController* shop : OpenShops()) {
    for (ResourceType type : shop->sellType) {
      if (BagManager::IsCan(type)) return shop;
    }
  }
  return nullptr;
}

bool CanCounterOpen() { return CanCounter() != nullptr; }

// What `shop` would pay for the goods not already counted into a sale whose coins still fly.
// Sums in 64 bits: a bag row may hold up to the largest int, and its value is a multiple of that.
long long SellableValue(const ShopController& shop) {
  const BagManager* bag = BagManager::Instance();
  const std::vector<ResourcesData>& rows = bag->GetBagData().resourcesData;
  long long value = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (std::find(shop.sellType.begin(), shop.sellType.end(), rows[i].type) == shop.sellType.end()) continue;
    value += static_cast<long long>(bag->ShownNum(static_cast<int>(i))) * rows[i].unitPrice;
  }
  return value;
}

// A spot 2.5 m from `at`, away from `centre` on the ground plane.
tw::Vector3 StepOff(tw::Vector3 at, tw::Vector3 centre) {
  tw::Vector3 away = at - centre;
  away.y = 0;
  return at + (away.SqrMagnitude() > 0 ? away.Normalized() : tw::Vector3{0, 0, -1}) * 2.5f;
}

int HeldCans(const BagManager& bag) {
  int cans = 0;
  for (const ResourcesData& row : bag.GetBagData().resourcesData) {
    if (BagManager::IsCan(row.type) && row.num > 0) cans += row.num;
  }
  return cans;
}

// The open booth, when a visit there would stock it or collect its gold. With a can counter open
// the booth is only kept stocked; the counter pays for the rest at once.
BoothController* BoothWorthAVisit(const BagManager& bag) {
  BoothController* booth = FindBooth();
  if (!booth || !booth->GetGameObject().ActiveInHierarchy()) return nullptr;
  const bool counter = CanCounterOpen();
  const bool stock = HeldCans(bag) > 0 && (booth->NowStorage() < kBoothStock / 4 || !counter);
  // Its gold is fetched with the next stocking, or once it is worth the walk on its own.
  const int worthAWalk = counter ? kBoothGoldWorthAWalk : BoothController::kPayoutAbove;
  if (stock || booth->GoldNum() > worthAWalk) return booth;
  return nullptr;
}

constexpr int kWorthCollecting = 40;  // stored goods that send the bot to a warehouse

std::vector<WarehouseController*> OpenWarehouses() {
  std::vector<WarehouseController*> open;
  if (const WarehouseManager* manager = WarehouseManager::Instance()) {
    for (WarehouseController* wc : manager->warehouseList) {
      if (wc->GetGameObject().ActiveInHierarchy() && wc->HasStarted()) open.push_back(wc);
    }
  }
  return open;
}

int Stored(const WarehouseController& wc, bool* anyFull = nullptr) {
  int stored = 0;
  if (anyFull) *anyFull = false;
  for (const auto& slot : wc.Data().warehouseStorageData.warehouseResourcesData) {
    stored += slot.resourceQuantity;
    if (anyFull && slot.resourceQuantity >= slot.totalResource) *anyFull = true;
  }
  return stored;
}

// The cheapest purchase of `wc` that `gold` pays: a drone or its speed in an open slot, or storage.
int CheapestUpgrade(const WarehouseController& wc, int gold) {
  const WarehouseData& data = wc.Data();
  int best = -1;
  auto consider = [&](int level, const std::vector<int>& cost) {
    if (!WarehouseMath::IsOpen(level, cost)) return;
    const int price = cost[static_cast<std::size_t>(level)];
    if (price <= gold && (best < 0 || price < best)) best = price;
  };
  for (int i = 0; i < wc.SlotCount(); ++i) {
    const auto& d = data.warehouseDronesData[static_cast<std::size_t>(i)];
    if (data.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)].unlock) consider(d.level, d.cost);
  }
  // Storage only matters once a drone works there.
  const bool built = std::any_of(data.warehouseDronesData.begin(), data.warehouseDronesData.end(),
                                 [](const WarehouseDroneData& d) { return d.level > 0; });
  if (built) consider(data.warehouseStorageData.level, data.warehouseStorageData.cost);
  return best;
}

// Whether a warehouse sells a drone or an upgrade that `gold` pays and that costs at most a
// share of the next ground's `price`.
bool WarehouseUpgradeFirst(long long gold, long long price) {
  for (const WarehouseController* wc : OpenWarehouses()) {
    const int upgrade = CheapestUpgrade(*wc, static_cast<int>(std::min<long long>(gold, INT32_MAX)));
    if (upgrade >= 0 && upgrade * kUpgradeShareOfGround <= price) return true;
  }
  return false;
}

long long HeldGoods(const BagManager& bag) {
  long long held = 0;
  for (const ResourcesData& row : bag.GetBagData().resourcesData) held += row.num;
  return held;
}

// The goods in the bag less those already counted into a sale.
long long UnsoldGoods(const BagManager& bag) {
  long long held = 0;
  for (std::size_t i = 0; i < bag.GetBagData().resourcesData.size(); ++i) held += bag.ShownNum(static_cast<int>(i));
  return held;
}

// The value of the fish in the bag not yet counted into a sale.
long long FishValue(const BagManager& bag) {
  const std::vector<ResourcesData>& rows = bag.GetBagData().resourcesData;
  long long value = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!BagManager::IsFish(rows[i].type)) continue;
    value += static_cast<long long>(bag.ShownNum(static_cast<int>(i))) * rows[i].unitPrice;
  }
  return value;
}

// The most valuable fish's unit price: a bag worth less than this beyond the need holds no spare fish.
int DearestFish(const BagManager& bag) {
  int dearest = 0;
  for (const ResourcesData& row : bag.GetBagData().resourcesData) {
    if (BagManager::IsFish(row.type)) dearest = std::max(dearest, row.unitPrice);
  }
  return dearest;
}

// The cheaper of the cannery's next speed and capacity, when either can still be bought.
std::optional<int> NextCanneryUpgrade(const CanneryController& cannery) {
  const FactorySpeedData& speed = cannery.SpeedData();
  const FactoryStorageData& storage = cannery.StorageData();
  const std::optional<int> a = cannery::UpgradeCost(speed.cost, speed.speedLevel, speed.speedMaxLevel);
  const std::optional<int> b = cannery::UpgradeCost(storage.cost, storage.storageLevel, storage.storageMaxLevel);
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

// The cheapest ground on offer for gold, or null.
Ground* CheapestOffered() {
  Ground* cheapest = nullptr;
  for (Ground* g : Grounds()) {
    if (g->Type() != GroundType::NeedGold || g->RequiredCost() <= 0) continue;
    if (!cheapest || g->RequiredCost() < cheapest->RequiredCost()) cheapest = g;
  }
  return cheapest;
}

constexpr int kCansWorthAWalk = 15;
constexpr int kSpareFishWorthAWalk = 5;  // in fish of the dearest kind

}  // namespace

const char* AutoplayBot::TaskName(Task task) {
  switch (task) {
    case Task::Harvest:
      return "harvest";
    case Task::Sell:
      return "sell";
    case Task::Buy:
      return "buy";
    case Task::Wait:
      return "wait";
    case Task::StepBack:
      return "step back";
    case Task::Booth:
      return "booth";
    case Task::LoadCannery:
      return "load cannery";
    case Task::CollectCans:
      return "collect cans";
    case Task::Collect:
      return "collect";
    case Task::Upgrade:
      return "upgrade";
    case Task::SceneEvent:
      return "help tourist";
    case Task::MiniGame:
      return "mini-game";
    case Task::Furniture:
      return "furniture";
    case Task::CanneryUpgrade:
      return "upgrade cannery";
    default:
      return "think";
  }
}

void AutoplayBot::Step() {
  if (!BagManager::Instance() || !Player::Instance()) return;
  // A video covers the screen and pauses the game, a conversation's typing with it: it comes first.
  if (const AdsManager* ads = AdsManager::Instance(); ads && ads->IsShowing() && PlayEvents()) return;
  // A conversation holds the avatar: read each line for half a second, then tap on.
  if (ConfirmReveal()) return;
  if (GuideManager* guide = GuideManager::Instance(); guide && guide->IsShowing()) {
    walker_.Stop();
    if (++readingFrames_ % (kFrames / 2) == 0) guide->Next();
    return;
  }
  if (TendDailyRewards()) return;
  // The hall holds the avatar in the upgrade dialog; a person would close it again.
  if (CanneryController* cannery = CanneryController::Instance();
      cannery && cannery->InHall() && task_ != Task::CanneryUpgrade) {
    walker_.Stop();
    Player::Instance()->QuitFactory();
  }
  if (PlayEvents()) return;
  if (HandleHouse()) return;
  if (task_ == Task::None || !Continue()) {
    walker_.Stop();
    task_ = Task::None;
    arrived_ = false;
    framesAtSpot_ = 0;
    if (TendDailyRewards()) return;
    Choose();
  }
}

void AutoplayBot::Choose() {
  const BagManager* bag = BagManager::Instance();
  const tw::Vector3 at = PlayerPosition();
  // Only right after a payment that ran out does the avatar still stand in that ground's volume.
  const Ground* justPaid = lastPaid_.Get();
  lastPaid_ = nullptr;
  // Likewise a sale starts only on walking onto the counter.
  const ShopController* missedSale = missedSale_.Get();
  missedSale_ = nullptr;
  if (ChooseSceneEvent()) return;

  // The cheapest ground on offer that the gold in hand pays off; a cheap upgrade that raises the
  // income comes first.
  Ground* cheapest = CheapestOffered();
  const long long gold = bag->GoldCoinNum();
  const long long price = cheapest ? cheapest->RequiredCost() : 0;
  if (ChooseCanneryUpgrade(gold, price)) return;
  if (cheapest && gold >= price && WarehouseUpgradeFirst(gold, price) && ChooseWarehouse()) return;
  if (cheapest && gold >= price) {
    if (justPaid == cheapest) {
      // Still standing where the last payment ran out: a payment starts only on walking in, so
      // step back off the ground's edge first.
      task_ = Task::StepBack;
      spot_ = StepOff(at, cheapest->GetTransform().Position());
      return;
    }
    task_ = Task::Buy;
    ground_ = cheapest;
    spot_ = cheapest->GetTransform().Position();
    return;
  }

  if (ChooseFurnitureBox() || ChooseEggs(kEggsNearby)) return;

  // Cans go to the booth, and gold waiting there is collected, as soon as there is any.
  BoothController* booth = missedBooth_ < 2 ? BoothWorthAVisit(*bag) : nullptr;
  if (booth) {
    if (booth->IsPutting()) {
      // Still in its trigger from the last visit: a visit counts only on walking in.
      task_ = Task::StepBack;
      const std::size_t way = static_cast<std::size_t>(boothStepBacks_++) % std::size(kOffTheBooth);
      spot_ = booth->GetTransform().TransformPoint(kOffTheBooth[way]);
      return;
    }
    boothStepBacks_ = 0;
    task_ = Task::Booth;
    spot_ = booth->GetTransform().TransformPoint(kAtTheBooth);
    return;
  }
  const ShopController* bestShop = nullptr;
  long long bestValue = 0;
  for (ShopController* shop : OpenShops()) {
    const long long value = SellableValue(*shop);
    if (value > bestValue) {
      bestValue = value;
      bestShop = shop;
    }
  }
  const bool bagPaysTheGround = cheapest && gold + bestValue >= price;
  // A bag of cans goes to the counter that buys them, next to the cannery.
  if (ShopController* counter = CanCounter();
      counter && HeldCans(*bag) >= kCansToSell && !bag->IsSell() && missedSales_ < 2 && missedSale != counter) {
    task_ = Task::Sell;
    shop_ = counter;
    sellValue_ = SellableValue(*counter);
    spot_ = counter->GetTransform().Position();
    return;
  }
  // Fish the next ground does not wait for are worth three times as much canned.
  const long long goldNeeded = cheapest && !bagPaysTheGround ? std::max(0LL, price - gold) : 0;
  if (ChooseCannery(goldNeeded)) return;
  if (ChooseWarehouse()) return;

  // The nearest pond with a ripe section, unless the bag already pays for that ground.
  // A person also sells once the bag is heavy, even if it does not yet pay for the next ground.
  // After two sales in a row that did not start, the counter is left alone until a harvest.
  const bool sellingStalled = missedSales_ >= 2;
  if ((!bagPaysTheGround && UnsoldGoods(*bag) < kHeavyBag) || !bestShop || sellingStalled) {
    WholeFishPondController* nearest = nullptr;
    tw::Vector3 nearestSpot;
    float best = std::numeric_limits<float>::infinity();
    for (WholeFishPondController* pond : Ponds()) {
      if (pond->States() != PoolStates::Collect) continue;
      for (tw::GameObject* section : OpenSections(*pond)) {
        const auto* pool = section->GetComponent<PoolController>();
        if (!pool || pool->States() != PoolStates::Collect) continue;
        const float d = FlatDistance(at, section->GetTransform().Position());
        if (d < best) {
          best = d;
          nearest = pond;
          nearestSpot = section->GetTransform().Position();
        }
      }
    }
    if (nearest) {
      missedSales_ = 0;
      missedBooth_ = 0;
      missedUpgrades_ = 0;
      task_ = Task::Harvest;
      pond_ = nearest;
      spot_ = nearestSpot;
      return;
    }
  }
  if (bestShop && !bag->IsSell() && !sellingStalled) {
    if (missedSale == bestShop) {
      // Standing on the counter already, where no sale starts: step off it to the side the
      // customers come from (the land behind the counter may be sea).
      task_ = Task::StepBack;
      spot_ = bestShop->GetTransform().TransformPoint(kOffTheCounter);
      return;
    }
    task_ = Task::Sell;
    shop_ = const_cast<ShopController*>(bestShop);
    sellValue_ = bestValue;
    spot_ = bestShop->GetTransform().Position();
    return;
  }
  if (ChooseMiniGame() || ChooseEggs(std::numeric_limits<float>::infinity())) return;
  // Nothing to do: wait by the pond that restocks soonest (a clownfish pond, if one is open).
  WholeFishPondController* quickest = nullptr;
  for (WholeFishPondController* pond : Ponds()) {
    if (OpenSections(*pond).empty()) continue;
    if (!quickest || (pond->Type() == ResourceType::Clownfish && quickest->Type() != ResourceType::Clownfish)) {
      quickest = pond;
    }
  }
  task_ = Task::Wait;
  pond_ = quickest;
  spot_ = quickest ? quickest->GetTransform().Position() : at;
}

bool AutoplayBot::ChooseCannery(long long goldNeeded) {
  const CanneryController* cannery = CanneryController::Instance();
  if (!cannery || !cannery->IsRestored() || !cannery->GetGameObject().ActiveInHierarchy()) return false;
  tw::GameObject* building = &cannery->GetGameObject();
  if (cannery->Cans().Total() >= kCansWorthAWalk) {
    if (tw::GameObject* outlet = building->FindChild(cannery_parts::kOutletPad)) {
      task_ = Task::CollectCans;
      spot_ = outlet->GetTransform().Position();
      return true;
    }
  }
  const BagManager* bag = BagManager::Instance();
  // Fish that cannot pay for the next ground anyway are all spare.
  const long long fish = FishValue(*bag);
  const long long spare = goldNeeded > fish ? fish : fish - goldNeeded;
  if (!cannery->FishIsFull() && spare >= static_cast<long long>(kSpareFishWorthAWalk) * DearestFish(*bag)) {
    if (tw::GameObject* intake = building->FindChild(cannery_parts::kIntakePad)) {
      task_ = Task::LoadCannery;
      spot_ = intake->GetTransform().Position();
      return true;
    }
  }
  return false;
}

bool AutoplayBot::Continue() {
  const BagManager* bag = BagManager::Instance();
  const Player* player = Player::Instance();
  // The hall holds the avatar the moment it walks in, wherever in the hall it stands.
  if (const CanneryController* cannery = CanneryController::Instance();
      !arrived_ && task_ == Task::CanneryUpgrade && cannery && cannery->InHall()) {
    walker_.Stop();
    arrived_ = true;
  }
  if (!arrived_) {
    float radius = AvatarWalker::kArriveRadius;
    if (task_ == Task::Wait) radius = 2.5f;
    arrived_ = walker_.StepTowards(spot_, radius);
    if (!arrived_) return true;
  }
  ++framesAtSpot_;
  switch (task_) {
    case Task::Harvest: {
      WholeFishPondController* pond = pond_.Get();
      if (!pond) return false;
      if (pond->States() != PoolStates::Collect || framesAtSpot_ > 12 * kFrames) {
        ++tally_.harvests;
        return false;
      }
      // Step onto another ripe section of the same pond once this one is netted.
      int ripe = 0;
      OpenSections(*pond, &ripe);
      const tw::GameObject* under = player->DownHitGo();
      const auto* pool = under ? under->GetComponent<PoolController>() : nullptr;
      if (ripe > 0 && framesAtSpot_ > 2 * kFrames && (!pool || pool->States() != PoolStates::Collect)) {
        for (tw::GameObject* section : OpenSections(*pond)) {
          const auto* p = section->GetComponent<PoolController>();
          if (p && p->States() == PoolStates::Collect) {
            spot_ = section->GetTransform().Position();
            arrived_ = false;
            framesAtSpot_ = 0;
            break;
          }
        }
      }
      return true;
    }
    case Task::Sell: {
      const ShopController* shop = shop_.Get();
      if (!shop) return false;
      // A sale that started has counted this counter's goods in, whether or not its tokens are
      // still leaving; another sale's coins flying back say nothing about this one.
      if (framesAtSpot_ == 1 && !bag->IsSell() && SellableValue(*shop) >= sellValue_) {
        // It did not start: step off and try again, and give up on selling after a second miss.
        missedSale_ = shop_;
        ++missedSales_;
        return false;
      }
      if (bag->IsSell()) return true;
      missedSales_ = 0;
      ++tally_.sales;
      return false;
    }
    case Task::Buy: {
      const Ground* ground = ground_.Get();
      if (!ground) return false;
      if (ground->Type() == GroundType::Show) {
        ++tally_.groundsBought;
        return false;
      }
      // Twenty coins leave in 1.2 s; stand by until they have all landed.
      if (ground->FlyCoinNum() > 0 || framesAtSpot_ < 3 * kFrames / 2) return true;
      lastPaid_ = ground_;
      return false;
    }
    case Task::StepBack:
      return false;
    case Task::Booth: {
      const BoothController* booth = FindBooth();
      if (!booth) return false;
      if (!booth->IsPutting()) {
        if (framesAtSpot_ < kFrames) return true;
        ++missedBooth_;
        return false;
      }
      missedBooth_ = 0;
      // Stand by until the bag holds no more cans (or the booth stopped taking them, or holds
      // enough while a can counter pays for the rest).
      const bool stocked = booth->NowStorage() >= kBoothStock && CanCounterOpen();
      if (HeldCans(*bag) > 0 && !stocked && framesAtSpot_ < 30 * kFrames) return true;
      ++tally_.boothVisits;
      return false;
    }
    case Task::LoadCannery: {
      const CanneryController* cannery = CanneryController::Instance();
      if (!cannery) return false;
      // Off the pad once the fish left over beyond the next ground's price are all on the way.
      const Ground* next = CheapestOffered();
      const long long needed = next ? std::max(0, next->RequiredCost() - bag->GoldCoinNum()) : 0;
      const long long fish = FishValue(*bag);
      const bool spare = (needed > fish ? fish : fish - needed) >= DearestFish(*bag);
      if (cannery->FishIsFull() || !spare || framesAtSpot_ > 10 * kFrames) {
        ++tally_.canneryLoads;
        return false;
      }
      return true;
    }
    case Task::CollectCans: {
      const CanneryController* cannery = CanneryController::Instance();
      if (!cannery) return false;
      if (cannery->Cans().Total() == 0 || framesAtSpot_ > 10 * kFrames) {
        ++tally_.canCollections;
        return false;
      }
      return true;
    }
    case Task::Collect:
    case Task::Upgrade:
      return ContinueWarehouse();
    case Task::SceneEvent:
      return ContinueSceneEvent();
    case Task::MiniGame:
      return ContinueMiniGame();
    case Task::Furniture:
      return ContinueFurnitureBox();
    case Task::CanneryUpgrade:
      return ContinueCanneryUpgrade();
    case Task::Wait: {
      for (WholeFishPondController* pond : Ponds()) {
        if (pond->States() == PoolStates::Collect && !OpenSections(*pond).empty()) return false;
      }
      return framesAtSpot_ < 5 * kFrames;
    }
    default:
      return false;
  }
}

bool AutoplayBot::ChooseCanneryUpgrade(long long gold, long long saving) {
  const CanneryController* cannery = CanneryController::Instance();
  if (!cannery || !cannery->IsRestored() || !cannery->GetGameObject().ActiveInHierarchy()) return false;
  const std::optional<int> next = NextCanneryUpgrade(*cannery);
  if (!next || *next > gold || (saving > 0 && *next * kUpgradeShareOfGround > saving)) return false;
  tw::GameObject* hall = cannery->GetGameObject().FindChild(cannery_parts::kHall);
  if (!hall || missedUpgrades_ >= 2) return false;
  task_ = Task::CanneryUpgrade;
  spot_ = hall->GetTransform().Position();
  return true;
}

bool AutoplayBot::ContinueCanneryUpgrade() {
  CanneryController* cannery = CanneryController::Instance();
  if (!cannery) return false;
  if (!cannery->InHall()) {
    // Already standing in the hall, where only walking in opens the dialog: step out first.
    if (framesAtSpot_ < kFrames) return true;
    ++missedUpgrades_;
    task_ = Task::StepBack;
    spot_ = StepOff(PlayerPosition(), cannery->GetTransform().Position());
    arrived_ = false;
    return true;
  }
  // In the dialog: tap the rows the gold pays, a finger down the list, then leave.
  if (framesAtSpot_ < kFrames / 2 || framesAtSpot_ % (kFrames / 4) != 0) return true;
  const UiManager* ui = UiManager::Instance();
  tw::GameObject* list = ui && ui->FactoryDialog()
                             ? ui->FactoryDialog()->FindChild({UiManager::kContent, cannery_dialog::kListContent})
                             : nullptr;
  if (list && framesAtSpot_ <= 4 * kFrames) {
    for (int i = 0; i < list->ChildCount(); ++i) {
      tw::GameObject* upgrade = list->Child(i)->FindChild(cannery_dialog::kUpgrade);
      auto* button = upgrade && upgrade->ActiveInHierarchy() ? upgrade->GetComponent<tw::Button>() : nullptr;
      if (button && button->IsInteractableInHierarchy()) {
        button->Click();
        ++tally_.canneryBuys;
        missedUpgrades_ = 0;
        return true;
      }
    }
  }
  Player::Instance()->QuitFactory();
  return false;
}

bool AutoplayBot::ChooseWarehouse() {
  const BagManager* bag = BagManager::Instance();
  const Player* player = Player::Instance();
  // A warehouse entered while the dialog is up cannot be entered again until the avatar leaves.
  if (player && player->IsGame()) return false;
  // Warehouses with a purchase the gold pays come first: walking in empties them, and walking in
  // again while they are empty opens the dialog.
  std::vector<WarehouseController*> open = OpenWarehouses();
  std::stable_partition(open.begin(), open.end(),
                        [bag](const WarehouseController* wc) { return CheapestUpgrade(*wc, bag->GoldCoinNum()) >= 0; });
  for (WarehouseController* wc : open) {
    bool anyFull = false;
    const int stored = Stored(*wc, &anyFull);
    const int upgrade = CheapestUpgrade(*wc, bag->GoldCoinNum());
    // Walking in empties it first; the dialog opens only on an empty warehouse.
    Task want = Task::None;
    if (stored > 0 && (anyFull || stored >= kWorthCollecting || upgrade >= 0)) want = Task::Collect;
    if (stored == 0 && upgrade >= 0) want = Task::Upgrade;
    if (want == Task::None) continue;
    // Twice in a row in without buying anything: leave the warehouses alone until a harvest.
    if (want == Task::Upgrade && missedUpgrades_ >= 2) continue;
    task_ = want;
    warehouse_ = wc;
    spot_ = wc->GetTransform().Position();
    return true;
  }
  return false;
}

bool AutoplayBot::ContinueWarehouse() {
  WarehouseController* wc = warehouse_.Get();
  if (!wc) return false;
  if (task_ == Task::Collect) {
    if (Stored(*wc) == 0) {
      ++tally_.collections;
      // Step out, so that coming back in opens the dialog if a purchase is wanted.
      task_ = Task::StepBack;
      spot_ = wc->GetTransform().TransformPoint({0, 0, -5.5f});
      arrived_ = false;
      return true;
    }
    if (framesAtSpot_ < 3 * kFrames) return true;
    // Nothing came out: the avatar was inside already, and only walking in collects. Step out.
    task_ = Task::StepBack;
    spot_ = wc->GetTransform().TransformPoint({0, 0, -5.5f});
    arrived_ = false;
    return true;
  }
  // The dialog is up: tap what the gold pays, slot rows first, the way a finger goes down the list.
  if (framesAtSpot_ < kFrames / 2) return true;
  if (framesAtSpot_ % (kFrames / 4) != 0) return true;
  const UiManager* ui = UiManager::Instance();
  tw::GameObject* list =
      ui && ui->warehouseDialog
          ? ui->warehouseDialog->FindChild({UiManager::kContent, WarehouseDialogLayout::kListContent})
          : nullptr;
  if (!list || framesAtSpot_ > 6 * kFrames) return false;
  for (int i = 0; i < list->ChildCount(); ++i) {
    tw::GameObject* row = list->Child(i);
    if (!row->ActiveInHierarchy()) continue;
    tw::GameObject* upgrade = row->FindChild(WarehouseDialogLayout::kUpgrade);
    auto* button = upgrade && upgrade->ActiveInHierarchy() ? upgrade->GetComponent<tw::Button>() : nullptr;
    if (button && button->IsInteractableInHierarchy()) {
      button->Click();
      ++tally_.upgrades;
      missedUpgrades_ = -1;
      return true;
    }
  }
  missedUpgrades_ = missedUpgrades_ < 0 ? 0 : missedUpgrades_ + 1;
  // Nothing more to buy: walk out, which closes the dialog.
  task_ = Task::StepBack;
  spot_ = wc->GetTransform().TransformPoint({0, 0, -5.5f});
  arrived_ = false;
  return true;
}

namespace {

struct Completion {
  int grounds = 0, bought = 0;
  int pieces = 0, allPieces = 0;
  int warehouses = 0, drones = 0, slots = 0;
};

Completion Count() {
  Completion c;
  for (const Ground* g : Grounds()) {
    ++c.grounds;
    c.bought += g->Type() == GroundType::Show ? 1 : 0;
  }
  if (const HouseManager* house = HouseManager::Instance()) {
    for (const FurnitureData& entry : house->HouseData().furnitureData) {
      ++c.allPieces;
      c.pieces += entry.isHave ? 1 : 0;
    }
  }
  if (const WarehouseManager* manager = WarehouseManager::Instance()) {
    for (const WarehouseController* wc : manager->warehouseList) {
      ++c.warehouses;
      for (const WarehouseDroneData& d : wc->Data().warehouseDronesData) {
        ++c.slots;
        c.drones += d.level > 0 ? 1 : 0;
      }
    }
  }
  return c;
}

}  // namespace

bool AutoplayBot::Finished() {
  if (finished_) return true;
  if (++finishClock_ % kFrames != 0) return false;
  const Completion c = Count();
  const CanneryController* cannery = CanneryController::Instance();
  finished_ = c.grounds > 0 && c.bought == c.grounds && c.allPieces > 0 && c.pieces == c.allPieces &&
              c.drones == c.slots && cannery && cannery->Transfers() > 0 && tally_.boothVisits > 0;
  return finished_;
}

std::string AutoplayBot::FinishedLine(long long frame) const {
  const Completion c = Count();
  const CanneryController* cannery = CanneryController::Instance();
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  s << "finished: game minute " << frame / (60 * kFrames) << " (" << static_cast<double>(frame) / (3600.0 * kFrames)
    << " game hours), all " << c.bought << " grounds, " << c.pieces << " pieces, " << c.drones << " drones in "
    << c.warehouses << " warehouses, canned " << (cannery ? cannery->Transfers() : 0) << ", booth visits "
    << tally_.boothVisits << ", cannery upgrades " << tally_.canneryBuys;
  return s.str();
}

std::string AutoplayBot::ProgressLine(int minute) const {
  const BagManager* bag = BagManager::Instance();
  int open = 0;
  for (const Ground* g : Grounds()) open += g->Type() == GroundType::Show ? 1 : 0;
  const long long held = bag ? HeldGoods(*bag) : 0;
  std::ostringstream s;
  s << "minute " << minute << ": gold " << (bag ? bag->GoldCoinNum() : 0) << ", plots " << (bag ? bag->PlotNum() : 0)
    << ", grounds bought " << tally_.groundsBought << ", open " << open << ", bag " << held << ", collected "
    << tally_.collections << ", upgrades " << tally_.upgrades;
  if (const CanneryController* cannery = CanneryController::Instance()) {
    s << ", canned " << cannery->Transfers() << " (loads " << tally_.canneryLoads << ", collections "
      << tally_.canCollections << ")";
  }
  if (tally_.signIns + tally_.taskRewards + tally_.gopherGames + tally_.treesShaken > 0) {
    s << ", sign-ins " << tally_.signIns << ", task rewards " << tally_.taskRewards << ", gopher games "
      << tally_.gopherGames << ", trees shaken " << tally_.treesShaken;
  }
  s << ", doing " << TaskName(task_);
  return s.str();
}

}  // namespace tidewater::app
