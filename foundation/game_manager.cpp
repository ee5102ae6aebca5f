/*
 * Keeps prefab templates for the game and, while devKeys is set, turns number keys into shortcuts
 * that change the bag or the game's speed.
 */
#include "foundation/game_manager.h"

#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/time/frame_clock.h"

namespace tidewater {

tw::GameObject* GameManager::AdoptTemplate(std::unique_ptr<tw::GameObject> prefab) {
  // The manager owns the template from here on; the caller gets a borrowed pointer, which stays
  // good when the list grows.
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
  } else if (tw::Input::GetKeyDown("1")) {
    if (bag) bag->AddGoldCoinNum(10000, true);
  } else if (tw::Input::GetKeyDown("2")) {
    // Exactly 3 goes back to 1; any other scale, even 0, becomes 3.
    tw::Time::SetTimeScale(tw::Time::TimeScale() == 3.0f ? 1.0f : 3.0f);
  }
}

void GameManager::SetSailAndLeave(tw::GameObject* /*model*/) {}

}  // namespace tidewater
