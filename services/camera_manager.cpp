/*
 * Switches between virtual cameras, some by activating their objects and others by changing
 * priority. Views that take over from the follow camera raise isShowNoMainCamera through
 * BeginSpecialView, and hiding them lowers it only after a delay, through ClearFlagAfter. The
 * house, indoor and house-upgrade switches leave that flag alone. Separately, it maps screen
 * points to world points on a reserved layer and edits the rendering camera's culling mask.
 */
#include "services/camera_manager.h"

#include <algorithm>

#include "foundation/config.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"

namespace tidewater {

namespace {
constexpr float kUiCheckRayLength = 1000;
}

// Looks the name up first, so repeated calls return the same layer. Otherwise it claims the first
// unnamed layer from the preferred index upward, moving on when a layer is taken or cannot be
// defined.
int CameraManager::UiCheckLayer() {
  constexpr const char* kName = "UiCheck";
  if (const int layer = tw::LayerMask::NameToLayer(kName); layer >= 0) return layer;
  for (int layer = kPreferredUiCheckLayer; layer < tw::LayerMask::kLayerCount; ++layer) {
    if (tw::LayerMask::LayerToName(layer).empty() && tw::LayerMask::DefineLayer(layer, kName)) return layer;
  }
  tw::Log::Warning("CameraManager: no free layer left for \"UiCheck\"; screen points map to the origin");
  return -1;
}

// The result is dropped; the call is made so that the layer has its name before UiPosToWorld first
// needs it.
void CameraManager::OnAwake() { UiCheckLayer(); }

// A view shown before this step has already raised the flag, and resetting the priorities would
// then hide it.
void CameraManager::Start() {
  // Both priority-switched views start handed back to the follow camera, whatever the builder left.
  if (!isShowNoMainCamera) {
    if (warehouseCamera) warehouseCamera->SetCameraPriority(kHiddenPriority);
    if (mapCamera) mapCamera->SetCameraPriority(kHiddenPriority);
  }
}

void CameraManager::BeginSpecialView() {
  isShowNoMainCamera = true;
  // A clear still waiting from an earlier hide would lower the flag under the new view, for
  // example when the warehouse opens just after the map closes.
  for (tw::Tween& clear : pendingClears_) clear.Kill();
  pendingClears_.clear();
}

void CameraManager::ClearFlagAfter(float seconds) {
  // Finished timers are dropped here so the list does not grow with each hide.
  std::erase_if(pendingClears_, [](const tw::Tween& t) { return !t.IsActive(); });
  // A timer tied to this component rather than a scale tween of the object: the object may carry
  // other managers whose own tweens must not be disturbed, and the timer dies with the manager.
  pendingClears_.push_back(
      tw::Tweens::Timer(seconds).SetTarget(this).OnComplete([this] { isShowNoMainCamera = false; }));
}

void CameraManager::SetCameraActive(tw::VirtualCamera* camera, bool active, const char* what) {
  if (!camera) {
    tw::Log::Warning("CameraManager: no ", what, " camera to ", active ? "show" : "hide");
    return;
  }
  camera->GetGameObject().SetActive(active);
}

void CameraManager::SetPriority(tw::VirtualCamera* camera, int priority, const char* what) {
  if (!camera) {
    tw::Log::Warning("CameraManager: no ", what, " camera to switch");
    return;
  }
  camera->SetCameraPriority(priority);
}

void CameraManager::Place(tw::VirtualCamera* camera, tw::GameObject* anchor, tw::Vector3 offset, const char* what) {
  // Silent on purpose of order: the callers go on to SetCameraActive, which logs the missing
  // camera, so a warning here would appear twice.
  if (!camera) return;
  if (!anchor) {
    tw::Log::Warning("CameraManager: nothing to place the ", what, " camera at; it stays where it is");
    return;
  }
  camera->GetTransform().SetPosition(anchor->GetTransform().Position() + offset);
}

void CameraManager::ShowShakeFruitTreeCamera(tw::GameObject* tree) {
  BeginSpecialView();
  // Placed before it is activated, so the camera does not come on at the position of the previous
  // tree.
  Place(fruitTreeCamera, tree, Config::FruitTreeCameraOffset, "fruit-tree");
  SetCameraActive(fruitTreeCamera, true, "fruit-tree");
}

void CameraManager::HideShakeFruitTreeCamera() {
  SetCameraActive(fruitTreeCamera, false, "fruit-tree");
  ClearFlagAfter(kMiniGameClearDelay);
}

void CameraManager::ShowGopherCamera(tw::GameObject* gopher) {
  BeginSpecialView();
  Place(gopherCamera, gopher, Config::GopherCameraOffset, "gopher");
  SetCameraActive(gopherCamera, true, "gopher");
}

void CameraManager::HideGopherCamera() {
  SetCameraActive(gopherCamera, false, "gopher");
  ClearFlagAfter(kMiniGameClearDelay);
}

void CameraManager::ShowWarehouseCamera() {
  BeginSpecialView();
  SetPriority(warehouseCamera, kShownPriority, "warehouse");
}

void CameraManager::HideWarehouseCamera() {
  SetPriority(warehouseCamera, kHiddenPriority, "warehouse");
  ClearFlagAfter(kWarehouseClearDelay);
}

void CameraManager::ShowMapCamera() {
  BeginSpecialView();
  SetPriority(mapCamera, kShownPriority, "map");
}

void CameraManager::HideMapCamera() {
  SetPriority(mapCamera, kHiddenPriority, "map");
  ClearFlagAfter(kMapClearDelay);
}

void CameraManager::ShowTopCamera() {
  BeginSpecialView();
  Place(topCamera, player, Config::TopCameraOffset, "top");
  SetCameraActive(topCamera, true, "top");
  // Switched off directly, not through HideShakeFruitTreeCamera, so this call schedules a single
  // clear of the flag, the one below.
  SetCameraActive(fruitTreeCamera, false, "fruit-tree");
  // The top camera goes off on its own timer, so a show within the 0.1 s (which cancels the
  // flag's clear) cannot leave it on for good.
  topViewEnd_.Kill();
  // With the earlier timer killed, a repeated call gets the full kTopViewSeconds instead of ending
  // at the first call's time.
  topViewEnd_ = tw::Tweens::Timer(kTopViewSeconds).SetTarget(this).OnComplete([this] {
    if (topCamera) topCamera->GetGameObject().SetActive(false);
  });
  ClearFlagAfter(kTopViewSeconds);
}

tw::Vector3 CameraManager::UiPosToWorld(tw::Vector2 uiPos) const {
  const int layer = UiCheckLayer();
  if (!main || layer < 0) return {};
  tw::RaycastHit hit;
  // Only colliders on the UiCheck layer within 1000 units can be hit. A miss gives the origin, the
  // same result as a missing camera or layer.
  if (!tw::Physics::Raycast(main->ScreenPointToRay(uiPos), hit, kUiCheckRayLength, tw::LayerMask::Layer(layer))) {
    return {};
  }
  return hit.point;
}

void CameraManager::AddMainCullingMask(bool show, int layer) {
  // Guards the shift below, since shifting by a negative count or by the full width of the type is
  // undefined in C++.
  if (layer < 0 || layer >= tw::LayerMask::kLayerCount) {
    tw::Log::Warning("CameraManager: no layer ", layer, " to show or hide");
    return;
  }
  if (!main) {
    tw::Log::Warning("CameraManager: no rendering camera to show or hide layer ", layer);
    return;
  }
  const uint32_t bit = 1u << static_cast<unsigned>(layer);
  // Only the one bit changes: with mask 0110, showing layer 3 gives 1110 and hiding layer 1 gives
  // 0100. Repeating a call changes nothing.
  main->SetCullingMask(show ? main->CullingMask() | bit : main->CullingMask() & ~bit);
}

void CameraManager::ShowHouseCamera(bool isShow) { SetCameraActive(houseCamera, isShow, "house"); }

void CameraManager::ShowIndoorCamera(bool isShow) { SetCameraActive(indoorCamera, isShow, "indoor"); }

void CameraManager::ShowHouseUpgradeCamera(bool isShow) {
  SetCameraActive(houseUpgradeCamera, isShow, "house-upgrade");
}

}  // namespace tidewater
