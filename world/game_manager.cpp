/*
 * Runs the developer keys each frame, keeps template objects alive, and plays the two ship scenes:
 * the departure that ends in a scene change and the arrival ship's casting off. Both ship scenes
 * are chains of tweens that go on after the starting call has returned, so their callbacks hold
 * object references and check them before use. The departure always ends in the same leaving step,
 * whether or not the sailing could be played.
 */
#include "world/game_manager.h"

#include "economy/bag_manager.h"
#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/object_pool.h"
#include "foundation/player_prefs_utils.h"
#include "meta/daily_task_manager.h"
#include "meta/sign_in_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "world/player.h"

namespace tidewater {

// The returned pointer stays valid as more templates are added: a growing vector moves the
// unique_ptrs, not the objects they own.
tw::GameObject* GameManager::AdoptTemplate(std::unique_ptr<tw::GameObject> prefab) {
  templates_.push_back(std::move(prefab));
  return templates_.back().get();
}

void GameManager::ShowUiCheck(bool isShow) {
  if (uiCheck) uiCheck->SetActive(isShow);
}

void GameManager::ClearLookAdsNum() { PlayerPrefsUtils::SetInt(Key::lookVideoAdsNum, 0); }

void GameManager::Update() {
  if (!devKeys) return;
  BagManager* bag = BagManager::Instance();
  // At most one key a frame, in this order.
  if (tw::Input::GetKeyDown("0")) {
    if (bag) bag->ResetBagData(0);
    if (DailyTaskManager* tasks = DailyTaskManager::Instance()) tasks->ResetTaskData(0);
    if (SignInManager* signIn = SignInManager::Instance()) signIn->ResetSignInData();
  } else if (tw::Input::GetKeyDown("1")) {
    if (bag) bag->AddGoldCoinNum(10000, true);
  } else if (tw::Input::GetKeyDown("2")) {
    // Any scale other than exactly 3 becomes 3, so a scale of 0.5 goes to 3 first and to 1 on the
    // next press.
    tw::Time::SetTimeScale(tw::Time::TimeScale() == 3.0f ? 1.0f : 3.0f);
  } else if (tw::Input::GetKeyDown(kCansKey)) {
    if (bag) {
      // Walks the enum's numeric range, so a value inserted between these two would be handed out
      // as well.
      for (int type = static_cast<int>(ResourceType::ClownfishCab); type <= static_cast<int>(ResourceType::RedFishCan);
           ++type) {
        bag->AddBagItemNum(static_cast<ResourceType>(type), false, kDevCans);
      }
      bag->SaveAll();
    }
  }
}

void GameManager::SetSailAndLeave(tw::GameObject* model) {
  // Leaving for the crossing: done once the screen is black.
  auto leave = [] {
    PlayerPrefsUtils::SetBool(Key::isGuide, false);
    Config::IsFirstLanding = true;
    // Nothing pooled on this island may turn up on the next one.
    ObjectPool::Instance().Clear();
    tw::Engine::Current().Scenes().LoadScene("GuideLoading");
  };
  // Captures `leave` by value because it runs from a tween's callback, long after this function's
  // locals are gone.
  auto darken = [leave] {
    if (UiManager* ui = UiManager::Instance()) {
      ui->ShowBlackPanel(leave);
    } else {
      tw::Log::Warning("GameManager: no interface to fade out; leaving at once");
      leave();
    }
  };
  Player* player = Player::Instance();
  // Checked before the lock is taken, so this path changes nothing on the avatar.
  if (!model || !player) {
    tw::Log::Warning("GameManager: the departure has no ", model ? "avatar" : "ship", "; leaving without sailing");
    darken();
    return;
  }
  // The joystick must not walk the avatar off the ship while it sails.
  player->SetMovementLock(kSailAwayLock, true);
  player->SetIsMove(true);
  player->RemoveCollider();
  tw::GameObject* avatar = &player->GetGameObject();
  const tw::Vector3 ship = model->GetTransform().Position();
  // One unit along z from the ship's origin at the avatar's own height: ship (4, 0, 10) and avatar
  // y 0.5 give (4, 0.5, 11).
  const tw::Vector3 aboard{ship.x, avatar->GetTransform().Position().y, ship.z + 1};
  tw::Tweens::Rotate(avatar, tw::Vector3::Zero(), 0.3f).SetEase(tw::Ease::Linear);
  tw::Ref<tw::GameObject> shipRef(model);
  tw::Ref<tw::GameObject> avatarRef(avatar);
  tw::Tweens::Move(avatar, aboard, 0.4f).SetEase(tw::Ease::Linear).OnComplete([this, shipRef, avatarRef, darken] {
    tw::GameObject* boat = shipRef.Get();
    tw::GameObject* walker = avatarRef.Get();
    if (Player* p = walker ? walker->GetComponent<Player>() : nullptr) p->SetIsMove(false);
    // Parented before the ship's tween starts, so the ship carries the avatar along.
    if (boat && walker) walker->SetParent(boat);
    // Sailing takes 4 s but the timer below 2.5 s, so the fade begins about 2.9 s after the call,
    // with the ship still moving.
    if (boat) tw::Tweens::LocalMoveZ(boat, 20.0f, 4.0f).SetEase(tw::Ease::InSine);
    // A scale to where it already is, used as a timer that dies with this object.
    tw::Tweens::Scale(&GetGameObject(), GetTransform().LocalScale(), 2.5f).OnComplete(darken);
  });
}

void GameManager::CastOff(tw::GameObject* ship) {
  if (!ship) return;
  // The course is laid out from this starting position: a quay at (10, 0, 20) puts the last point
  // at (44, 0, 42).
  const tw::Vector3 quay = ship->GetTransform().Position();
  // Out along its bow, bearing away from the island (+x) and out of the camera's sight.
  const std::vector<tw::Vector3> course = {quay + tw::Vector3{0.6f, 0, 5}, quay + tw::Vector3{5, 0, 12},
                                           quay + tw::Vector3{16, 0, 18}, quay + tw::Vector3{34, 0, 22}};
  tw::Ref<tw::GameObject> shipRef(ship);
  // The delay comes before the 5 s of sailing, so the ship is hidden about 5.8 s after the call;
  // it is deactivated, not destroyed.
  tw::Tweens::Path(ship, course, kSailOffSeconds, tw::PathType::CatmullRom)
      .SetOrientToPath()
      .SetEase(tw::Ease::InSine)
      .SetDelay(kMooredSeconds)
      .OnComplete([shipRef] {
        if (tw::GameObject* s = shipRef.Get()) s->SetActive(false);
      });
}

}  // namespace tidewater
