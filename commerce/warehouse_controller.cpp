/*
 * Runs one warehouse from its saved record: stock arrives one unit at a time from drones, leaves
 * as flying goods for the bag, and gold buys drone levels and storage. Load must come first,
 * because SaveRecord writes nothing until it has run; Start calls it if nobody else did, then
 * finds the scene children and launches the drones already bought. Three counts carry a slot's
 * goods: resourceQuantity is what is really there, resourceTemporaryQuantity is what the panel
 * shows, and inFlight is what has been collected but has not landed. Entering the trigger collects
 * if there is stock, and otherwise opens the shared HUD dialog, whose buttons lead back to
 * UpgradeDrone and UpgradeWarehouse.
 */
#include "commerce/warehouse_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commerce/drone_controller.h"
#include "commerce/warehouse_manager.h"
#include "economy/bag_manager.h"
#include "economy/gold_num.h"
#include "foundation/base_utils.h"
#include "foundation/colors.h"
#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "meta/warehouse_dialog.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/storage/storage_transaction.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/audio_manager.h"
#include "world/player.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

// Ignores height, so standing above or below the warehouse's origin does not count as being
// further away.
float FlatDistance(tw::Vector3 a, tw::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::string Term(std::string_view term) { return tw::Localization::Instance().Get(term); }

std::string Green(const std::string& text) { return BaseUtils::DeviceDescribe(text, ColorsString::Green); }

// A null row, a missing child or a child without a label is passed over silently, so callers can
// chain lookups without checking each one. Show and SetSprite work the same way.
void SetText(tw::GameObject* row, std::initializer_list<std::string_view> path, const std::string& text) {
  tw::GameObject* o = row ? row->FindChild(path) : nullptr;
  if (auto* label = o ? o->GetComponent<tw::UiText>() : nullptr) label->SetText(text);
}

void Show(tw::GameObject* row, std::initializer_list<std::string_view> path, bool shown) {
  tw::GameObject* o = row ? row->FindChild(path) : nullptr;
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

void SetSprite(tw::GameObject* row, std::initializer_list<std::string_view> path, std::string_view sprite) {
  tw::GameObject* o = row ? row->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<tw::UiImage>() : nullptr) image->SetSprite(sprite);
}

// The button sprite lent by the HUD (entry 2 spent or unaffordable, 3 affordable).
std::string ButtonSprite(bool affordable) {
  const UiManager* ui = UiManager::Instance();
  const std::size_t entry = affordable ? 3 : 2;
  // Checks the size before indexing, so a HUD with fewer than four sprites, or no HUD at all,
  // falls back to the named sprites below.
  if (ui && ui->btnSprites.size() > entry) return ui->btnSprites[entry];
  return affordable ? "ButtonGreen" : "ButtonGrey";
}

// Sets the row's "Upgrade" button: its look, whether it answers, and the one handler it runs.
void WireButton(tw::GameObject* row, bool enabled, std::function<void()> onClick) {
  tw::GameObject* upgrade = row ? row->FindChild(WarehouseDialogLayout::kUpgrade) : nullptr;
  if (!upgrade) return;
  if (auto* image = upgrade->GetComponent<tw::UiImage>()) image->SetSprite(ButtonSprite(enabled));
  if (auto* button = upgrade->GetComponent<tw::Button>()) {
    // The dialog is refilled on each opening and after each purchase. Without clearing first,
    // handlers would pile up and one click would buy several times, or buy for a warehouse shown
    // earlier.
    button->OnClick().Clear();
    if (onClick) button->OnClick().Add(std::move(onClick));
    button->SetInteractable(enabled);
  }
}

}  // namespace

// A slot needs both a drone record and a stock record, so the shorter list decides: 5 drones
// against 4 stocks gives 4 slots. Loops bounded by this may index both lists with the same number.
int WarehouseController::SlotCount() const {
  return static_cast<int>(
      std::min(mData.warehouseDronesData.size(), mData.warehouseStorageData.warehouseResourcesData.size()));
}

