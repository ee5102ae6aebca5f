/*
 * Moves cans from the islander's bag into the stall's stock, turns stock into waiting gold when a
 * tourist buys, and sends that gold to the purse as flying coins. Start loads the stored state and
 * rebuilds the tallies from it; Update folds the boards in and out and runs the save countdown.
 * Entering the trigger pays out and starts the put routine, leaving it stops the routine, and
 * Consume makes a sale. The stock map, its total, its value and the list of stocked types describe
 * the same cans, so a change to one must be carried to the others. Sales and payouts save at once,
 * put cans after a short delay.
 */
#include "commerce/booth_controller.h"

#include <algorithm>
#include <string>

#include "economy/bag_manager.h"
#include "economy/gold_num.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "meta/ui_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/storage/storage_transaction.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/data_manager.h"
#include "world/game_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Without a bag the price reads 0, so values worked out at that moment come to 0 as well.
int UnitPrice(ResourceType type) {
  const BagManager* bag = BagManager::Instance();
  return bag ? bag->GetResourceUnitPrice(type) : 0;
}

// Rows are matched by child index, so a board with fewer rows shows just the first entries. A row
// lacking its icon or its text still gets the other one.
void SetRow(tw::GameObject* content, int i, ResourceType type, const std::string& text) {
  if (!content || i >= content->ChildCount()) return;
  tw::GameObject* row = content->Child(i);
  if (tw::GameObject* icon = row->FindChild(BoothController::kRowIcon)) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(BagManager::GetResourceIcon(type));
  }
  if (tw::GameObject* label = row->FindChild(BoothController::kRowText)) {
    if (auto* t = label->GetComponent<tw::UiText>()) t->SetText(text);
  }
}

std::string GoldText(int gold) { return GoldNum(static_cast<int64_t>(gold)).GoldCountText(); }

}  // namespace

// Seeding the five types first fixes the order and makes Contains the test for a can type. A store
// holding red 4 and pink -2 gives clownfish 0, purple 0, pink 0, yellow 0, red 4.
CanMap BoothController::MergeStock(const CanMap& loaded) {
  CanMap merged;
  for (ResourceType type : kCanOrder) merged.Set(type, 0);
  for (const auto& [type, count] : loaded) {
    if (!merged.Contains(type)) {
      tw::Log::Warning("The booth's stored stock names ", static_cast<int>(type), ", which is no can; ignored");
      continue;
    }
    if (count < 0)
      tw::Log::Warning("The booth's stored stock of ", ResourceTypeName(type), " is ", count, "; read as 0");
    merged.Set(type, std::max(count, 0));
  }
  return merged;
}

void BoothController::Start() {
  tw::GameObject& self = GetGameObject();
  canvas = self.FindChild(kCanvas);
  dialog = canvas ? canvas->FindChild(kDialog) : nullptr;
  man = self.FindChild(kMan);
  target = self.FindChild(kTarget);
  // Falling back to the booth itself keeps both pointers set, because CollectGold and PutCan use
  // them without a null check.
  if (!man) man = &self;
  if (!target) target = &self;
  if (dialog) {
    // One paused tween is kept for the life of the booth. It must survive its own completion,
    // since Update plays it forward and backward again at each visit.
    dialogTween = tw::Tweens::Scale(dialog, 1.0f, kDialogTime).SetEase(tw::Ease::OutBack).SetAutoKill(false).Pause();
  } else {
    tw::Log::Warning("Booth '", self.Name(), "' has no \"Canvas/Dialog\"; no boards pop up");
  }
  InitGoldNum();
  InitStorage();
  InitPrice();
  if (BagManager* bag = BagManager::Instance()) {
    goldSavedListener_ = bag->GoldSaved().AddScoped([this] { WriteState(); });
  }
  focusListener_ = tw::Engine::Current().FocusChanged().AddScoped([this](bool focused) {
    if (!focused) SavePending();
  });
  // Set last: until then SaveNow and WriteState write nothing, so fields not yet loaded cannot
  // replace the stored stock and gold.
  started_ = true;
}

