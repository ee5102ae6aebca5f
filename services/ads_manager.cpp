#include "services/ads_manager.h"

#include "foundation/notification_manager.h"

namespace tidewater {

void AdsManager::ShowRewardedAd(Completion) {}

void AdsManager::ShowInterstitialAd(Completion callback) {
  if (callback) callback();
}

void AdsManager::RefreshAdButton() {
  if (NotificationManager* n = NotificationManager::Instance()) n->adsStatesChangeAction.Raise(IsLoaded());
}

}  // namespace tidewater