// Only slots with a bought drone and free room receive offline production; the rest keep their
// stock, with a negative count raised to 0. That correction is not counted as granted, since
// `before` is already clamped. A slot already above its capacity is left as it is, not cut down.
int WarehouseController::Load(std::int64_t offlineSeconds) {
  mData = PlayerPrefsUtils::GetRecord(Key::Warehouse(warehouseId), warehouseData);
  loaded = true;
  auto& drones = mData.warehouseDronesData;
  auto& stock = mData.warehouseStorageData.warehouseResourcesData;
  if (drones.size() != stock.size()) {
    tw::Log::Warning("Warehouse ", warehouseId, ": ", drones.size(), " drone records against ", stock.size(),
                     " stock records; using the first ", SlotCount());
  }
  int granted = 0;
  for (int i = 0; i < SlotCount(); ++i) {
    WarehouseResourcesData& slot = stock[static_cast<std::size_t>(i)];
    const int before = std::max(slot.resourceQuantity, 0);
    if (drones[static_cast<std::size_t>(i)].level > 0 && before < slot.totalResource) {
      slot.resourceQuantity = WarehouseMath::GrantedStock(before, slot.totalResource, offlineSeconds);
    } else {
      slot.resourceQuantity = before;
    }
    granted += slot.resourceQuantity - before;
    slot.resourceTemporaryQuantity = slot.resourceQuantity;
  }
  // One zeroed counter per slot. CollectWarehouseResources indexes this without a check, so its
  // size must match SlotCount.
  inFlight.assign(static_cast<std::size_t>(SlotCount()), 0);
  return granted;
}

// Works on a copy, so the live counts keep showing the slot as emptied. With 30 units collected
// and none landed, the live quantity is 0 and inFlight is 30, so 30 is stored; after an item worth
// 10 lands, 20 is stored. Stopping in mid-flight therefore loses nothing that has not reached the
// bag.
void WarehouseController::SaveRecord() const {
  if (!loaded) return;
  WarehouseData stored = mData;
  auto& stock = stored.warehouseStorageData.warehouseResourcesData;
  // Goods of a collection still in the air stay in the warehouse until they are in the bag.
  for (std::size_t i = 0; i < inFlight.size() && i < stock.size(); ++i) {
    stock[i].resourceQuantity += inFlight[i];
    stock[i].resourceTemporaryQuantity = stock[i].resourceQuantity;
  }
  PlayerPrefsUtils::SetRecord(Key::Warehouse(warehouseId), stored);
}

void WarehouseController::Start() {
  // A warehouse the manager did not load (made after the island started) reads its record now.
  if (!loaded) Load(0);
  tw::GameObject& self = GetGameObject();
  circleLight = self.FindChild(kCircleLight);
  canvas = self.FindChild(kCanvas);
  dialog = canvas ? canvas->FindChild(kDialog) : nullptr;
  dialogContent = dialog ? dialog->FindChild(kContent) : nullptr;
  boxContent = self.FindChild(kBoxContent);
  if (WarehouseManager* manager = WarehouseManager::Instance()) manager->RegisterWarehouse(this);
  if (canvas) {
    if (const tw::Camera* camera = tw::Camera::Main())
      canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
  }
  // Scale zero matches the initial isShowDialog of false. Update only animates when that flag
  // changes, so the panel has to start out closed here.
  if (dialog) dialog->GetTransform().SetLocalScale(tw::Vector3::Zero());
  // Unlock flags are brought up to date before the rows are drawn and before the drones are
  // launched.
  SyncUnlockedPonds();
  RefreshAll();
  // The lambda takes the controller as a parameter and captures nothing: a coroutine copies its
  // parameters into its own frame, while captures would stay in the temporary lambda, which is
  // gone by the time the first wait ends. The records are read afresh for each slot because
  // purchases and unloading can change them between waits.
  StartRoutine(
      [](WarehouseController* self) -> tw::Routine {
        co_await tw::Wait(kDroneStartDelay);
        for (int i = 0; i < self->SlotCount(); ++i) {
          const auto& drone = self->mData.warehouseDronesData[static_cast<std::size_t>(i)];
          const auto& slot = self->mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)];
          // A drone bought during the wait is already flying.
          if (drone.level <= 0 || self->HasDrone(i)) continue;
          self->CreateDrone(i, slot.resourceQuantity >= slot.totalResource);
          co_await tw::Wait(0.02f);
        }
      }(this),
      "DroneStart");
}