void BoothController::OnDestroy() {
  // Must come before the listeners are dropped. With a bag present, SaveNow reaches WriteState
  // only through the GoldSaved listener, so the other order would leave the booth out of its last
  // save.
  SavePending();
  goldSavedListener_ = {};
  focusListener_ = {};
}

// The stored number includes coins that were still flying at the last save, because WriteState
// adds payingGold. After a restart they simply wait at the booth again.
void BoothController::InitGoldNum() {
  DataManager* data = DataManager::Instance();
  goldNum = data ? data->LoadBoothGoldNum() : 0;
  if (goldNum < 0) {
    tw::Log::Warning("The booth's waiting gold was stored as ", goldNum, "; it reads as 0");
    goldNum = 0;
  }
  if (priceText) priceText->SetText(GoldText(goldNum));
  if (goldMessage) goldMessage->SetActive(goldNum > 0);
}

// Only the counts by type are stored; total, value and the list of stocked types are derived here.
// With 3 cans at price 10 and 2 at price 20, nowStorage is 5, storagePriceNum 70, and canTypes
// holds those two types.
void BoothController::InitStorage() {
  CanMap defaults;
  for (ResourceType type : kCanOrder) defaults.Set(type, 0);
  DataManager* data = DataManager::Instance();
  canStorage = MergeStock(data ? data->LoadBoothCanData(defaults) : defaults);
  nowStorage = 0;
  storagePriceNum = 0;
  canTypes.clear();
  for (const auto& [type, count] : canStorage) {
    nowStorage += count;
    storagePriceNum += count * UnitPrice(type);
    if (count != 0) canTypes.push_back(type);
  }
  RefreshStorageUi();
}

void BoothController::InitPrice() {
  for (std::size_t i = 0; i < sellType.size(); ++i) {
    SetRow(priceContent, static_cast<int>(i), sellType[i], std::to_string(UnitPrice(sellType[i])));
  }
}

// The icon comes from sellType and the count from the map position, so sellType has to keep the
// order of kCanOrder for the two to belong together.
void BoothController::RefreshStorageUi() {
  for (std::size_t i = 0; i < sellType.size(); ++i) {
    // Row i shows the i-th entry of the stock map, in its fixed order.
    const int count = i < canStorage.Size() ? (canStorage.begin() + static_cast<long>(i))->second : 0;
    SetRow(storageContent, static_cast<int>(i), sellType[i], std::to_string(count));
  }
  if (storagePriceText) storagePriceText->SetText(GoldText(storagePriceNum));
}

// Saves before it touches the boards, so callers must have finished changing goldNum, payingGold
// and the stock by then.
void BoothController::RefreshGoldMessage() {
  SaveNow();
  if (priceText) priceText->SetText(GoldText(goldNum));
  ShowGoldMessage();
}

void BoothController::ShowGoldMessage() {
  // The badge stands between the camera and the stocking spot: it steps aside while the islander
  // stocks, so the islander stays in sight, and comes back once it has left.
  if (goldMessage) goldMessage->SetActive(goldNum > kPayoutAbove && putting_ == 0);
}

void BoothController::Update() {
  const Player* player = Player::Instance();
  if (canvas) canvas->SetActive(!(player && player->IsGame()));
  bool near = false;
  for (const tw::Collider* c : tw::Physics::OverlapSphere(GetTransform().Position(), Config::DialogCheckRadius,
                                                          tw::LayerMask::All(), tw::QueryTriggers::Collide)) {
    if (c->CompareTag("Player")) {
      near = true;
      break;
    }
  }
  if (dialog) {
    // The flag lets the opening start once per approach instead of on each frame the islander
    // stays near.
    if (near && !isShowDialog) {
      dialogTween.PlayForward();
      isShowDialog = true;
    } else if (!near) {
      dialogTween.PlayBackwards();
      isShowDialog = false;
    }
  }
  // Real time, like every other debounced save, so it still lands while the game is paused.
  if (isNeedSaveBoothCan && (saveBoothCanTime -= tw::Time::UnscaledDeltaTime()) <= 0) SaveNow();
}

