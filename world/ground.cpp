#include "world/ground.h"

#include <algorithm>
#include <string>

#include "commerce/shop_controller.h"
#include "economy/bag_manager.h"
#include "economy/gold_num.h"
#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/observer_manager.h"
#include "foundation/player_prefs_utils.h"
#include "meta/event_manager.h"
#include "meta/house_controller.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/storage/storage_transaction.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_text.h"
#include "services/audio_manager.h"
#include "world/data_manager.h"
#include "world/game_manager.h"
#include "world/guide_manager.h"
#include "world/island_nav.h"
#include "world/map_manager.h"
#include "world/player.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

void SetActive(tw::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void SetVolume(tw::Collider* volume, bool enabled) {
  if (volume) volume->SetEnabled(enabled);
}

tw::UiText* TextOf(tw::GameObject* badge) {
  tw::GameObject* text = badge ? badge->FindChild(Ground::kBadgeText) : nullptr;
  return text ? text->GetComponent<tw::UiText>() : nullptr;
}

// A badge appears by growing out of nothing.
void Pop(tw::GameObject* badge) {
  if (!badge) return;
  tw::Tweens::Kill(badge);
  badge->SetActive(true);
  badge->GetTransform().SetLocalScale(tw::Vector3::Zero());
  tw::Tweens::Scale(badge, 1.0f, Ground::kShowTime).SetEase(tw::Ease::OutBack);
}

void Hide(tw::GameObject* badge) {
  if (!badge) return;
  tw::Tweens::Kill(badge);
  badge->SetActive(false);
}

// Roads and pool sections fall the last bit into place while they grow back to their size.
void DropIn(tw::GameObject* piece) {
  if (!piece) return;
  tw::Transform& t = piece->GetTransform();
  const tw::Vector3 scale = t.LocalScale();
  const float y = t.LocalPosition().y;
  t.SetLocalScale(tw::Vector3::Zero());
  t.SetLocalPosition(t.LocalPosition() + tw::Vector3{0, Ground::kDropHeight, 0});
  piece->SetActive(true);
  tw::Tweens::Scale(piece, scale, Ground::kShowTime).SetEase(tw::Ease::Linear);
  tw::Tweens::LocalMoveY(piece, y, Ground::kShowTime).SetEase(tw::Ease::Linear);
}

Ground* GroundOf(tw::GameObject* object) { return object ? object->GetComponent<Ground>() : nullptr; }

// A box whose piece is already found stays away for good.
bool IsEmptyFurnitureBox(const tw::GameObject* piece) {
  const auto* box = piece->GetComponent<SceneFurnitureController>();
  return box && box->IsFound();
}

}  // namespace

void Ground::SetRequiredCost(int cost) {
  requiredCost = cost;
  newNum = cost;
  RefreshGoldText(cost);
}

void Ground::Awake() {
  tw::GameObject& self = GetGameObject();
  mode = self.FindChild(kModel);
  if (mode) modeRest = mode->GetTransform().LocalPosition();
  ghost = self.FindChild(kGhost);
  ghostGold = ghost ? ghost->FindChild(kGhostGold) : nullptr;
  ghostPlot = ghost ? ghost->FindChild(kGhostPlot) : nullptr;
  resources = self.FindChild(kResources);
  roadsContent = self.FindChild(kRoads);
  canvas = self.FindChild(kCanvas);
  plot = canvas ? canvas->FindChild(kPlotBadge) : nullptr;
  gold = canvas ? canvas->FindChild(kGoldBadge) : nullptr;
  plotText = TextOf(plot);
  goldText = TextOf(gold);
}

void Ground::Start() {
  newNum = requiredCost;
  RefreshGoldText(requiredCost);
  std::vector<Ground*> offeredAtLoad;
  if (type == GroundType::NeedGold && requiredCost <= 0) {
    // Paid in full but never opened: the game closed while the last coins flew (the gold had left,
    // the purchase was not yet decided), or the island data gives it away. A decided purchase is
    // always stored as bought, so this one has had nothing of it yet: it gets it all now.
    tw::Log::Warning("Ground ", id, " waits for gold with nothing left to pay; it opens as bought");
    isGuide = PlayerPrefsUtils::GetBool(Key::isGuide, Config::IsGuide);
    offeredAtLoad = StorePurchase();
  } else if (type == GroundType::NeedPlotOfLand) {
    // Offered while the plots it needs were still on their way: it waits for gold now.
    const BagManager* bag = BagManager::Instance();
    if (bag && bag->PlotNum() >= needPlotNum) {
      type = GroundType::NeedGold;
      if (DataManager* data = DataManager::Instance()) data->DelaySaveSceneData();
    }
  }
  for (Ground* ground : offeredAtLoad) ground->ApplyState();
  ApplyState();
  if (type == GroundType::NotShow || type == GroundType::NeedPlotOfLand) {
    if (ObserverManager* observers = ObserverManager::Instance()) observers->AddPlotObserver(this);
  }
}

