/*
 * Turns the states of a pond's sections into the state of the pond, and finds ponds by id.
 * CheckFishPoolStates notes which states occur among the open sections, DeriveStates reduces them
 * to one, and SetStates on the pond applies it, which may start a restock. Lookups by id need
 * poolContent; the state check works from the Content it is given.
 */
#include "world/pool_manager.h"

#include "commerce/warehouse_manager.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "world/pool_controller.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {

PoolStates PoolManager::DeriveStates(bool hasNull, bool hasFry, bool hasCollect, PoolStates current) {
  const int distinct = int{hasNull} + int{hasFry} + int{hasCollect};
  if (distinct == 1) return hasNull ? PoolStates::Null : (hasFry ? PoolStates::Fry : PoolStates::Collect);
  if (distinct == 2) {
    // With two states present the absent one names the pair, so no Collect here means Null and
    // Fry.
    if (!hasCollect) return PoolStates::Null;
    if (!hasNull) return PoolStates::Fry;
    return PoolStates::Collect;
  }
  // All three at once: the ripe sections stay harvestable, as with {Collect, Null}.
  if (distinct == 3) return PoolStates::Collect;
  return current;
}

PoolStates PoolManager::CheckFishPoolStates(tw::GameObject* content) {
  tw::GameObject* pondObject = content ? content->Parent() : nullptr;
  auto* pond = pondObject ? pondObject->GetComponent<WholeFishPondController>() : nullptr;
  if (!pond) return PoolStates::Null;
  bool hasNull = false, hasFry = false, hasCollect = false;
  for (int i = 0; i < content->ChildCount(); ++i) {
    const tw::GameObject* section = content->Child(i);
    // A closed section that is still empty would add Null to the set, and a pond whose open
    // sections are all stocked would come out as Null instead of Fry.
    if (!section->ActiveSelf()) continue;
    const auto* pool = section->GetComponent<PoolController>();
    if (!pool) continue;
    switch (pool->States()) {
      case PoolStates::Null:
        hasNull = true;
        break;
      case PoolStates::Fry:
        hasFry = true;
        break;
      case PoolStates::Collect:
        hasCollect = true;
        break;
    }
  }
  // Repeating this with nothing changed has no effect, since SetStates returns at once for the
  // same state.
  pond->SetStates(DeriveStates(hasNull, hasFry, hasCollect, pond->States()));
  return pond->States();
}

WholeFishPondController* PoolManager::GetPoolForId(int id) {
  if (poolContent) {
    for (int i = 0; i < poolContent->ChildCount(); ++i) {
      auto* pond = poolContent->Child(i)->GetComponent<WholeFishPondController>();
      if (pond && pond->Id() == id) return pond;
    }
  }
  tw::Log::Error("未找到该鱼池,请排查 (pond id ", id, ")");
  return nullptr;
}

bool PoolManager::GetPoolUnlockForId(int id) {
  const WholeFishPondController* pond = GetPoolForId(id);
  const tw::GameObject* content = pond ? pond->GetGameObject().FindChild(WholeFishPondController::kContent) : nullptr;
  return content && content->ChildCount() > 0 && content->Child(0)->ActiveSelf();
}

void PoolManager::PoolUnlock(int id) {
  if (WarehouseManager* warehouses = WarehouseManager::Instance()) warehouses->NotifyWarehousePoolUnlock(id);
}

}  // namespace tidewater