void BoothController::LateUpdate() {
  if (!canvas) return;
  if (const tw::Camera* camera = tw::Camera::Main()) {
    // Copying the camera's rotation, rather than aiming at its position, keeps the boards parallel
    // to the screen wherever the booth stands in view.
    canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
  }
}

// While cans are being put, requests come about every 0.05 s, well within the 0.2 s wait. The
// countdown keeps starting over, and the booth's own save waits for a gap.
void BoothController::DelaySaveBoothCan() {
  isNeedSaveBoothCan = true;
  saveBoothCanTime = kSaveDelay;
}

void BoothController::SavePending() {
  if (isNeedSaveBoothCan) SaveNow();
}

void BoothController::SaveNow() {
  isNeedSaveBoothCan = false;
  saveBoothCanTime = 0;
  if (!started_) return;
  // Has to live until the function returns, so that the bag's writes and the booth's fall into the
  // same step.
  tw::StorageTransaction step;
  // The bag's save raises GoldSaved, which writes the booth inside the same step.
  if (BagManager* bag = BagManager::Instance()) {
    bag->SaveAll();
  } else {
    WriteState();
  }
}

// Runs inside the bag's save, so it may only write. Calling SaveNow from here would start the
// bag's save again and never end.
void BoothController::WriteState() {
  if (!started_) return;
  DataManager* data = DataManager::Instance();
  if (!data) return;
  data->SaveBoothCanData(canStorage);
  // Coins on their way to the purse are not in it yet: until they land they stay the booth's.
  data->SaveBoothGoldNum(goldNum + payingGold);
}

CanMap BoothController::Consume() {
  CanMap result;
  if (nowStorage <= 0 || canTypes.empty()) return result;
  // The upper bound of Range is exclusive, hence the + 1. A draw of 12 with 5 cans in stock buys
  // 5.
  const int bought = std::min(tw::Random::Range(kLeastBought, kMostBought + 1), nowStorage);
  for (int i = 0; i < bought && !canTypes.empty(); ++i) {
    const auto pick = static_cast<std::size_t>(tw::Random::Range(0, static_cast<int>(canTypes.size())));
    const ResourceType type = canTypes[pick];
    int& stock = canStorage[type];
    // The last can of a type takes the type off the list, so later picks cannot land on an empty
    // one. The type was copied above, which keeps it valid after the erase.
    if (stock <= 1) canTypes.erase(canTypes.begin() + static_cast<long>(pick));
    stock = std::max(stock - 1, 0);
    ++result[type];
    --nowStorage;
    const int price = UnitPrice(type);
    // The same price leaves the stock's value and joins the waiting gold: selling a can at 20
    // turns a value of 100 into 80 and gold of 0 into 20.
    goldNum += price;
    storagePriceNum -= price;
  }
  // Stock and gold are written in one step at once (the waiting gold's save writes both): a kill
  // right after a sale must find both the cans gone and the gold waiting, or neither.
  RefreshGoldMessage();
  RefreshStorageUi();
  std::vector<std::pair<ResourceType, int>> sold(result.begin(), result.end());
  StartRoutine(SaleMarkers(std::move(sold)));
  return result;
}

// Takes the list by value because the routine goes on after Consume has returned. With three types
// sold, the markers appear at about 0, 0.3 and 0.6 s.
tw::Routine BoothController::SaleMarkers(std::vector<std::pair<ResourceType, int>> sold) {
  for (const auto& [type, count] : sold) {
    CreateBoothItem(type, count, false);
    co_await tw::Wait(kSaleMarkerPause);
  }
}

void BoothController::OnTriggerEnter(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Raised before the payout, because CollectGold ends in ShowGoldMessage, which reads it to keep
  // the badge hidden.
  ++putting_;
  if (goldNum > kPayoutAbove) CollectGold();
  ShowGoldMessage();
  StartRoutine(PutCan(), kPutCan);
}