void Ground::OnDestroy() {
  // The observer list holds plain pointers; a ground that goes first must not stay in it.
  if (ObserverManager* observers = ObserverManager::Instance()) observers->RemovePlotObserver(this);
}

GroundType Ground::OfferType() const {
  const BagManager* bag = BagManager::Instance();
  const int plots = bag ? bag->PlotNum() : 0;
  return plots < needPlotNum ? GroundType::NeedPlotOfLand : GroundType::NeedGold;
}

void Ground::UnlockGround() {
  if (type == GroundType::Show) return;
  type = OfferType();
  ApplyState();
}

bool Ground::IsHaveBuild() const {
  return isHaveHouseOrFactory || !warehouseContent.empty() || !shopContent.empty() || !poolsContent.empty();
}

void Ground::PlatChangeNotify() {
  if (type != GroundType::NeedPlotOfLand) return;
  RefreshPlotText();
  const BagManager* bag = BagManager::Instance();
  if (bag && bag->PlotNum() >= needPlotNum) {
    type = GroundType::NeedGold;
    ApplyState();
  }
}

void Ground::ApplyState() {
  const bool bought = type == GroundType::Show;
  SetVolume(coll, !bought);
  SetVolume(trigger, type == GroundType::NeedGold);
  SetActive(checkMapTrigger, bought);
  SetActive(mode, bought);
  SetActive(ghost, type == GroundType::NeedPlotOfLand || type == GroundType::NeedGold);
  SetActive(ghostGold, type == GroundType::NeedGold);
  SetActive(ghostPlot, type == GroundType::NeedPlotOfLand);
  if (type == GroundType::NeedPlotOfLand) {
    RefreshPlotText();
    Pop(plot);
  } else {
    Hide(plot);
  }
  if (type == GroundType::NeedGold)
    Pop(gold);
  else
    Hide(gold);
  ShowContents(bought);
  AnnounceToMap();
}

void Ground::AnnounceToMap() const {
  MapManager* map = MapManager::Instance();
  if (!map) return;
  map->NotifyMapGroundChange(id, type);
  const bool bought = type == GroundType::Show;
  for (const tw::GameObject* shop : shopContent) {
    if (const auto* counter = shop ? shop->GetComponent<ShopController>() : nullptr) {
      map->NotifyShopUnlock(counter->shopId, bought);
    }
  }
  if (bought && travelId >= 0) map->NotifyTravelChange(travelId);
}

void Ground::ShowContents(bool show) {
  if (resources) {
    for (int i = 0; i < resources->ChildCount(); ++i) {
      tw::GameObject* piece = resources->Child(i);
      piece->SetActive(show && !IsEmptyFurnitureBox(piece));
    }
  }
  for (tw::GameObject* section : poolsContent) SetActive(section, show);
  for (tw::GameObject* shop : shopContent) SetActive(shop, show);
  for (tw::GameObject* warehouse : warehouseContent) {
    if (!warehouse) continue;
    warehouse->GetTransform().SetLocalScale(show ? tw::Vector3::One() : tw::Vector3::Zero());
    SetActive(warehouse->FindChild(kCircleLight), show);
  }
  if (roadsContent) {
    for (int i = 0; i < roadsContent->ChildCount(); ++i) roadsContent->Child(i)->SetActive(show);
  }
}

void Ground::RefreshPlotText() {
  if (!plotText) return;
  const BagManager* bag = BagManager::Instance();
  plotText->SetText(std::to_string(bag ? bag->PlotNum() : 0) + "/" + std::to_string(needPlotNum));
}

void Ground::RefreshGoldText(int amount) {
  if (goldText) goldText->SetText(GoldNum(static_cast<int64_t>(std::max(amount, 0))).GoldCountText());
}

void Ground::Consumption(int value) {
  requiredCost -= value;
  if (DataManager* data = DataManager::Instance()) data->NoteGroundCostLowered();
}

