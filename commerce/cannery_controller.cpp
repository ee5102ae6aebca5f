/*
 * Runs the cannery as a chain of timed hand-offs: bag to fish shelf, shelf to belt, miniature
 * line, can shelf, and back to the bag. Start loads the records and stocks and lets two routines
 * refill the shelves; Update releases nothing until both have finished. Routines drive loading and
 * collecting, while tween callbacks carry each item on to its next stage. The stock maps are the
 * stored truth and the shelves are only their display, so a missing model, path or free place
 * never changes a count. Stage changes pass through NotificationManager when there is one and are
 * direct calls otherwise.
 */
#include "commerce/cannery_controller.h"

#include <algorithm>
#include <cmath>

#include "economy/bag_manager.h"
#include "foundation/base_utils.h"
#include "foundation/key.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "foundation/player_prefs_utils.h"
#include "meta/cannery_dialog.h"
#include "meta/ui_manager.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/storage_transaction.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "world/data_manager.h"
#include "world/game_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

// One pool serves all fish because they share a single template and SpawnFish sets the colour anew
// each time. Cans have a template per type, so each needs its own pool.
constexpr const char* kFishPool = "CanneryFish";
// Indexed by can index, in step with canTemplates; both hold five entries, so the range check in
// SpawnCan covers this array too.
constexpr const char* kCanPools[] = {"CanneryCan0", "CanneryCan1", "CanneryCan2", "CanneryCan3", "CanneryCan4"};
constexpr ResourceType kFishTypes[] = {ResourceType::Clownfish, ResourceType::PurpleFish, ResourceType::PinkFish,
                                       ResourceType::YellowFish, ResourceType::RedFish};

// A stored map as the shelf may hold it: only keys of the right kind, no negative counts.
tw::OrderedMap<ResourceType, int> Kept(const tw::OrderedMap<ResourceType, int>& stored, bool (*isKind)(ResourceType),
                                       std::string_view what) {
  tw::OrderedMap<ResourceType, int> kept;
  for (const auto& [type, count] : stored) {
    if (!isKind(type)) {
      tw::Log::Warning("The cannery's stored ", what, " hold ", static_cast<int>(type), ", which is not one; dropped");
      continue;
    }
    if (count < 0) tw::Log::Warning("The cannery's stored ", what, " of ", ResourceTypeName(type), " were negative");
    // A negative count still creates the key, with zero: a stored -3 becomes 0.
    kept[type] += std::max(0, count);
  }
  return kept;
}

// The restore routines wait between items, so they need a list that stays the same while the live
// map changes.
std::vector<std::pair<ResourceType, int>> Snapshot(const tw::OrderedMap<ResourceType, int>& map) {
  std::vector<std::pair<ResourceType, int>> copy;
  for (const auto& [type, count] : map) copy.emplace_back(type, count);
  return copy;
}

// Stops at zero and does not add a missing key, so an extra call cannot push a count negative.
void Decrement(tw::OrderedMap<ResourceType, int>& map, ResourceType type) {
  if (int* n = map.Find(type); n && *n > 0) --*n;
}

void Sound(AudiosType type) {
  if (NotificationManager* hub = NotificationManager::Instance()) hub->audioChangeAction.Raise(type, false);
}

// A path tween at `speed` units a second from the object's place through `points`.
tw::Tween PathAtSpeed(tw::GameObject* item, std::vector<tw::Vector3> points, float speed) {
  // The duration comes from the straight distances, including the stretch from the object's
  // present place to the first point. Stretches of 3 and 4 units at speed 2 give 7 / 2 = 3.5
  // seconds. Callers must therefore position the object before calling.
  float length = 0;
  tw::Vector3 at = item->GetTransform().Position();
  for (const tw::Vector3& p : points) {
    length += (p - at).Magnitude();
    at = p;
  }
  // The 0.05 second floor keeps a path of almost no length from getting a zero duration.
  return tw::Tweens::Path(item, std::move(points), std::max(0.05f, length / speed), tw::PathType::CatmullRom)
      .SetTarget(item);
}