void BoothController::OnTriggerExit(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Stops further batches only. Cans already in flight keep their own tweens and still report to
  // PutLanded.
  StopRoutine(std::string_view(kPutCan));
  putting_ = 0;
  ShowGoldMessage();
}

void BoothController::CollectGold() {
  const int paid = goldNum;
  // The gold moves from goldNum to payingGold before the first coin is made, so the sum that
  // WriteState stores is the same before and after.
  payingGold += paid;
  goldNum = 0;
  UiManager* ui = UiManager::Instance();
  const BagManager* bag = BagManager::Instance();
  const tw::Vector3 from = man->GetTransform().Position();
  const tw::Vector3 to = bag && bag->GoldTarget() ? bag->GoldTarget()->GetTransform().Position() : from;
  for (int i = 0; i < kPayoutCoins; ++i) {
    // The last coin carries the remainder, so the shares add up exactly: 47 gold makes nine coins
    // of 4 and one of 11.
    const int share = paid / kPayoutCoins + (i == kPayoutCoins - 1 ? paid % kPayoutCoins : 0);
    if (!ui) {
      // Nowhere to fly: the purse takes the coin at once.
      payingGold -= share;
      if (BagManager* purse = BagManager::Instance()) purse->AddGoldCoinNum(share, false);
      continue;
    }
    // The coin event credits the purse first; the booth lets go of the coin right after, and the
    // bag's next save writes both.
    tw::Ref<BoothController> self(this);
    ui->CreateDropResources(
        from, to, ResourceType::GoldCoin,
        [self, share] {
          // The booth may be destroyed while the coin flies, so the reference is resolved again on
          // landing.
          if (BoothController* booth = self.Get()) booth->payingGold -= share;
        },
        {}, 1, share, false, 0);
  }
  // The badge and text show the booth emptied; the store keeps the coins still flying.
  RefreshGoldMessage();
}

// Loops until OnTriggerExit stops it. Batches grow by one can after every third batch, whatever
// the type: nine full batches move 3 x (1 + 2 + 3) = 18 cans. Each new entry starts again at 1.
tw::Routine BoothController::PutCan() {
  int batch = 1;
  int batches = 0;
  while (true) {
    BagManager* bag = BagManager::Instance();
    const std::size_t rows = bag ? bag->GetBagData().resourcesData.size() : 0;
    for (std::size_t i = 0; i < rows; ++i) {
      // The bag can change during the pause at the end of a batch, so it is fetched and the index
      // checked again. For the same reason the row reference below must not be kept across a wait.
      bag = BagManager::Instance();
      if (!bag || i >= bag->GetBagData().resourcesData.size()) break;
      ResourcesData& row = bag->MutableBagData().resourcesData[i];
      if (!BagManager::IsCan(row.type) || row.num <= 0) continue;
      const ResourceType type = row.type;
      const int n = std::min(row.num, batch);
      row.num -= n;
      bag->DelaySaveBagData();
      bag->RefreshBagItem(BagManager::GetResourcesForBagPosition(type));
      // Stock rises at take-off, not on landing, so a save or a sale during the flight already
      // counts these cans.
      canStorage[type] += n;
      nowStorage += n;
      if (std::find(canTypes.begin(), canTypes.end(), type) == canTypes.end()) canTypes.push_back(type);
      // Both sides now hold the move in memory; whichever saves first writes both.
      DelaySaveBoothCan();
      const GameManager* game = GameManager::Instance();
      // The last decimal digit of the type's value selects the prefab. An index past the end gives
      // no model, and the timer below stands in for the flight.
      const int index = static_cast<int>(type) % 10;
      tw::GameObject* prefab = game && index < static_cast<int>(game->canPrefabs.size())
                                   ? game->canPrefabs[static_cast<std::size_t>(index)]
                                   : nullptr;
      tw::Ref<BoothController> self(this);
      // Shared by the flight and the timer, so the boards follow after the same 0.5 s with or
      // without a model. The can returns to the pool even if the booth is gone.
      auto land = [self, type, n](tw::GameObject* can) {
        if (can) ObjectPool::Instance().Unspawn(can);
        if (BoothController* booth = self.Get()) booth->PutLanded(type, n);
      };
      const Player* player = Player::Instance();
      const tw::Vector3 start = player ? player->GetTransform().Position() : GetTransform().Position();
      tw::GameObject* can = prefab ? ObjectPool::Instance().Spawn(
                                         *prefab, std::string("BoothCan") + std::to_string(index), game->Content())
                                   : nullptr;
      if (can) {
        can->GetTransform().SetPosition(start);
        can->GetTransform().SetLocalScale(tw::Vector3::One());
        const BaseUtils::BallPath path =
            BaseUtils::CreateBallPath(start, target->GetTransform().Position(), kCanFlightHeight, tw::Vector3::Up());
        tw::Ref<tw::GameObject> canRef(can);
        tw::Tweens::Path(can, {path.begin(), path.end()}, kCanFlightTime, tw::PathType::Linear, 10)
            .SetEase(tw::Ease::Linear)
            .OnComplete([land, canRef] { land(canRef.Get()); });
      } else {
        tw::Tweens::Timer(kCanFlightTime).SetTarget(&GetGameObject()).OnComplete([land] { land(nullptr); });
      }
      if (++batches == 3) {
        ++batch;
        batches = 0;
      }
      if (NotificationManager* hub = NotificationManager::Instance()) {
        hub->audioChangeAction.Raise(AudiosType::ItemDrop, false);
      }
      co_await tw::Wait(kBatchPause);
    }
    // Needed even after a pass that moved nothing: with no cans in the bag the inner loop never
    // waits, and the routine would spin without giving the frame back.
    co_await tw::Wait(kBatchPause);
  }
}

