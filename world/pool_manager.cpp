#include "world/pool_manager.h"

namespace tidewater {

PoolStates PoolManager::CheckFishPoolStates(tw::GameObject*) { return PoolStates::Null; }
WholeFishPondController* PoolManager::GetPoolForId(int) { return nullptr; }
bool PoolManager::GetPoolUnlockForId(int) { return false; }
void PoolManager::PoolUnlock(int) {}

}  // namespace tidewater