void Ground::ChangeValue(int value) {
  newNum -= value;
  RefreshGoldText(newNum);
  // Coins of one payment add up to the cost exactly; "at or below" still opens a ground whose
  // figures were thrown off by damaged data, instead of leaving it unbuyable.
  if (newNum <= 0 && type == GroundType::NeedGold) Unlock();
  flyCoinNum = std::max(flyCoinNum - 1, 0);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetCoinAudio(0.15f);
  if (DataManager* data = DataManager::Instance()) data->DelaySaveSceneData();
}

void Ground::Unlock() {
  isGuide = PlayerPrefsUtils::GetBool(Key::isGuide, Config::IsGuide);
  isOpening = true;
  if (Player* player = Player::Instance()) {
    if (isGuide) player->SetMovementLock(kLockHolder, true);
    player->SetIsOpenGround(false);
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayUnlockGroundAudio();
  if (mode) {
    tw::Tweens::Kill(mode);
    mode->SetActive(true);
    mode->GetTransform().SetLocalScale(tw::Vector3::Zero());
    mode->GetTransform().SetLocalPosition(modeRest - tw::Vector3{0, kRiseDepth, 0});
  }
  Hide(plot);
  Hide(gold);

  // Everything the purchase gives is decided and stored in this step, so closing the game during
  // the animation that follows loses none of it.
  offeredGrounds.clear();
  for (Ground* ground : StorePurchase()) offeredGrounds.emplace_back(ground);

  if (!mode) {
    Opened();
    return;
  }
  tw::Ref<Ground> self(this);
  // The land rises out of the sea as it grows into the ghost's square.
  tw::Tweens::LocalMoveY(mode, modeRest.y, kShowTime).SetEase(tw::Ease::OutBack);
  tw::Tweens::Scale(mode, kModelScale, kShowTime).SetEase(tw::Ease::OutBack).OnComplete([self] {
    if (Ground* ground = self.Get()) ground->Opened();
  });
}

void Ground::Opened() {
  // The land has filled the outline of the offer.
  SetActive(ghost, false);
  SetVolume(coll, false);
  SetVolume(trigger, false);
  SetActive(checkMapTrigger, true);
  AnnounceToMap();
  StartRoutine(Reveal(), "Reveal");
  if (isGuide) return;
  UiManager* ui = UiManager::Instance();
  if (!ui) return;
  const tw::Vector3 from = canvas ? canvas->GetTransform().Position() : GetTransform().Position();
  const tw::GameObject* plotIcon = ui->PlotIcon();
  ui->CreateDropResources(from, plotIcon ? plotIcon->GetTransform().Position() : from, ResourceType::Plot);
}

tw::Routine Ground::Reveal() {
  if (resources) {
    for (int i = 0; i < resources->ChildCount(); ++i) {
      tw::GameObject* piece = resources->Child(i);
      if (IsEmptyFurnitureBox(piece)) continue;
      piece->GetTransform().SetLocalScale(tw::Vector3::Zero());
      piece->SetActive(true);
      auto grown = tw::Tweens::Scale(piece, 1.0f, kShowTime).SetEase(tw::Ease::OutBack);
      // A building seen for the first time introduces itself once it has grown in.
      if (GuideManager* guide = GuideManager::Instance(); guide && !isGuide) {
        if (guide->BuildingDialogue(piece->Name())) {
          grown.OnComplete([kind = std::string(piece->Name())] {
            GuideManager* g = GuideManager::Instance();
            if (const auto* dialogue = g ? g->BuildingDialogue(kind) : nullptr) g->ShowDialoguePanel(*dialogue);
          });
        }
      }
    }
  }
  for (tw::GameObject* shop : shopContent) {
    if (!shop) continue;
    shop->GetTransform().SetLocalScale(tw::Vector3::Zero());
    shop->SetActive(true);
    tw::Tweens::Scale(shop, 1.0f, kShowTime).SetEase(tw::Ease::OutBack);
  }
  if (roadsContent) {
    for (int i = 0; i < roadsContent->ChildCount(); ++i) DropIn(roadsContent->Child(i));
  }
  for (tw::GameObject* warehouse : warehouseContent) {
    if (!warehouse) continue;
    tw::Ref<tw::GameObject> ref(warehouse);
    tw::Tweens::Scale(warehouse, 1.0f, kShowTime).SetEase(tw::Ease::Linear).OnComplete([ref] {
      if (tw::GameObject* w = ref.Get()) SetActive(w->FindChild(kCircleLight), true);
      if (DataManager* data = DataManager::Instance(); data && data->LoadFirstUnlockWarehouse()) {
        data->SaveFirstUnlockWarehouse();
        if (GuideManager* guide = GuideManager::Instance()) guide->ShowDialoguePanel(guide->warehouseDialogue);
      }
    });
  }
  for (std::size_t i = 0; i < poolsContent.size(); ++i) {
    if (i > 0) co_await tw::Wait(kPoolStep);
    DropIn(poolsContent[i]);
  }
  co_await tw::Wait(kShowTime);

  // The neighbours typed at the purchase now show it; any still hidden are offered as usual.
  for (const tw::Ref<Ground>& offered : offeredGrounds) {
    if (Ground* ground = offered.Get()) ground->UnlockGround();
  }
  offeredGrounds.clear();
  for (tw::GameObject* next : nextGrounds) {
    if (Ground* ground = GroundOf(next); ground && ground->type == GroundType::NotShow) ground->UnlockGround();
  }

  if (WholeFishPondController* pond = Pond()) {
    pond->CalculatePromptCenterPoint();
    pond->ChangeStates({});
  }
  RescanPaths();
  if (DataManager* data = DataManager::Instance()) data->SaveSceneData();
  isOpening = false;
  if (isGuide) {
    if (GameManager* game = GameManager::Instance()) game->SetSailAndLeave(mode);
  }
}

std::vector<Ground*> Ground::StorePurchase() {
  // One step: the ground as bought, its plot, its pond's count, the neighbours it offers and the
  // unlock counter commit together, so no restart sees a part of the purchase without the rest.
  tw::StorageTransaction purchase;
  type = GroundType::Show;
  // The plot comes first, so a neighbour that needs exactly this many plots is offered for gold.
  if (!isGuide) {
    if (BagManager* bag = BagManager::Instance()) bag->AddPlotNum(1);
  }
  std::vector<Ground*> offered;
  for (tw::GameObject* next : nextGrounds) {
    if (Ground* ground = GroundOf(next); ground && ground->type == GroundType::NotShow) {
      ground->type = ground->OfferType();
      offered.push_back(ground);
    }
  }
  if (WholeFishPondController* pond = Pond()) pond->InitGround();
  if (DataManager* data = DataManager::Instance()) data->SaveSceneData();
  if (!isGuide) AdvanceUnlockCounter();
  return offered;
}

void Ground::AdvanceUnlockCounter() {
  if (EventManager* events = EventManager::Instance()) {
    events->AddUnlockNum();
    return;
  }
  DataManager* data = DataManager::Instance();
  if (!data) return;
  const int counter = data->LoadUnlockProgress() + 1;
  data->SaveUnlockProgress(counter);
  if (GuideManager* guide = GuideManager::Instance()) {
    if (const auto* milestone = guide->MilestoneDialogue(counter)) guide->ShowDialoguePanel(*milestone);
  }
  if (UiManager* ui = UiManager::Instance()) {
    ui->RefreshUnlockProgress(counter, data->groundContent ? data->groundContent->ChildCount() : 0);
  }
}

void Ground::RescanPaths() {
  IslandNav* nav = IslandNav::Instance();
  if (!nav) return;
  // A margin round each box takes in the payment volumes that reach over the edges: this
  // ground's, now gone, and those of the neighbours it has just offered.
  const auto rescan = [nav](const Ground& ground) {
    const auto* box = ground.aPathCollider ? ground.aPathCollider->GetComponent<tw::BoxCollider>() : nullptr;
    if (!box) {
      tw::Log::Warning("Ground ", ground.id, ": its path area has no box volume; the paths are not updated");
      return;
    }
    const tw::Aabb bounds = box->Bounds();
    const tw::Vector3 margin{kPathMargin, 0, kPathMargin};
    nav->Rescan({bounds.min - margin, bounds.max + margin});
  };
  rescan(*this);
  for (const tw::Ref<Ground>& offered : offeredGrounds) {
    if (const Ground* ground = offered.Get()) rescan(*ground);
  }
}

WholeFishPondController* Ground::Pond() const {
  if (poolsContent.empty() || !poolsContent.front()) return nullptr;
  const tw::GameObject* content = poolsContent.front()->Parent();
  tw::GameObject* pond = content ? content->Parent() : nullptr;
  return pond ? pond->GetComponent<WholeFishPondController>() : nullptr;
}

}  // namespace tidewater
