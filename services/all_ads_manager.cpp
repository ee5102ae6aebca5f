#include "services/all_ads_manager.h"

#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "world/guide_manager.h"

namespace tidewater {

void AllAdsManager::Start() {
  isFirstGame = PlayerPrefsUtils::GetBool(Key::firstGame, true);
  isGuide = PlayerPrefsUtils::GetBool(Key::isGuide, Config::IsGuide);
  if (!isFirstGame) return;
  if (GuideManager* guide = GuideManager::Instance()) guide->ShowDialoguePanel(guide->openingSceneDialogue);
}

void AllAdsManager::SetIsFirstGame(bool first) {
  isFirstGame = first;
  PlayerPrefsUtils::SetBool(Key::firstGame, first);
}

}  // namespace tidewater