// The upgrade's flourish: the upgraded part swells and springs back.
void Pulse(tw::GameObject* part) {
  if (!part) return;
  // A second purchase may come while the part is still swelling; ending the earlier tween first
  // keeps two of them from driving the same scale.
  tw::Tweens::Kill(part, true);
  part->GetTransform().SetLocalScale(tw::Vector3::One() * 1.15f);
  // Ends at scale 1, so the part's resting scale has to be 1.
  tw::Tweens::Scale(part, 1.0f, 0.4f).SetEase(tw::Ease::OutBack);
}

}  // namespace

// The order matters: the storage record sizes the fish shelf, and both shelves and both stocks
// must be ready before the restore routines copy the counts and ask for places.
void CanneryController::Start() {
  storageData = cannery::Merge(cannery::DesignerStorage(),
                               PlayerPrefsUtils::GetRecord(Key::factoryStorage, cannery::DesignerStorage()));
  speedData = cannery::Merge(cannery::DesignerSpeed(),
                             PlayerPrefsUtils::GetRecord(Key::factorySpeed, cannery::DesignerSpeed()));
  const int piles = fishContent ? fishContent->ChildCount() : 0;
  // The limit is shared evenly among the piles by whole-number division: 60 over 6 piles gives 10
  // layers. Without piles the shelf gets 0 layers and the division is skipped.
  fishShelf = FishShelf(piles, piles > 0 ? storageData.fishUpperLimit / piles : 0);
  canShelf = CanShelf(canContent ? canContent->ChildCount() : 0);
  DataManager* data = DataManager::Instance();
  fishStock = Kept(data ? data->LoadFactoryData(Key::factoryFish) : tw::OrderedMap<ResourceType, int>{},
                   &BagManager::IsFish, "fish");
  canStock = Kept(data ? data->LoadFactoryData(Key::factoryCan) : tw::OrderedMap<ResourceType, int>{},
                  &BagManager::IsCan, "cans");
  if (NotificationManager* hub = NotificationManager::Instance()) {
    // The hub may still hold this listener after the controller is gone, so it keeps a Ref and
    // does nothing once that is empty.
    hub->factoryCreateResourcesAction.Add([self = tw::Ref<CanneryController>(this)](ResourceType fish) {
      if (CanneryController* c = self.Get()) c->FishInside(fish);
    });
    hub->factoryCreateCanAction.Add([self = tw::Ref<CanneryController>(this)](ResourceType can) {
      if (CanneryController* c = self.Get()) c->CanOut(can);
    });
  }
  if (canvas) {
    if (const tw::Camera* camera = tw::Camera::Main())
      canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
  }
  RefreshProgress();
  // Each restore walks its own copy: fish the player adds meanwhile land in slots of their own and
  // change the live counts, never the walk.
  StartRoutine(RestoreFish(Snapshot(fishStock)), "restoreFish");
  StartRoutine(RestoreCans(Snapshot(canStock)), "restoreCans");
}

void CanneryController::OnDestroying() {
  // Leaving the hall here returns the movement lock, the camera mask and the interface, which
  // would otherwise stay in their hall state after the cannery is gone.
  if (inHall) LeaveHall();
}

// Puts the stored fish back one by one with a short pause, so a large stock does not spawn in a
// single frame. The counts are already in fishStock, so only the shelf changes here.
tw::Routine CanneryController::RestoreFish(std::vector<std::pair<ResourceType, int>> snapshot) {
  for (const auto& [type, count] : snapshot) {
    for (int i = 0; i < count; ++i) {
      const std::optional<int> pile = fishShelf.Target();
      if (!pile) continue;  // counted but not shown until a later start finds room
      tw::GameObject* fish = SpawnFish(type, fishContent->Child(*pile));
      // The item goes in already settled, because it is placed straight in its slot and no flight
      // will settle it later.
      const ShelfSlot slot = fishShelf.Reserve(*pile, {type, fish, true});
      if (fish) fish->GetTransform().SetPosition(FishSlotPosition(slot));
      RefreshProgress();
      co_await tw::Wait(kRestorePause);
    }
  }
  // Reached for an empty stock too, so a new cannery also starts its conveyor.
  isInitFishFinish = true;
}