// Asks the ponds directly, which catches any that opened before this warehouse was loaded and
// could be notified. Flags only go from locked to unlocked, never back, and the record is written
// once at the end, and only if a flag changed.
void WarehouseController::SyncUnlockedPonds() {
  PoolManager* pools = PoolManager::Instance();
  if (!pools) return;
  bool changed = false;
  for (int i = 0; i < SlotCount(); ++i) {
    auto& slot = mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)];
    if (slot.unlock) continue;
    if (pools->GetPoolUnlockForId(mData.warehouseDronesData[static_cast<std::size_t>(i)].workPoolId)) {
      slot.unlock = true;
      changed = true;
    }
  }
  if (changed) SaveRecord();
}

// Looks at the drones that exist, not at the level: a slot can have a bought level and still no
// drone, as when its pond is not on the island. The start routine and UpgradeDrone both ask this,
// so that one slot does not get two drones.
bool WarehouseController::HasDrone(int slot) const {
  return std::any_of(workDrones.begin(), workDrones.end(),
                     [slot](const DroneController* d) { return d->Slot() == slot; });
}

// `slot` must be below SlotCount; it is not checked. The pond is looked up before anything is
// created, so a slot whose pond is missing leaves no half-made object behind.
void WarehouseController::CreateDrone(int slot, bool isFull) {
  const WarehouseManager* manager = WarehouseManager::Instance();
  PoolManager* pools = PoolManager::Instance();
  const WarehouseDroneData& data = mData.warehouseDronesData[static_cast<std::size_t>(slot)];
  WholeFishPondController* pond = pools ? pools->GetPoolForId(data.workPoolId) : nullptr;
  if (!pond) {
    tw::Log::Warning("Warehouse ", warehouseId, ": slot ", slot, " works pond ", data.workPoolId,
                     ", which the island lacks; no drone");
    return;
  }
  tw::Scene* scene = GetGameObject().GetScene();
  tw::GameObject* drone = nullptr;
  if (manager && manager->droneTemplate && scene) drone = scene->Instantiate(*manager->droneTemplate, &GetGameObject());
  // With no manager, template or scene, or if instantiating yields nothing, a bare child object
  // carries the controller instead, so the slot still works without the template's looks.
  if (!drone) drone = GetGameObject().CreateChild("Drone");
  drone->SetName("Drone_" + std::to_string(slot));
  drone->SetActive(true);  // the template is kept switched off
  drone->GetTransform().SetLocalPosition(createDronePos);
  auto* controller = drone->AddComponent<DroneController>();
  // Listed before Init runs, so code reached from Init that walks workDrones or calls HasDrone can
  // already find this drone.
  workDrones.push_back(controller);
  controller->Init(pond, this, data.resourceType, isFull, slot, data.speed);
}

// The first match wins, so if two slots held the same type, the later one would not be returned.
// AddResources ignores the -1 given when nothing matches.
int WarehouseController::GetResourcesForWarehousePosition(ResourceType type) const {
  for (int i = 0; i < SlotCount(); ++i) {
    if (mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)].resourceType == type) return i;
  }
  tw::Log::Error("未查询到该资源在仓库中的索引，请排查异常 (warehouse ", warehouseId, ", ", ResourceTypeName(type),
                 ")");
  return -1;
}

tw::Vector3 WarehouseController::GetResourcesIconForWarehousePosition(int position) const {
  if (dialogContent && position >= 0 && position < dialogContent->ChildCount()) {
    if (tw::GameObject* icon = dialogContent->Child(position)->FindChild(kRowIcon))
      return icon->GetTransform().Position();
  }
  return GetTransform().Position();
}

tw::GameObject* WarehouseController::CircleLight() const {
  return circleLight ? circleLight : &const_cast<WarehouseController*>(this)->GetGameObject();
}

