#include "world/pool_controller.h"

namespace tidewater {

void PoolController::ChangeStates(PoolStates) {}
void PoolController::Fry() { states = PoolStates::Collect; }
void PoolController::Awake() {}
void PoolController::OnParticleCollision(tw::GameObject&) {}

}  // namespace tidewater