// canStock includes cans that were on the belt when the game closed; onBelt is not stored and
// starts empty, so those cans come back here like the others.
tw::Routine CanneryController::RestoreCans(std::vector<std::pair<ResourceType, int>> snapshot) {
  for (const auto& [type, count] : snapshot) {
    for (int i = 0; i < count; ++i) {
      const std::optional<int> pile = canShelf.Target();
      if (!pile) continue;
      tw::GameObject* can = SpawnCan(type, canContent->Child(*pile));
      const ShelfSlot slot = canShelf.Reserve(*pile, {type, can, true});
      if (can) can->GetTransform().SetPosition(CanSlotPosition(slot));
      co_await tw::Wait(kRestorePause);
    }
  }
  isInitCanFinish = true;
}

void CanneryController::Update() {
  if (canvas) {
    const Player* player = Player::Instance();
    canvas->SetActive(!player || !player->IsGame());
  }
  // Time spent restoring does not count towards the first transfer, because the timer is only
  // advanced below this line.
  if (!IsRestored()) return;
  timer += tw::Time::DeltaTime();
  const float rate = speedData.fishUpperLimit;
  // The bought value is used as fish per second; zero or less stops the conveyor and avoids
  // dividing by zero below.
  if (rate <= 0) return;
  const float interval = 1 / rate;
  if (timer < interval || fishShelf.Settled() == 0) return;
  // The part of a frame past the interval counts towards the next fish, so a full shelf leaves at
  // the bought rate; a timer that grew while the shelf was empty starts again from nothing.
  timer = timer - interval < interval ? timer - interval : 0;
  Transmission();
}

// Moves one fish from the shelf to the belt. The stocks change and are saved before any animation,
// so the tweens that follow only show a move already made.
void CanneryController::Transmission() {
  const auto taken = fishShelf.Take();
  if (!taken) return;
  const ResourceType fish = taken->second.type;
  const ResourceType can = BagManager::GetCanType(fish);
  Decrement(fishStock, fish);
  canStock[can] += 1;
  // Counted in canStock and here at once; CanOut takes it off onBelt when the can leaves the belt,
  // while canStock keeps it until it reaches the bag.
  onBelt[can] += 1;
  ++transfers;
  SaveStocks();
  RefreshProgress();
  tw::GameObject* item = taken->second.object;
  // With no model or no belt path the fish skips the ride and goes straight to the canning line,
  // so a can still comes out.
  if (!item || pathEntrance.empty()) {
    Recycle(item);
    FishInside(fish);
    return;
  }
  GameManager* game = GameManager::Instance();
  item->SetParent(game && game->Content() ? game->Content() : &GetGameObject());
  // Read after the change of parent, so the arc begins where the fish now is.
  const tw::Vector3 start = item->GetTransform().Position();
  const BaseUtils::BallPath arc = BaseUtils::CreateBallPath(start, World(pathEntrance.front()), 5, tw::Vector3::Up());
  tw::Tweens::Path(item, {arc.begin(), arc.end()}, kToBeltTime)
      .SetTarget(item)
      .OnComplete([this, ref = tw::Ref<tw::GameObject>(item), fish] {
        tw::GameObject* go = ref.Get();
        if (!go) return;
        // The first tween lifts the fish to the start of the belt; this one, begun only when it
        // arrives, follows the waypoints at belt speed.
        PathAtSpeed(go, WorldPath(pathEntrance), kBeltSpeed).OnComplete([this, ref, fish] {
          Recycle(ref.Get());
          if (NotificationManager* hub = NotificationManager::Instance()) {
            // The listener added in Start calls FishInside, so only one of these two branches may
            // run; doing both would make two cans from one fish.
            hub->factoryCreateResourcesAction.Raise(fish);
          } else {
            FishInside(fish);
          }
        });
      });
}