// Both counts rise together, so a delivery during a collection shows on the panel without
// disturbing the goods that are leaving. For example, at 99 of 100 the unit makes 100, the record
// is saved even if isFinish is false, and the drones are told. The next unit is dropped at the
// capacity check.
void WarehouseController::AddResources(int position, bool isFinish) {
  if (position < 0 || position >= SlotCount()) return;
  WarehouseResourcesData& slot = mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(position)];
  if (slot.resourceQuantity >= slot.totalResource) return;
  ++slot.resourceQuantity;
  ++slot.resourceTemporaryQuantity;
  RefreshResourceProgress(position);
  RefreshWarehouseGoods();
  const bool full = slot.resourceQuantity >= slot.totalResource;
  // A filled slot is saved whatever the unloading says, so a stop right now keeps the full slot.
  if (isFinish || full) SaveRecord();
  if (!full) return;
  tw::Log::Info("仓库爆仓了 (warehouse ", warehouseId, ", slot ", position, ")");
  // Iterates over a copy, so the loop stays valid even if a drone's reaction changes workDrones.
  const std::vector<DroneController*> drones = workDrones;
  for (DroneController* d : drones) d->WarehouseFullNotify(slot.resourceType);
}

// Several slots may work the same pond, so the loop does not stop at the first match. A call
// before loading is ignored; Start's SyncUnlockedPonds picks up that pond later.
void WarehouseController::PoolUnlockNotify(int id) {
  if (!loaded) return;
  for (int i = 0; i < SlotCount(); ++i) {
    if (mData.warehouseDronesData[static_cast<std::size_t>(i)].workPoolId == id) {
      mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)].unlock = true;
    }
  }
  SaveRecord();
}

void WarehouseController::DroneAudioStateChange() {
  for (DroneController* d : workDrones) d->AudioChange();
}

// Draws from resourceTemporaryQuantity, so during a collection the bar drains item by item
// although the real stock is already 0. The guard covers only the number of rows, so `slot` must
// also be below SlotCount.
void WarehouseController::RefreshResourceProgress(int slot) {
  if (!dialogContent || slot < 0 || slot >= dialogContent->ChildCount()) return;
  tw::GameObject* row = dialogContent->Child(slot);
  const auto& stock = mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(slot)];
  const int level = mData.warehouseDronesData[static_cast<std::size_t>(slot)].level;
  SetSprite(row, {kRowIcon}, BagManager::GetResourceIcon(stock.resourceType));
  if (tw::GameObject* bg = row->FindChild(kRowProgressBg)) {
    if (auto* image = bg->GetComponent<tw::UiImage>()) image->SetEnabled(level > 0);
    if (tw::GameObject* progress = bg->FindChild(kRowProgress)) {
      if (auto* fill = progress->GetComponent<tw::UiImage>()) {
        fill->SetEnabled(level > 0);
        // 25 of 100 fills a quarter of the bar; a capacity of 0 gives an empty bar instead of a
        // division by zero.
        fill->SetFillAmount(stock.totalResource > 0 ? static_cast<float>(stock.resourceTemporaryQuantity) /
                                                          static_cast<float>(stock.totalResource)
                                                    : 0.0f);
      }
    }
  }
  std::string message;
  if (level <= 0) {
    message = Term("NoDrone");
  } else if (stock.resourceTemporaryQuantity >= stock.totalResource) {
    message = Term("WarehouseFull");
  } else {
    message = std::to_string(stock.resourceTemporaryQuantity) + "/" + std::to_string(stock.totalResource);
  }
  SetText(row, {kRowMessage}, message);
}

// Counts real stock, not the shown counts, so the crates react at the moment of collection while
// the bars are still draining. The sums are long long so that adding up many int capacities cannot
// overflow.
void WarehouseController::RefreshWarehouseGoods() {
  if (!boxContent) return;
  long long stored = 0, capacity = 0;
  for (const auto& slot : mData.warehouseStorageData.warehouseResourcesData) {
    stored += slot.resourceQuantity;
    capacity += slot.totalResource;
  }
  const int n = boxContent->ChildCount();
  const int shown = WarehouseMath::CratesShown(stored, capacity, n);
  for (int i = 0; i < n; ++i) {
    if (boxContent->Child(i)->ActiveSelf() != (i < shown)) boxContent->Child(i)->SetActive(i < shown);
  }
}

