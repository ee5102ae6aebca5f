/*
 * Runs the house's scene parts, all of which read the saved record through HouseManager and treat
 * a missing manager or entry as nothing found. Walking into a box reports its piece to the manager
 * after a short wait. Walking into the door locks the player, hides the interface and, after
 * another wait, switches to the room. The level look, the room's pieces and the book entries draw
 * themselves once and then follow NotificationManager's callbacks.
 */
#include "meta/house_controller.h"

#include <string>

#include "foundation/notification_manager.h"
#include "foundation/sprites_manager.h"
#include "meta/house_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/camera_manager.h"
#include "world/player.h"

namespace tidewater {

bool SceneFurnitureController::IsFound() const {
  const HouseManager* house = HouseManager::Instance();
  const FurnitureData* entry = house ? house->HouseData().GetFurnitureData(type) : nullptr;
  return entry && entry->isHave;
}

void SceneFurnitureController::OnEnable() {
  // `opening` is never set back to false, so a box that has been opened keeps its volume off even
  // if its object is activated again.
  if (trigger && !opening) trigger->SetEnabled(true);
}

void SceneFurnitureController::OnTriggerEnter(tw::Collider& other) {
  if (opening || !other.CompareTag("Player")) return;
  opening = true;
  // Off at once: walking through again while it opens must not find the piece twice.
  if (trigger) trigger->SetEnabled(false);
  // The lift lasts as long as the wait in Open, so the lid arrives as the piece is found.
  if (lid) tw::Tweens::LocalMoveY(lid, lid->GetTransform().LocalPosition().y + 0.4f, kOpenTime);
  StartRoutine(Open(), "Open");
}

tw::Routine SceneFurnitureController::Open() {
  co_await tw::Wait(kOpenTime);
  // The piece is recorded before the object goes inactive, because this routine belongs to that
  // object.
  if (HouseManager* house = HouseManager::Instance()) house->GetFurniture(type);
  GetGameObject().SetActive(false);
}

void HouseController::Start() {
  if (NotificationManager* hub = NotificationManager::Instance()) {
    stopListener = hub->stopHouseTimeLineAction.AddScoped([this] { StopTimeLine(); });
    upgradeListener = hub->houseUpgradeAction.AddScoped([this] { HouseUpgrade(); });
  }
  ShowLook();
}

void HouseController::ShowLook() {
  if (!mode) return;
  const HouseManager* house = HouseManager::Instance();
  const int level = house ? house->HouseData().houseLevel : 0;
  // The child's index is its level: at level 1 only the second child is active. The order of the
  // looks in the model therefore matters.
  for (int i = 0; i < mode->ChildCount(); ++i) mode->Child(i)->SetActive(i == level);
}

void HouseController::HouseUpgrade() {
  ShowLook();
  if (upgradeEffect) upgradeEffect->Play();
}

void HouseController::OnTriggerEnter(tw::Collider& other) {
  if (entering || !other.CompareTag("Player")) return;
  Player* player = Player::Instance();
  // Inside another moment (a dialog, the map, an upgrade) the door stays shut.
  if (player && player->IsGame()) return;
  // Set before the timeline starts, so a second touch during the wait cannot start another one.
  // StopTimeLine clears it.
  entering = true;
  if (CameraManager* cameras = CameraManager::Instance()) {
    cameras->AddMainCullingMask(false, CameraManager::kIndoorLayer);
  }
  StartRoutine(TimeLine(), "TimeLine");
  if (player) {
    // The movement lock and the hidden interface are both held under kIndoorLock, so whatever ends
    // the visit has to release them under that same name.
    player->SetMovementLock(UiManager::kIndoorLock, true);
    player->SetIsIndoor(true);
  }
  if (UiManager* ui = UiManager::Instance()) ui->ShowTemporaryUi(false, UiManager::kIndoorLock);
}

tw::Routine HouseController::TimeLine() {
  co_await tw::Wait(kDoorTime);
  OpenDoor();
}

void HouseController::OpenDoor() {
  CameraManager* cameras = CameraManager::Instance();
  UiManager* ui = UiManager::Instance();
  if (cameras) cameras->ShowHouseCamera(true);
  // The picture goes up before the indoor camera takes over, so it covers the jump from the island
  // to the room. Only then does it begin to dissolve.
  if (ui) ui->ShowHouseImage(true);
  if (cameras) cameras->ShowIndoorCamera(true);
  if (ui) {
    ui->ShowIndoorUi(true);
    ui->ShowHouseImageEffect();
  } else if (HouseManager* house = HouseManager::Instance()) {
    // With no interface there is no dissolve to wait for, so the manager is told directly.
    house->ShowFurnitureFirst();
  }
}

void HouseController::StopTimeLine() {
  // The name must match the one given to StartRoutine. Stopping during the wait means the door
  // never opens; clearing `entering` lets the player enter again.
  StopRoutine("TimeLine");
  entering = false;
}

void Furniture::Start() {
  const HouseManager* house = HouseManager::Instance();
  const FurnitureData* entry = house ? house->HouseData().GetFurnitureData(type) : nullptr;
  // A piece that is found but not yet placed starts at zero size and waits for showFurnitureAction
  // to pop it in.
  const bool placed = entry && entry->isHave && entry->isShow;
  GetTransform().SetLocalScale(placed ? tw::Vector3::One() : tw::Vector3::Zero());
  if (NotificationManager* hub = NotificationManager::Instance()) {
    showListener = hub->showFurnitureAction.AddScoped([this](FurnitureType t) {
      if (t != type) return;
      // An earlier tween would go on driving the same scale, so it is ended first. OutBack swells
      // a little past full size before settling.
      tw::Tweens::Kill(&GetGameObject());
      tw::Tweens::Scale(&GetGameObject(), 1.0f, kPopTime).SetEase(tw::Ease::OutBack);
    });
  }
}

void IllustrationItemView::Init(FurnitureType type) {
  furnitureType = type;
  initialised = true;
  if (NotificationManager* hub = NotificationManager::Instance()) {
    refreshListener = hub->refreshIllustrationItemAction.AddScoped([this](FurnitureType t) {
      if (t == furnitureType) Refresh();
    });
  }
  // The first draw comes after the type is stored, since Refresh looks everything up by it.
  Refresh();
}

void IllustrationItemView::Refresh() {
  const HouseManager* house = HouseManager::Instance();
  const FurnitureData* entry = house ? house->HouseData().GetFurnitureData(furnitureType) : nullptr;
  const bool found = entry && entry->isHave;
  const int index = static_cast<int>(furnitureType);
  if (icon) {
    const SpritesManager* sprites = SpritesManager::Instance();
    // A list without this piece's picture shows none rather than another piece's.
    const std::string& sprite =
        sprites ? SpritesManager::At(found ? sprites->illustrationSprites : sprites->illustrationMaskSprites, index,
                                     found ? "illustrationSprites" : "illustrationMaskSprites")
                : std::string();
    icon->SetSprite(sprite);
    icon->SetEnabled(!sprite.empty());
  }
  if (title) {
    // A found piece 3 uses the term "FurnitureName_3"; all pieces not yet found share the one term
    // ending in the letter N.
    title->SetText(tw::Localization::Instance().Get(found ? "FurnitureName_" + std::to_string(index)
                                                          : std::string("FurnitureName_N")));
  }
  const bool isNew = entry && entry->isHave && entry->isNew;
  if (newText) {
    // Refresh can run in the middle of a pulse. The old tween is ended and the size put back to
    // one first, so that repeated calls neither stack pulses nor start from a swollen size.
    pulse.Kill();
    newText->GetTransform().SetLocalScale(tw::Vector3::One());
    newText->SetActive(isNew);
    if (isNew) {
      pulse = tw::Tweens::Scale(newText, 1.2f, 0.2f).SetEase(tw::Ease::Linear).SetLoops(-1, tw::LoopType::Yoyo);
    }
  }
}

}  // namespace tidewater