// Shows the miniature line in two legs, a small fish and then a small can, and then reports the
// can. Each leg that lacks a path or a model is cut short by calling done at once, so one can
// comes out either way.
void CanneryController::FishInside(ResourceType fish) {
  const ResourceType can = BagManager::GetCanType(fish);
  auto done = [this, can] {
    if (NotificationManager* hub = NotificationManager::Instance()) {
      hub->factoryCreateCanAction.Raise(can);
    } else {
      CanOut(can);
    }
  };
  tw::GameObject* mini = pathInside1.empty() ? nullptr : SpawnFish(fish, &GetGameObject());
  if (!mini) {
    done();
    return;
  }
  mini->GetTransform().SetLocalScale(tw::Vector3::One() * kInsideScale);
  // Placed before PathAtSpeed, which measures the length from the object's current position.
  mini->GetTransform().SetPosition(World(pathInside1.front()));
  PathAtSpeed(mini, WorldPath(pathInside1), kInsideSpeed).OnComplete([this, ref = tw::Ref(mini), can, done] {
    Recycle(ref.Get());
    tw::GameObject* small = pathInside2.empty() ? nullptr : SpawnCan(can, &GetGameObject());
    if (!small) {
      done();
      return;
    }
    small->GetTransform().SetLocalScale(tw::Vector3::One() * kInsideScale);
    small->GetTransform().SetPosition(World(pathInside2.front()));
    PathAtSpeed(small, WorldPath(pathInside2), kInsideSpeed).OnComplete([this, ref2 = tw::Ref(small), done] {
      Recycle(ref2.Get());
      done();
    });
  });
}

// Carries the can along the exit path and then onto the can shelf. canStock is not touched,
// because Transmission already counted the can.
void CanneryController::CanOut(ResourceType can) {
  // Runs at the end of the belt, or at once with null when there is no model or path.
  auto land = [this, can](tw::GameObject* item) {
    Decrement(onBelt, can);
    const std::optional<int> pile = canShelf.Target();
    if (!pile) {
      // With no room on the shelf only the model goes; the can stays in canStock, and a later
      // start can show it.
      Recycle(item);
      return;
    }
    // The place is taken before the flight, so another can landing meanwhile is given a different
    // one. It settles only when the flight ends.
    const ShelfSlot slot = canShelf.Reserve(*pile, {can, item, false});
    if (!item) {
      // A can without a model has no flight, so it settles now and can still be collected.
      canShelf.Settle(slot);
      return;
    }
    item->SetParent(canContent->Child(*pile));
    const BaseUtils::BallPath arc =
        BaseUtils::CreateBallPath(item->GetTransform().Position(), CanSlotPosition(slot), 5, tw::Vector3::Up());
    tw::Tweens::Path(item, {arc.begin(), arc.end()}, kCanFlightTime).SetTarget(item).OnComplete([this, slot] {
      canShelf.Settle(slot);
    });
  };
  tw::GameObject* item = pathExit.empty() ? nullptr : SpawnCan(can, &GetGameObject());
  if (!item) {
    land(nullptr);
    return;
  }
  item->GetTransform().SetLocalScale(tw::Vector3::One());
  item->GetTransform().SetPosition(World(pathExit.front()));
  PathAtSpeed(item, WorldPath(pathExit), kBeltSpeed).OnComplete([ref = tw::Ref(item), land] { land(ref.Get()); });
}