void WarehouseController::RefreshAll() {
  for (int i = 0; i < SlotCount(); ++i) RefreshResourceProgress(i);
  if (dialogContent) {
    for (int i = 0; i < dialogContent->ChildCount(); ++i) dialogContent->Child(i)->SetActive(i < SlotCount());
  }
  RefreshWarehouseGoods();
}

void WarehouseController::Update() {
  const Player* player = Player::Instance();
  if (canvas) {
    const bool shown = isShowCanvas && !(player && player->IsGame());
    if (canvas->ActiveSelf() != shown) canvas->SetActive(shown);
  }
  if (!dialog || !player) return;
  const bool near =
      FlatDistance(player->GetTransform().Position(), GetTransform().Position()) <= Config::DialogCheckRadius;
  // Acts only when the player crosses the radius. Tweening on every frame would keep restarting
  // the animation; the Kill below stops one still running when the player turns back halfway.
  if (near == isShowDialog) return;
  isShowDialog = near;
  tw::Tweens::Kill(dialog);
  tw::Tweens::Scale(dialog, near ? 1.0f : 0.0f, 0.25f).SetEase(near ? tw::Ease::OutBack : tw::Ease::InBack);
}

// Goods still flying do not count as stock, so coming back in during a collection opens the dialog
// unless drones have unloaded something in the meantime.
void WarehouseController::OnTriggerEnter(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  const auto& stock = mData.warehouseStorageData.warehouseResourcesData;
  if (std::any_of(stock.begin(), stock.end(), [](const auto& s) { return s.resourceQuantity != 0; })) {
    CollectWarehouseResources();
    return;
  }
  ShowWarehouseDialog();
}

void WarehouseController::OnTriggerExit(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (UiManager* ui = UiManager::Instance()) ui->HideWarehouseDialog();
  if (WarehouseManager* manager = WarehouseManager::Instance()) manager->NotifyAllWarehouseCanvasStatesChange(true);
}

void WarehouseController::ShowWarehouseDialog() {
  // Filled before it is shown, because the one HUD dialog may still hold the rows and handlers of
  // another warehouse.
  InitWarehouseDialogData();
  WarehouseManager* manager = WarehouseManager::Instance();
  if (manager) {
    manager->NotifyAllWarehouseCanvasStatesChange(false);
    // The one warehouse view is moved to whichever warehouse is entered.
    if (tw::VirtualCamera* view = manager->warehouseCamera) {
      tw::Transform& t = view->GetGameObject().GetTransform();
      t.SetPosition(GetTransform().Position() + Config::WarehouseCameraOffset);
      // The direction is worked out from the camera's position, so it must be moved first. The aim
      // is 1.5 units above the warehouse's origin.
      t.LookAt(GetTransform().Position() + tw::Vector3{0, 1.5f, 0});
    }
  }
  if (UiManager* ui = UiManager::Instance()) ui->ShowWarehouseDialog();
}

// Stock moves to inFlight before anything else happens, so the save stores the same total as
// before and the drones woken next find empty slots. The amounts are kept in `taken`, so what
// those drones unload from now on belongs to the next collection.
void WarehouseController::CollectWarehouseResources() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOpenWarehouseAudio();
  struct Taken {
    int slot;
    ResourceType type;
    int amount;
  };
  std::vector<Taken> taken;
  auto& stock = mData.warehouseStorageData.warehouseResourcesData;
  for (int i = 0; i < SlotCount(); ++i) {
    WarehouseResourcesData& slot = stock[static_cast<std::size_t>(i)];
    if (slot.resourceQuantity <= 0) continue;
    taken.push_back({i, slot.resourceType, slot.resourceQuantity});
    // Adds instead of assigning, because an earlier collection may still be in the air: 5 flying
    // plus 30 collected makes 35.
    inFlight[static_cast<std::size_t>(i)] += slot.resourceQuantity;
    slot.resourceQuantity = 0;
  }
  SaveRecord();
  RefreshWarehouseGoods();
  const std::vector<DroneController*> drones = workDrones;
  for (DroneController* d : drones) d->WarehouseNotifyDroneStartWork();
  for (const Taken& t : taken) CollectEveryResources(t.slot, t.type, t.amount);
}

