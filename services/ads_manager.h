#pragma once
// The game's side of advertising: rewarded videos and interstitials with a completion action,
// whether a rewarded video is loaded, and the queue that brings the ad network's events to the
// main thread. One per scene; the network and its event queue belong to the process
// (tw::AdService), so a scene change never leaves the network's thread a manager that is gone.
//
//     if (AdsManager* ads = AdsManager::Instance(); ads && ads->IsLoaded()) {
//       ads->ShowRewardedAd([] { /* pay the reward */ });
//     }
//
// Without a network nothing is ever loaded: rewarded videos are refused (nothing pauses, no
// callback runs) and an interstitial asked for completes at once.
//
// A show pauses the game and the music and releases the joystick; every way a show can end (closed,
// failed to show, never opened, the network gone, focus lost, the scene gone) resumes them. A
// rewarded callback runs at most once, on the main thread, only if that show's reward was earned;
// it may arrive after the close.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/singleton.h"
#include "platform/ads/ad_network.h"
#include "platform/core/callback_list.h"

namespace tw {
class AdService;
}

namespace tidewater {

class AdsManager : public Singleton<AdsManager> {
 public:
  using Completion = std::function<void()>;
  using Action = std::function<void(void*)>;

  /// Real seconds a show may wait for the network to open it before it counts as failed.
  static constexpr double kOpenTimeout = 5;
  /// Real seconds a show may go on after the network says nothing is on screen any more.
  static constexpr double kGoneTimeout = 2;
  /// Real seconds after which an open show that never reports closing is ended.
  static constexpr double kLongestShow = 120;
  /// Scaled seconds before the first reload after a failed load; doubles up to kMaxReloadDelay.
  static constexpr float kReloadDelay = 5;
  static constexpr float kMaxReloadDelay = 60;
  /// While offline, the reachability is looked at this often (scaled seconds).
  static constexpr float kOfflineRetry = 30;
  /// Real seconds a reward reported after its video closed is still paid.
  static constexpr double kLateRewardWindow = 10;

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

  /// An interstitial is loaded (asked of the network).
  bool InterstitialAdIsLoad() const;
  /// A network is attached, so an interstitial can exist.
  bool CheckInterstitialAd() const;
  void ShowBanner();
  void HideBanner();
  /// What is on screen: "none", "rewarded" or "interstitial".
  const char* ShowingName() const;
  bool IsShowing() const { return show_.has_value(); }

  /// Runs `action(param)` on the main thread in the next frame, or once `time` seconds of game
  /// time have passed. May be called from any thread.
  void QueueOnMainThread(Action action, void* param);
  void QueueOnMainThread(Action action, void* param, float time);

  /// Handles one network event now (main thread); what the per-frame drain calls for each.
  void HandleEvent(const tw::AdEvent& event);

 protected:
  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnDestroying() override;

 private:
  struct Show {
    tw::AdFormat format;
    uint64_t generation;
    Completion callback;
    bool opened = false;
    bool earned = false;
    double requestedAt = 0;
    double goneSince = -1;
  };
  struct LateReward {
    uint64_t generation;
    Completion callback;
    double closedAt;
  };
  struct Delayed {
    Action action;
    void* param;
    float time;
  };
  tw::AdNetwork* Network() const;
  bool StartShow(tw::AdFormat format, Completion callback);
  void EndShow(bool paid);
  void RequestRewarded();
  void SetLoaded(bool loaded);
  void Watch();
  void DrainQueues();
  void OnFocusChanged(bool focused);

  bool isLoaded = false;
  std::optional<Show> show_;
  std::optional<LateReward> lateReward_;
  uint64_t rewardedGeneration_ = 0;
  std::optional<float> reloadTimer_;
  float reloadDelay_ = kReloadDelay;
  double realTime_ = 0;
  float gameTime_ = 0;
  std::vector<tw::AdEvent> events_;
  std::mutex noDelayMutex_;
  std::vector<std::pair<Action, void*>> listNoDelayActions;
  std::mutex delayedMutex_;
  std::vector<Delayed> listDelayedActions;
  tw::ScopedCallback focusListener_;
};

}  // namespace tidewater