// What may still be sent: the bag's shown number less the fish in the air. With 5 in the bag and 2
// flying, 3 are left, which keeps one fish from being sent twice. Without a bag the answer is 0.
int CanneryController::Available(ResourceType fish) const {
  const BagManager* bag = BagManager::Instance();
  if (!bag) return 0;
  const int position = BagManager::GetResourcesForBagPosition(fish);
  const int flying = loading.Find(fish) ? *loading.Find(fish) : 0;
  return bag->ShownNum(position) - flying;
}

void CanneryController::StartLoading() {
  // Stopping the old routine first means that stepping on the pad again never leaves two loaders
  // running.
  StopRoutine(loader);
  loader = StartRoutine(Load(), "load");
}

void CanneryController::StopLoading() {
  // Only the loop ends. Fish already in the air are carried by their tweens and still land through
  // LandFish.
  StopRoutine(loader);
  loader = {};
}

tw::Routine CanneryController::Load() {
  while (true) {
    // A full shelf is tried again after a pause, since the conveyor may free a place while the
    // player stays on the pad.
    if (fishShelf.IsFull()) {
      co_await tw::Wait(kStepPause);
      continue;
    }
    BagManager* bag = BagManager::Instance();
    const std::size_t rows = bag ? bag->GetBagData().resourcesData.size() : 0;
    for (std::size_t i = 0; i < rows; ++i) {
      // The bag is fetched and its size checked again for each row, because it may have changed
      // during the wait at the end of the last one.
      bag = BagManager::Instance();
      if (!bag || i >= bag->GetBagData().resourcesData.size()) break;
      const ResourceType type = bag->GetBagData().resourcesData[i].type;
      if (!BagManager::IsFish(type) || Available(type) <= 0) continue;
      const std::optional<int> pile = fishShelf.Target();
      if (!pile) break;
      // Raised before the row's text is set, so Available already leaves this fish out.
      loading[type] += 1;
      tw::GameObject* fish = SpawnFish(type, fishContent->Child(*pile));
      const ShelfSlot slot = fishShelf.Reserve(*pile, {type, fish, false});
      // The row shows the fish as gone at once; it leaves the stored bag when it lands.
      if (bag->BagContent()) {
        const int position = BagManager::GetResourcesForBagPosition(type);
        if (position < bag->BagContent()->ChildCount()) {
          tw::GameObject* row = bag->BagContent()->Child(position);
          if (tw::GameObject* num = row->FindChild(BagManager::kRowNum)) {
            if (auto* text = num->GetComponent<tw::UiText>()) text->SetText(std::to_string(Available(type)));
          }
          if (Available(type) <= 0) row->SetActive(false);
        }
      }
      const Player* player = Player::Instance();
      if (fish) {
        fish->GetTransform().SetPosition(player ? player->GetTransform().Position() : GetTransform().Position());
        const BaseUtils::BallPath arc =
            BaseUtils::CreateBallPath(fish->GetTransform().Position(), FishSlotPosition(slot), 10, tw::Vector3::Up());
        tw::Tweens::Path(fish, {arc.begin(), arc.end()}, kLoadFlightTime)
            .SetTarget(fish)
            .OnComplete([this, ref = tw::Ref(fish), slot, type] { LandFish(ref, slot, type); });
      } else {
        // Without a model there is no flight to wait for, so the fish is counted as landed
        // straight away.
        LandFish(nullptr, slot, type);
      }
      Sound(AudiosType::ItemDrop);
      co_await tw::Wait(kStepPause);
    }
    co_await tw::Wait(kStepPause);
  }
}