void WarehouseController::CollectEveryResources(int slot, ResourceType type, int amount) {
  StartRoutine(
      [](WarehouseController* self, int slot, ResourceType type, std::vector<int> items) -> tw::Routine {
        UiManager* ui = UiManager::Instance();
        const BagManager* bag = BagManager::Instance();
        const tw::Vector3 target = bag ? bag->BagRowTarget(type) : tw::Vector3::Zero();
        // An item may land after this warehouse is gone, so the landing callback holds a Ref and
        // checks it instead of keeping a raw pointer.
        tw::Ref<WarehouseController> ref(self);
        for (const int value : items) {
          const tw::Vector3 from = self->CircleLight()->GetTransform().Position();
          auto landed = [ref, slot, type, value] {
            if (WarehouseController* wc = ref.Get()) wc->ItemLanded(slot, type, value);
          };
          if (ui) {
            ui->CreateDropResources(from, target, type, landed);
          } else {
            landed();
          }
          auto& shown = self->mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(slot)];
          // Subtracts the item's value instead of copying the real stock, so the bar falls step by
          // step. With 30 shown and one unit delivered meanwhile, 31 is shown, and 1 remains once
          // items worth 30 have left.
          shown.resourceTemporaryQuantity = std::max(0, shown.resourceTemporaryQuantity - value);
          self->RefreshResourceProgress(slot);
          co_await tw::Wait(0.02f);
        }
      }(this, slot, type, WarehouseMath::CollectItems(amount)),
      "Collect");
}

// The transaction lasts until the function returns, so it spans both the bag's save and the
// warehouse's. inFlight must be lowered before SaveRecord, or the landed goods would be stored on
// both sides: with 30 flying and an item of 10, the bag gains 10 and the warehouse stores 20.
void WarehouseController::ItemLanded(int slot, ResourceType type, int value) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetResourceAudio(0.2f);
  BagManager* bag = BagManager::Instance();
  // Both sides in one step: the bag gains the item as the warehouse lets it go.
  tw::StorageTransaction step;
  if (slot >= 0 && static_cast<std::size_t>(slot) < inFlight.size()) {
    inFlight[static_cast<std::size_t>(slot)] = std::max(0, inFlight[static_cast<std::size_t>(slot)] - value);
  }
  if (bag) {
    bag->AddBagItemNum(type, false, value);
    bag->SaveAll();
  }
  SaveRecord();
}

