#include "world/ground.h"

namespace tidewater {

void Ground::SetRequiredCost(int cost) {
  requiredCost = cost;
  newNum = cost;
}
void Ground::Consumption(int value) { requiredCost -= value; }
void Ground::ChangeValue(int value) { newNum -= value; }
void Ground::UnlockGround() {}
bool Ground::IsHaveBuild() const { return false; }
void Ground::PlatChangeNotify() {}
void Ground::Awake() {}
void Ground::Start() { newNum = requiredCost; }

}  // namespace tidewater
