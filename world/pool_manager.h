#pragma once
// The registry of the island's fish ponds: derives a pond's state from its sections and finds
// ponds by id.

#include "foundation/singleton.h"
#include "foundation/types/pool_states.h"

namespace tidewater {

class WholeFishPondController;

class PoolManager : public Singleton<PoolManager> {
 public:
  PoolManager() = default;
  PoolManager(const PoolManager&) = delete;
  PoolManager& operator=(const PoolManager&) = delete;

  tw::GameObject* poolContent = nullptr;  // the root of all ponds, set by the scene builder
  tw::GameObject* PoolContent() const { return poolContent; }

  /// Derives the state of the pond whose "Content" is `content` from its active sections, applies
  /// it to the pond and returns it (Null when `content` is null or has no pond). One distinct
  /// section state is the pond's; {Null, Fry} gives Null, {Fry, Collect} Fry, {Collect, Null}
  /// Collect; no active section, or all three at once, leaves the pond as it is. Called every
  /// frame by the player's probe and after every harvest.
  PoolStates CheckFishPoolStates(tw::GameObject* content);
  /// The pond state derived from the sections' distinct states (`current` when undecided).
  static PoolStates DeriveStates(bool hasNull, bool hasFry, bool hasCollect, PoolStates current);
  /// The pond with id `id`; null with an error line when there is none.
  WholeFishPondController* GetPoolForId(int id);
  /// Whether the first section of pond `id` is open (false for an unknown pond).
  bool GetPoolUnlockForId(int id);
  /// Tells the warehouses that pond `id` has opened.
  void PoolUnlock(int id);
};

}  // namespace tidewater