void WarehouseController::InitWarehouseDialogData() {
  SyncUnlockedPonds();
  UiManager* ui = UiManager::Instance();
  tw::GameObject* list =
      ui && ui->warehouseDialog
          ? ui->warehouseDialog->FindChild({UiManager::kContent, WarehouseDialogLayout::kListContent})
          : nullptr;
  if (!list) return;
  const BagManager* bag = BagManager::Instance();
  const int gold = bag ? bag->GoldCoinNum() : 0;
  tw::Ref<WarehouseController> ref(this);
  tw::GameObject* storageRow = list->FindChild(WarehouseDialogLayout::kStorageRow);
  PlaceWarehouseStorageRow(*list, SlotCount());
  int rows = 0;
  for (int c = 0; c < list->ChildCount(); ++c) {
    tw::GameObject* row = list->Child(c);
    if (row == storageRow) continue;
    // Slots are numbered by counting the rows other than the storage row, wherever that one sits.
    // With it at child 2, children 0, 1 and 3 serve slots 0, 1 and 2.
    const int i = rows++;
    const bool used = i < SlotCount();
    row->SetActive(used);
    if (!used) {
      // A row this warehouse does not use must not buy for the warehouse that used it last.
      WireButton(row, false, {});
      continue;
    }
    const WarehouseDroneData& d = mData.warehouseDronesData[static_cast<std::size_t>(i)];
    const WarehouseResourcesData& r = mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)];
    const bool open = WarehouseMath::IsOpen(d.level, d.cost);
    SetText(row, {WarehouseDialogLayout::kTitle}, Term(d.title));
    Show(row, {WarehouseDialogLayout::kMask}, !r.unlock);
    Show(row, {WarehouseDialogLayout::kMessage, WarehouseDialogLayout::kUnlockNote}, !r.unlock);
    Show(row, {WarehouseDialogLayout::kUpgrade}, r.unlock);
    Show(row, {WarehouseDialogLayout::kMessage, WarehouseDialogLayout::kSpeed}, r.unlock);
    Show(row, {WarehouseDialogLayout::kMessage, WarehouseDialogLayout::kSpeedValue}, r.unlock);
    SetSprite(row, {WarehouseDialogLayout::kMessage, WarehouseDialogLayout::kIcon},
              BagManager::GetResourceIcon(d.resourceType));
    SetText(row, {WarehouseDialogLayout::kMessage, WarehouseDialogLayout::kSpeed}, Term("Speed") + ":");
    std::string speed = std::to_string(d.speed) + "%";
    // The gain is shown only for a drone already owned, because the first purchase brings the
    // drone at its base speed and adds nothing.
    if (d.level != 0 && open) speed += " " + Green("(+" + std::to_string(Config::DroneSpeedAddValue) + "%)");
    SetText(row, {WarehouseDialogLayout::kMessage, WarehouseDialogLayout::kSpeedValue}, speed);
    tw::GameObject* upgrade = row->FindChild(WarehouseDialogLayout::kUpgrade);
    Show(upgrade, {WarehouseDialogLayout::kLevel}, d.level > 0);
    SetText(upgrade, {WarehouseDialogLayout::kLevel}, Term("Level") + " " + std::to_string(d.level));
    Show(upgrade, {WarehouseDialogLayout::kMax}, !open);
    Show(upgrade, {WarehouseDialogLayout::kText}, open);
    Show(upgrade, {WarehouseDialogLayout::kCost}, open);
    // cost[level] is the price of the next level, so a level 2 drone reads the third entry. `open`
    // is tested first, so the list is not read when there is nothing left to buy.
    const bool affordable = open && r.unlock && gold >= d.cost[static_cast<std::size_t>(open ? d.level : 0)];
    if (open) {
      SetText(upgrade, {WarehouseDialogLayout::kText}, Term(d.level > 0 ? "Upgrade" : "Unlock"));
      SetText(upgrade, {WarehouseDialogLayout::kCost},
              "x" + GoldNum(d.cost[static_cast<std::size_t>(d.level)]).GoldCountText());
    }
    // The button belongs to the HUD and may outlast this warehouse, hence the Ref. The slot number
    // is captured by value because the loop moves on.
    WireButton(row, affordable, [ref, i] {
      if (WarehouseController* wc = ref.Get()) wc->UpgradeDrone(i);
    });
  }
  if (!storageRow) return;
  const WarehouseStorageData& s = mData.warehouseStorageData;
  const bool open = WarehouseMath::IsOpen(s.level, s.cost);
  SetText(storageRow, {WarehouseDialogLayout::kTitle}, Term("Warehouse Storage"));
  tw::GameObject* upgrade = storageRow->FindChild(WarehouseDialogLayout::kUpgrade);
  // Unlike a drone row, which keeps its level beside the maximum mark, the storage row hides its
  // level once nothing more can be bought.
  Show(upgrade, {WarehouseDialogLayout::kLevel}, s.level > 0 && open);
  SetText(upgrade, {WarehouseDialogLayout::kLevel}, Term("Level") + " " + std::to_string(s.level));
  Show(upgrade, {WarehouseDialogLayout::kMax}, !open);
  Show(upgrade, {WarehouseDialogLayout::kText}, open);
  Show(upgrade, {WarehouseDialogLayout::kCost}, open);
  if (open) {
    SetText(upgrade, {WarehouseDialogLayout::kText}, Term(s.level > 0 ? "Upgrade" : "Unlock"));
    SetText(upgrade, {WarehouseDialogLayout::kCost},
            "x" + GoldNum(s.cost[static_cast<std::size_t>(s.level)]).GoldCountText());
  }
  if (tw::GameObject* content = storageRow->FindChild(WarehouseDialogLayout::kStorageContent)) {
    for (int j = 0; j < content->ChildCount(); ++j) {
      tw::GameObject* item = content->Child(j);
      const bool used = j < SlotCount();
      item->SetActive(used);
      if (!used) continue;
      const auto& r = s.warehouseResourcesData[static_cast<std::size_t>(j)];
      SetSprite(item, {WarehouseDialogLayout::kIcon}, BagManager::GetResourceIcon(r.resourceType));
      std::string text = std::to_string(r.totalResource);
      if (open) text += " " + Green("(+" + std::to_string(WarehouseMath::kStorageStep) + ")");
      SetText(item, {WarehouseDialogLayout::kText}, text);
    }
  }
  WireButton(storageRow, open && gold >= s.cost[static_cast<std::size_t>(open ? s.level : 0)], [ref] {
    if (WarehouseController* wc = ref.Get()) wc->UpgradeWarehouse();
  });
}