// The moment the fish changes owner: the bag loses one and the shelf gains one. With 5 in the bag
// and 3 on the shelf this gives 4 and 4, the same total of 8.
void CanneryController::LandFish(tw::Ref<tw::GameObject> fish, ShelfSlot slot, ResourceType type) {
  // Done before the checks, so the flight is closed whether the fish is kept or dropped.
  Decrement(loading, type);
  BagManager* bag = BagManager::Instance();
  // A negative position turns into a huge unsigned number and so fails the size check below.
  const auto position = static_cast<std::size_t>(BagManager::GetResourcesForBagPosition(type));
  if (!bag || position >= bag->GetBagData().resourcesData.size() ||
      bag->GetBagData().resourcesData[position].num <= 0) {
    // The bag no longer holds it (reset meanwhile): the fish was never the cannery's.
    tw::Log::Warning("A fish landed on the cannery shelf that the bag no longer holds; it is dropped");
    // Gives back the place reserved for the flight, which would otherwise stay taken by a fish
    // that was never added.
    fishShelf.Release(slot);
    Recycle(fish.Get());
    RefreshProgress();
    return;
  }
  auto& rows = bag->MutableBagData().resourcesData;
  fishShelf.Settle(slot);
  rows[position].num -= 1;
  fishStock[type] += 1;
  {
    // Bag and shelf are saved within this one block, so no stored state has the fish in both or in
    // neither. The block closes before the display is refreshed.
    tw::StorageTransaction step;
    bag->SaveAll();
    SaveStocks();
  }
  bag->RefreshBagItem(static_cast<int>(position));
  RefreshProgress();
}

void CanneryController::StartCollecting() {
  StopRoutine(collector);
  collector = StartRoutine(Collect(), "collect");
}

void CanneryController::StopCollecting() {
  StopRoutine(collector);
  collector = {};
}

// Takes at most one can per pause until StopCollecting ends the routine. The shelf model goes back
// to its pool at once, and UiManager shows the flight to the bag row.
tw::Routine CanneryController::Collect() {
  while (true) {
    if (const std::optional<ShelfSlot> slot = canShelf.Offer()) {
      // No wait separates this from Offer, so the offered pile still has its can on top.
      const std::optional<ShelfItem> can = canShelf.TakeTop(slot->pile);
      Recycle(can->object);
      const Player* player = Player::Instance();
      const tw::Vector3 from = player ? player->GetTransform().Position() : GetTransform().Position();
      UiManager* ui = UiManager::Instance();
      BagManager* bag = BagManager::Instance();
      const ResourceType type = can->type;
      // The flight may end after the cannery is gone, hence the Ref.
      auto arrived = [self = tw::Ref<CanneryController>(this), type] {
        if (CanneryController* c = self.Get()) c->CanArrived(type);
      };
      if (ui && bag) {
        ui->CreateDropResources(from, bag->BagRowTarget(type), type, {}, arrived);
      } else {
        arrived();
      }
    }
    co_await tw::Wait(kStepPause);
  }
}

void CanneryController::CanArrived(ResourceType can) {
  BagManager* bag = BagManager::Instance();
  // Without a bag the can stays in canStock, so it is not lost from the stored count.
  if (!bag) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetResourceAudio(0.2f);
  // Opened before either count changes, so the bag's gain and the cannery's loss are saved
  // together.
  tw::StorageTransaction step;
  Decrement(canStock, can);
  bag->AddBagItemNum(can, false, 1);
  bag->SaveAll();
  SaveStocks();
}

void CanneryController::SaveStocks() {
  DataManager* data = DataManager::Instance();
  if (!data) return;
  tw::StorageTransaction step;
  data->SaveFactoryData(Key::factoryFish, fishStock);
  data->SaveFactoryData(Key::factoryCan, canStock);
}

void CanneryController::RefreshProgress() {
  // Counts settled fish only, so one still flying in does not move the bar. With 12 of 40 the fill
  // is 0.3; a capacity of 0 shows an empty bar.
  const int shown = fishShelf.Settled();
  const int capacity = storageData.fishUpperLimit;
  if (progressText) progressText->SetText(std::to_string(shown) + "/" + std::to_string(capacity));
  if (progressFill) {
    progressFill->SetFillAmount(capacity > 0 ? static_cast<float>(shown) / static_cast<float>(capacity) : 0.0f);
  }
}

