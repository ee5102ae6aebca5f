#pragma once
// Hands the view between the player's follow camera and the special cameras (mini-games,
// warehouse, land map, house, top view), tells floating panels while a special view is up, and
// turns screen points into world points on the sale's check surface.
//
// Special-view flag: every show sets it and cancels every clear still pending from an earlier
// hide (their timers are killed), so a view shown right after another was hidden keeps the
// panels hidden; a hide clears it only after the brain's blend back has had time to finish.

#include <vector>

#include "foundation/singleton.h"
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

namespace tw {
class Camera;
class GameObject;
class VirtualCamera;
}  // namespace tw

namespace tidewater {

class CameraManager : public Singleton<CameraManager> {
 public:
  /// Where the "UiCheck" layer goes when nothing has named it yet.
  static constexpr int kPreferredUiCheckLayer = 9;
  /// The layer of the house and cannery contents hidden while the player is indoors.
  static constexpr int kIndoorLayer = 8;
  // Delays between a hide and the clearing of the flag, in seconds of scaled game time.
  static constexpr float kMiniGameClearDelay = 0.8f;
  static constexpr float kWarehouseClearDelay = 0.8f;
  static constexpr float kMapClearDelay = 0.5f;
  static constexpr float kTopViewSeconds = 0.1f;
  // The warehouse and map cameras go above the player's follow camera (10) to take the view.
  static constexpr int kShownPriority = 11;
  static constexpr int kHiddenPriority = 9;

  // Set by the scene builder; any may be missing (the operations needing it log and skip it).
  tw::GameObject* mainCamera = nullptr;  // the rendering camera's object; world panels copy its rotation
  tw::Camera* main = nullptr;            // the rendering camera
  tw::Camera* uiCamera = nullptr;
  tw::GameObject* player = nullptr;  // the avatar the top view is placed above
  // Switched by activating and deactivating their objects.
  tw::VirtualCamera* fruitTreeCamera = nullptr;
  tw::VirtualCamera* gopherCamera = nullptr;
  tw::VirtualCamera* topCamera = nullptr;
  tw::VirtualCamera* houseCamera = nullptr;
  tw::VirtualCamera* indoorCamera = nullptr;
  tw::VirtualCamera* houseUpgradeCamera = nullptr;
  // Switched by priority: kShownPriority while wanted, kHiddenPriority otherwise.
  tw::VirtualCamera* warehouseCamera = nullptr;
  tw::VirtualCamera* mapCamera = nullptr;

  tw::GameObject* MainCamera() const { return mainCamera; }
  /// A special camera is showing (or its blend back has not had time to end): hide world panels.
  bool IsShowNoMainCamera() const { return isShowNoMainCamera; }

  /// The index of the layer named "UiCheck", naming kPreferredUiCheckLayer (or, if that index is
  /// taken, the first unnamed one above it) on first use; -1 when every layer is taken.
  static int UiCheckLayer();

  /// Flag on; the fruit-tree camera goes to tree + Config::FruitTreeCameraOffset and is activated.
  void ShowShakeFruitTreeCamera(tw::GameObject* tree);
  /// Deactivates the fruit-tree camera; the flag clears kMiniGameClearDelay later.
  void HideShakeFruitTreeCamera();
  /// Flag on; the gopher camera goes to gopher + Config::GopherCameraOffset and is activated.
  void ShowGopherCamera(tw::GameObject* gopher);
  /// Deactivates the gopher camera; the flag clears kMiniGameClearDelay later.
  void HideGopherCamera();
  /// Flag on; the warehouse camera takes priority kShownPriority.
  void ShowWarehouseCamera();
  /// The warehouse camera drops to kHiddenPriority; the flag clears kWarehouseClearDelay later.
  void HideWarehouseCamera();
  /// Flag on; the map camera takes priority kShownPriority.
  void ShowMapCamera();
  /// The map camera drops to kHiddenPriority; the flag clears kMapClearDelay later.
  void HideMapCamera();
  /// Flag on; the top camera goes to player + Config::TopCameraOffset and is activated, the
  /// fruit-tree camera is deactivated; kTopViewSeconds later the top camera is deactivated and
  /// the flag cleared (unless another show came in between).
  void ShowTopCamera();

  /// The point on the "UiCheck" layer under screen pixel `uiPos` (origin bottom-left), cast from
  /// the rendering camera up to 1000 units; (0, 0, 0) when nothing is hit or there is no camera.
  tw::Vector3 UiPosToWorld(tw::Vector2 uiPos) const;
  /// Shows (`show`) or hides objects on `layer` (0..31) in the rendering camera.
  void AddMainCullingMask(bool show, int layer);
  /// Activate or deactivate the house, indoor or house-upgrade camera.
  void ShowHouseCamera(bool isShow);
  void ShowIndoorCamera(bool isShow);
  void ShowHouseUpgradeCamera(bool isShow);

 protected:
  void OnAwake() override;
  void Start() override;

 private:
  /// Sets the flag and kills every pending clear.
  void BeginSpecialView();
  /// Clears the flag `seconds` from now unless a show comes first.
  void ClearFlagAfter(float seconds);
  void SetCameraActive(tw::VirtualCamera* camera, bool active, const char* what);
  void SetPriority(tw::VirtualCamera* camera, int priority, const char* what);
  static void Place(tw::VirtualCamera* camera, tw::GameObject* anchor, tw::Vector3 offset, const char* what);

  bool isShowNoMainCamera = false;
  std::vector<tw::Tween> pendingClears_;
  tw::Tween topViewEnd_;
};

}  // namespace tidewater
