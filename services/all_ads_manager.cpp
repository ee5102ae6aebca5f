/*
 * Runs two separate countdowns each frame: held-joystick time toward the automatic interstitial,
 * and the rest period of the harvest offer. An accepted offer goes from LookVideoAds through
 * AdsManager to LookVideoAdsCallback, which harvests the pond. While it waits, videoPending blocks
 * both a second request and a new offer. On the guide island neither the offer nor the automatic
 * interstitial runs.
 */
#include "services/all_ads_manager.h"

#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/time/frame_clock.h"
#include "services/ads_manager.h"
#include "services/audio_manager.h"
#include "world/gesture_controller.h"
#include "world/guide_manager.h"
#include "world/player.h"
#include "world/whole_fish_pond_controller.h"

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

float AllAdsManager::SecondsToInterstitial() const { return static_cast<float>(Config::videoAdsTime) - timer; }

void AllAdsManager::SaveVideoData() {
  isCanPlayVideo = false;
  videoRest = kVideoRest;
}

bool AllAdsManager::IsVideoOffered() const {
  if (isGuide || !isCanPlayVideo || isShowPlayVideoPanel || videoPending) return false;
  const Player* player = Player::Instance();
  if (!player || !player->isOnWater || player->IsGame()) return false;
  const tw::GameObject* pool = player->NowPool();
  const auto* pond = pool ? pool->GetComponent<WholeFishPondController>() : nullptr;
  return pond && pond->States() != PoolStates::Collect;
}

void AllAdsManager::Update() {
  // The && keeps videoRest from being reduced while the offer is available, so a rest set to 120
  // is counted down once and stops at 0.
  if (!isCanPlayVideo && (videoRest -= tw::Time::DeltaTime()) <= 0) {
    videoRest = 0;
    isCanPlayVideo = true;
  }
  if (UiManager* ui = UiManager::Instance()) ui->ShowVideoButton(IsVideoOffered());
  if (isGuide) return;
  const GestureController* joystick = GestureController::Instance();
  // Releasing the joystick freezes the timer without resetting it: 40 s held, a pause and 20 s
  // more add up to 60.
  if (!joystick || joystick->downType == DownType::Up) return;
  timer += tw::Time::DeltaTime();
  if (timer < static_cast<float>(Config::videoAdsTime)) return;
  // Cleared before the readiness test, so when no interstitial is loaded the attempt is skipped
  // and a whole new interval must be held.
  timer = 0;
  if (AdsManager* ads = AdsManager::Instance(); ads && ads->InterstitialAdIsLoad()) ads->ShowInterstitialAd({});
}

void AllAdsManager::LookVideoAds() {
  if (!isShowPlayVideoPanel || videoPending) return;
  // Must be set before the ad is requested: ShowInterstitialAd may run the callback inside the
  // call, and setting the flag afterwards would leave it stuck on.
  videoPending = true;
  AdsManager* ads = AdsManager::Instance();
  if (ads && ads->CheckInterstitialAd() && ads->InterstitialAdIsLoad()) {
    // AdsManager keeps the callback until the ad ends, so it holds a Ref that is tested then, not
    // a bare this.
    tw::Ref<AllAdsManager> self(this);
    ads->ShowInterstitialAd([self] {
      if (AllAdsManager* me = self.Get()) me->LookVideoAdsCallback();
    });
    return;
  }
  LookVideoAdsCallback();
}

void AllAdsManager::LookVideoAdsCallback() {
  // The interstitial's every end (closed, failed to show, never opened) comes here once.
  videoPending = false;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
  if (UiManager* ui = UiManager::Instance()) ui->HideVideoGamePanel();
  const Player* player = Player::Instance();
  // The pond is looked up now, not when the ad was requested; an avatar that is at no pond by this
  // time harvests nothing.
  tw::GameObject* pool = player ? player->NowPool() : nullptr;
  if (auto* pond = pool ? pool->GetComponent<WholeFishPondController>() : nullptr) pond->HarvestFishPond();
}

}  // namespace tidewater