tw::GameObject* CanneryController::SpawnFish(ResourceType type, tw::GameObject* parent) {
  if (!fishTemplate) return nullptr;
  tw::GameObject* fish = ObjectPool::Instance().Spawn(*fishTemplate, kFishPool, parent);
  if (!fish) return nullptr;
  fish->SetActive(true);
  // A pooled fish may last have been the miniature one at scale 0.2, so scale and rotation are
  // reset on each spawn.
  fish->GetTransform().SetLocalScale(tw::Vector3::One());
  fish->GetTransform().SetLocalRotation(tw::Quaternion::Identity());
  const tw::Color colour = fishColors[static_cast<std::size_t>(Player::GetFishColorIndex(type))];
  for (auto* part : fish->GetComponentsInChildren<tw::MeshRenderer>()) {
    // Parts named "Eye" keep their own colour; the others take the colour of the fish type.
    if (part->GetGameObject().Name() != "Eye") part->SetColor(colour);
  }
  return fish;
}

tw::GameObject* CanneryController::SpawnCan(ResourceType can, tw::GameObject* parent) {
  const int index = BagManager::GetCanIndex(can);
  // A type with no can index or no template gives null, which the callers treat as a can without a
  // model.
  if (index < 0 || index >= static_cast<int>(canTemplates.size()) || !canTemplates[static_cast<std::size_t>(index)]) {
    return nullptr;
  }
  tw::GameObject* item =
      ObjectPool::Instance().Spawn(*canTemplates[static_cast<std::size_t>(index)], kCanPools[index], parent);
  if (!item) return nullptr;
  item->SetActive(true);
  item->GetTransform().SetLocalScale(tw::Vector3::One());
  item->GetTransform().SetLocalRotation(tw::Quaternion::Identity());
  return item;
}

void CanneryController::Recycle(tw::GameObject* item) {
  if (!item) return;
  // A tween left running would go on moving the object after the pool hands it out again. Null is
  // accepted, so callers can pass an expired Ref or an item without a model.
  tw::Tweens::Kill(item);
  ObjectPool::Instance().Unspawn(item);
}

// The waypoints are stored relative to the cannery, so the same paths fit wherever the building
// stands.
tw::Vector3 CanneryController::World(tw::Vector3 local) const { return GetTransform().TransformPoint(local); }

std::vector<tw::Vector3> CanneryController::WorldPath(const std::vector<tw::Vector3>& local) const {
  std::vector<tw::Vector3> points;
  points.reserve(local.size());
  for (const tw::Vector3& p : local) points.push_back(World(p));
  return points;
}

tw::Vector3 CanneryController::FishSlotPosition(ShelfSlot slot) const {
  const tw::GameObject* pile = fishContent ? fishContent->Child(slot.pile) : nullptr;
  const tw::Vector3 base = pile ? pile->GetTransform().Position() : GetTransform().Position();
  // Layer 0 lies at the pile's own position and layer 3 at 3 x 0.12 = 0.36 above it.
  return base + tw::Vector3{0, kFishLayer * static_cast<float>(slot.layer), 0};
}

tw::Vector3 CanneryController::CanSlotPosition(ShelfSlot slot) const {
  const tw::GameObject* pile = canContent ? canContent->Child(slot.pile) : nullptr;
  const tw::Vector3 base = pile ? pile->GetTransform().Position() : GetTransform().Position();
  return base + tw::Vector3{0, kCanLayer * static_cast<float>(slot.layer), 0};
}

void CanneryController::EnterHall() {
  // Entering twice has no effect, so the lock and the camera mask are set once and LeaveHall
  // undoes them once.
  if (inHall) return;
  inHall = true;
  if (Player* player = Player::Instance()) {
    player->SetMovementLock(kHallLock, true);
    player->SetIsIndoor(true);
  }
  if (CameraManager* cameras = CameraManager::Instance())
    cameras->AddMainCullingMask(false, CameraManager::kIndoorLayer);
  if (hallCamera) hallCamera->GetGameObject().SetActive(true);
  // The rows are filled before the dialog is shown, so it opens with current prices and gold.
  InitFactoryDialogData();
  if (UiManager* ui = UiManager::Instance()) {
    ui->ShowTemporaryUi(false, kHallLock);
    ui->ShowFactoryDialog();
  }
}

