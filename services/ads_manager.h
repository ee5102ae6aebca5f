#pragma once
// The game's side of advertising: rewarded videos and interstitials with a completion action,
// whether a rewarded video is loaded, and the queue that brings the ad network's events to the
// main thread. One per scene.
//
//     if (AdsManager* ads = AdsManager::Instance(); ads && ads->IsLoaded()) {
//       ads->ShowRewardedAd([] { /* pay the reward */ });
//     }
//
// Until an ad network is attached nothing is ever loaded: rewarded videos are refused (nothing
// pauses, no callback runs) and an interstitial asked for completes at once.

#include <functional>

#include "foundation/singleton.h"

namespace tidewater {

class AdsManager : public Singleton<AdsManager> {
 public:
  using Completion = std::function<void()>;

  /// Shows a rewarded video; `callback` runs on the main thread after it closed, only if the
  /// reward was earned, and at most once. With no video loaded it does nothing at all.
  void ShowRewardedAd(Completion callback);
  /// Shows an interstitial; `callback` runs after it closed (at once when none can be shown).
  void ShowInterstitialAd(Completion callback);
  /// A rewarded video is loaded and may be shown.
  bool IsLoaded() const { return isLoaded; }
  /// The rewarded video's loaded state changed: raises the notification every video button
  /// follows (see LookAdsView).
  void RefreshAdButton();

 private:
  bool isLoaded = false;
};

}  // namespace tidewater
