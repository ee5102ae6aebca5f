#include "commerce/shop_controller.h"

namespace tidewater {

bool ShopController::BagChangeNotify() { return false; }
void ShopController::InitSellList() {}
void ShopController::Start() {}
void ShopController::OnTriggerEnter(tw::Collider&) {}
void ShopController::OnTriggerExit(tw::Collider&) {}

}  // namespace tidewater