// The counts were raised at take-off; the value, the boards and the "+" marker wait for the
// landing.
void BoothController::PutLanded(ResourceType type, int n) {
  storagePriceNum += n * UnitPrice(type);
  RefreshStorageUi();
  DelaySaveBoothCan();
  CreateBoothItem(type, n, true);
}

void BoothController::CreateBoothItem(ResourceType type, int num, bool add) {
  if (!changePrefab || !changeContent) return;
  tw::GameObject* marker = ObjectPool::Instance().Spawn(*changePrefab, "BoothChange", changeContent);
  if (!marker) return;
  if (tw::GameObject* icon = marker->FindChild(kRowIcon)) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(BagManager::GetResourceIcon(type));
  }
  if (tw::GameObject* label = marker->FindChild(kRowText)) {
    if (auto* t = label->GetComponent<tw::UiText>()) t->SetText((add ? "+" : "-") + std::to_string(num));
  }
  // Markers are reused from the pool, so what an earlier run left behind, such as the raised
  // position and zero alpha, has to be reset before the new animation.
  marker->GetTransform().SetLocalPosition(tw::Vector3::Zero());
  marker->GetTransform().SetLocalScale(tw::Vector3::One());
  marker->GetTransform().SetLocalRotation(tw::Quaternion::Identity());
  auto* group = marker->GetComponent<tw::OpacityGroup>();
  if (group) group->SetAlpha(1);
  auto* rect = marker->GetComponent<tw::RectTransform>();
  if (rect) rect->SetAnchoredPosition({0, 0});
  tw::Ref<tw::GameObject> ref(marker);
  tw::Sequence seq = tw::Tweens::Sequence();
  if (rect) seq.Append(tw::Tweens::AnchorPosY(rect, 150, 0.6f).SetEase(tw::Ease::Linear));
  // Starting at 0.4 s and lasting 0.2 s, the fade ends together with the 0.6 s rise, and the
  // marker then goes back to the pool invisible.
  if (group) seq.Insert(0.4f, tw::Tweens::Fade(group, 0, 0.2f).SetEase(tw::Ease::Linear));
  seq.OnComplete([ref] { ObjectPool::Instance().Unspawn(ref.Get()); });
}

}  // namespace tidewater