void CanneryController::LeaveHall() {
  if (!inHall) return;
  inHall = false;
  if (hallCamera) hallCamera->GetGameObject().SetActive(false);
  if (CameraManager* cameras = CameraManager::Instance())
    cameras->AddMainCullingMask(true, CameraManager::kIndoorLayer);
  if (UiManager* ui = UiManager::Instance()) {
    ui->HideFactoryDialog();
    ui->ShowTemporaryUi(true, kHallLock);
    ui->ShowFactoryUi(false);
  }
  if (Player* player = Player::Instance()) {
    // Must use the same holder name as EnterHall, or the lock taken there would stay on.
    player->SetMovementLock(kHallLock, false);
    player->SetIsIndoor(false);
  }
}

void CanneryController::InitFactoryDialogData() {
  const BagManager* bag = BagManager::Instance();
  const int gold = bag ? bag->GoldCoinNum() : 0;
  const UiManager* ui = UiManager::Instance();
  if (!ui || !ui->FactoryDialog()) return;
  // The dialog keeps these button handlers, so they hold a Ref rather than the bare pointer.
  const tw::Ref<CanneryController> self(this);
  FillCanneryDialog(
      *ui->FactoryDialog(), cannery::SpeedRow(speedData, gold), cannery::StorageRow(storageData, gold),
      [self] {
        if (CanneryController* c = self.Get()) c->UpgradeSpeed();
      },
      [self] {
        if (CanneryController* c = self.Get()) c->UpgradeStorage();
      });
}

bool CanneryController::PayForUpgrade(std::optional<int> price, const std::function<void()>& storeRecord) {
  BagManager* bag = BagManager::Instance();
  if (!price || !bag) {
    // An offer that no longer holds still refreshes the dialog, so the player sees the present
    // price and gold.
    InitFactoryDialogData();
    return false;
  }
  {
    // The gold and the upgrade record are written in one step, so neither can be stored without
    // the other. storeRecord saves the member as it stands now, which is why the callers run the
    // purchase check first.
    tw::StorageTransaction step;
    bag->AddGoldCoinNum(-*price, false);
    bag->SaveAll();
    storeRecord();
  }
  // Refilled after the payment, so the rows show the next level and the gold that is left.
  InitFactoryDialogData();
  Sound(AudiosType::CLICK);
  Sound(AudiosType::LEVEL_UP);
  return true;
}

void CanneryController::UpgradeSpeed() {
  const BagManager* bag = BagManager::Instance();
  const std::optional<int> price = bag ? cannery::BuySpeed(speedData, bag->GoldCoinNum()) : std::nullopt;
  // Nothing else needs updating, because Update reads the rate from speedData each frame.
  if (PayForUpgrade(price, [this] { PlayerPrefsUtils::SetRecord(Key::factorySpeed, speedData); })) Pulse(canContent);
}

void CanneryController::UpgradeStorage() {
  const BagManager* bag = BagManager::Instance();
  const std::optional<int> price = bag ? cannery::BuyStorage(storageData, bag->GoldCoinNum()) : std::nullopt;
  if (!PayForUpgrade(price, [this] { PlayerPrefsUtils::SetRecord(Key::factoryStorage, storageData); })) return;
  const int piles = fishShelf.Piles();
  // Uses the same division as Start, so the shelf has the same height after a restart. Raising the
  // limit from 60 to 72 over 6 piles takes it from 10 to 12 layers.
  fishShelf.SetMaxLayers(piles > 0 ? storageData.fishUpperLimit / piles : 0);
  RefreshProgress();
  Pulse(fishContent);
}

}  // namespace tidewater
