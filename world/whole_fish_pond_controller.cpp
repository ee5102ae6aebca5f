#include "world/whole_fish_pond_controller.h"

namespace tidewater {

void WholeFishPondController::SetStates(PoolStates s) { states = s; }
void WholeFishPondController::SetPoolGroundNum(int num) { poolGroundNum = num; }
void WholeFishPondController::ChangeStates(std::function<void()>) {}
void WholeFishPondController::CalculatePromptCenterPoint() {}
tw::Vector3 WholeFishPondController::CalculatePromptCenterPoint2() { return {}; }
void WholeFishPondController::InitGround() { ++poolGroundNum; }
void WholeFishPondController::HarvestFishPond() {}
void WholeFishPondController::AddPoolObserver(PoolObserver*) {}
void WholeFishPondController::NotifyPoolStatesChangeNotify(PoolStates) {}
void WholeFishPondController::Awake() {}
void WholeFishPondController::Start() {}
void WholeFishPondController::Update() {}

}  // namespace tidewater