void WarehouseController::UpgradeDrone(int position) {
  BagManager* bag = BagManager::Instance();
  if (!bag || position < 0 || position >= SlotCount()) return;
  WarehouseDroneData& d = mData.warehouseDronesData[static_cast<std::size_t>(position)];
  const bool unlocked = mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(position)].unlock;
  // The button showed the gold of the last fill; the gold of now decides.
  if (!unlocked || !WarehouseMath::IsOpen(d.level, d.cost) ||
      bag->GoldCoinNum() < d.cost[static_cast<std::size_t>(d.level)]) {
    InitWarehouseDialogData();
    return;
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayUpgradeAudio(0.6f);
  // Read before the level goes up, since the index would then point at the following price. Buying
  // from level 0 leaves the speed alone; from level 1 onwards each purchase adds
  // DroneSpeedAddValue.
  const int price = d.cost[static_cast<std::size_t>(d.level)];
  if (d.level > 0) d.speed += Config::DroneSpeedAddValue;
  const bool first = d.level == 0;
  ++d.level;
  {
    // The gold and the level it bought, together.
    tw::StorageTransaction step;
    bag->AddGoldCoinNumForChange(-price);
    SaveRecord();
  }
  // Runs after the purchase is saved, so the new drone is created from the updated record. Later
  // levels only pass the new speed on, through the loop below.
  if (first && !HasDrone(position)) {
    const auto& slot = mData.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(position)];
    CreateDrone(position, slot.resourceQuantity >= slot.totalResource);
  }
  for (DroneController* drone : workDrones) drone->UpdateDroneSpeed(position, d.speed);
  InitWarehouseDialogData();
  RefreshAll();
}

void WarehouseController::UpgradeWarehouse() {
  BagManager* bag = BagManager::Instance();
  if (!bag) return;
  WarehouseStorageData& s = mData.warehouseStorageData;
  if (!WarehouseMath::IsOpen(s.level, s.cost) || bag->GoldCoinNum() < s.cost[static_cast<std::size_t>(s.level)]) {
    InitWarehouseDialogData();
    return;
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayUpgradeAudio(0.6f);
  const int price = s.cost[static_cast<std::size_t>(s.level)];
  ++s.level;
  // Capacity grows in each stock record, so a slot that was full has room again. That must happen
  // before the drones are called back to work further down, or those waiting would still find
  // their slot full.
  for (auto& slot : s.warehouseResourcesData) slot.totalResource += WarehouseMath::kStorageStep;
  {
    tw::StorageTransaction step;
    bag->AddGoldCoinNumForChange(-price);
    SaveRecord();
  }
  InitWarehouseDialogData();
  const std::vector<DroneController*> drones = workDrones;
  for (DroneController* d : drones) d->WarehouseNotifyDroneStartWork();
  RefreshAll();
}

}  // namespace tidewater
