/*
 * Remembers the tourist from the latest notification and lends the view to them for a moment.
 * Awake subscribes and builds the message and the button. LookAtTourist takes the interface, the
 * movement and the camera away, and a timer then runs Callback, which gives them back. `looking_`
 * joins the two halves, so a look is not started twice or ended twice.
 */
#include "meta/scene_event_remind_dialog.h"

#include "commerce/tourist.h"
#include "foundation/notification_manager.h"
#include "meta/localized_text.h"
#include "meta/ui_builder.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "services/camera_manager.h"
#include "world/player.h"

namespace tidewater {

void SceneEventRemindDialog::Awake() {
  if (NotificationManager* hub = NotificationManager::Instance()) {
    listener_ = hub->refreshSceneEventAction.AddScoped([this](Tourist* t) { tourist = t; });
  }
  tw::GameObject* content = GetGameObject().FindChild(UiManager::kContent);
  // An existing button means the body is already built, so a second one is not added. The
  // subscription above is made either way.
  if (!content || content->FindChild(kLook)) return;
  tw::Scene& scene = *GetGameObject().GetScene();
  tw::GameObject* message = Element(scene, content, "Story", {0.5f, 0.5f}, {0, 60}, {640, 220});
  AddText(message, 44, kInk, tw::TextAlign::Center);
  message->AddComponent<LocalizedText>()->SetTerm("SceneEventRemind_Message");
  tw::GameObject* look = Element(scene, content, kLook, {0.5f, 0.5f}, {0, -150}, {360, 120});
  auto* back = look->AddComponent<tw::UiImage>();
  back->SetSprite("ButtonGreen");
  back->SetSliced(true);
  look->AddComponent<tw::Button>()->OnClick().Add([this] { LookAtTourist(); });
  tw::GameObject* label = Element(scene, look, "Text", {0.5f, 0.5f}, {}, {340, 100});
  AddText(label, 44, tw::Color::White(), tw::TextAlign::Center, false);
  label->AddComponent<LocalizedText>()->SetTerm("SceneEventRemind_Look");
}

// Ends the subscription, whose callback holds a bare `this`.
void SceneEventRemindDialog::OnDestroy() { listener_ = {}; }

void SceneEventRemindDialog::LookAtTourist() {
  Tourist* t = tourist.Get();
  // A tourist who has left the scene reads as null here, and then the dialog stays open.
  if (looking_ || !t) return;
  looking_ = true;
  if (UiManager* ui = UiManager::Instance()) {
    // Hidden under the same holder name that Callback releases; the two must match.
    ui->ShowTemporaryUi(false, kLockHolder);
    ui->HideSceneEventRemindDialog();
  }
  if (Player* player = Player::Instance()) player->SetMovementLock(kLockHolder, true);
  // The close view the mini-games use, placed over the tourist, where the island has one.
  if (CameraManager* cameras = CameraManager::Instance(); cameras && cameras->gopherCamera) {
    cameras->ShowGopherCamera(&t->GetGameObject());
  }
  // The timer may fire after the dialog is destroyed, so it goes through a Ref.
  tw::Ref<SceneEventRemindDialog> self(this);
  tw::Tweens::Timer(kLookTime).SetTarget(&GetGameObject()).OnComplete([self] {
    if (SceneEventRemindDialog* dialog = self.Get()) dialog->Callback();
  });
}

void SceneEventRemindDialog::Callback() {
  // Without a running look there is nothing to give back, so a stray call leaves the interface and
  // the lock alone.
  if (!looking_) return;
  looking_ = false;
  if (CameraManager* cameras = CameraManager::Instance(); cameras && cameras->gopherCamera) cameras->HideGopherCamera();
  if (UiManager* ui = UiManager::Instance()) ui->ShowTemporaryUi(true, kLockHolder);
  if (Player* player = Player::Instance()) player->SetMovementLock(kLockHolder, false);
}

}  // namespace tidewater
