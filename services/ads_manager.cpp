#include "services/ads_manager.h"

#include <algorithm>

#include "foundation/base_utils.h"
#include "foundation/notification_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/time/frame_clock.h"
#include "services/audio_manager.h"
#include "world/gesture_controller.h"

namespace tidewater {

tw::AdNetwork* AdsManager::Network() const {
  tw::AdService* service = tw::Engine::Current().FindService<tw::AdService>();
  return service ? service->Network() : nullptr;
}

void AdsManager::OnAwake() {
  focusListener_ = tw::Engine::Current().FocusChanged().AddScoped([this](bool focused) { OnFocusChanged(focused); });
}

void AdsManager::Start() {
  tw::AdService* service = tw::Engine::Current().FindService<tw::AdService>();
  tw::AdNetwork* network = service ? service->Network() : nullptr;
  if (!network) {
    SetLoaded(false);
    return;
  }
  // The network and its banner start once per process; a later scene picks up where they are.
  if (service->TakeFirstStart()) {
    network->Initialize();
    network->Load(tw::AdFormat::Banner);
    network->SetBannerVisible(true);
  }
  if (network->State(tw::AdFormat::Interstitial) == tw::AdState::None) network->Load(tw::AdFormat::Interstitial);
  switch (network->State(tw::AdFormat::Rewarded)) {
    case tw::AdState::None:
    case tw::AdState::Failed:
    case tw::AdState::Showing:  // left over from a scene that went mid-show
      RequestRewarded();
      break;
    case tw::AdState::Loading:
    case tw::AdState::Ready:
      // The events of a load in flight carry its generation; pick it up from the first of them.
      rewardedGeneration_ = 0;
      SetLoaded(network->State(tw::AdFormat::Rewarded) == tw::AdState::Ready);
      break;
  }
}

void AdsManager::OnDestroying() {
  // The callbacks belong to this scene; the game must not stay paused behind it.
  if (show_) {
    show_.reset();
    tw::Time::SetTimeScale(1);
  }
  lateReward_.reset();
}

void AdsManager::RequestRewarded() {
  tw::AdNetwork* network = Network();
  if (!network) return;
  reloadTimer_.reset();
  rewardedGeneration_ = network->Load(tw::AdFormat::Rewarded);
  SetLoaded(false);
}

void AdsManager::SetLoaded(bool loaded) {
  isLoaded = loaded;
  RefreshAdButton();
}

void AdsManager::RefreshAdButton() {
  if (NotificationManager* n = NotificationManager::Instance()) n->adsStatesChangeAction.Raise(IsLoaded());
}

bool AdsManager::InterstitialAdIsLoad() const {
  const tw::AdNetwork* network = Network();
  return network && network->State(tw::AdFormat::Interstitial) == tw::AdState::Ready;
}

bool AdsManager::CheckInterstitialAd() const { return Network() != nullptr; }

void AdsManager::ShowBanner() {
  if (tw::AdNetwork* network = Network()) network->SetBannerVisible(true);
}

void AdsManager::HideBanner() {
  if (tw::AdNetwork* network = Network()) network->SetBannerVisible(false);
}

const char* AdsManager::ShowingName() const {
  if (!show_) return "none";
  return show_->format == tw::AdFormat::Rewarded ? "rewarded" : "interstitial";
}

void AdsManager::ShowRewardedAd(Completion callback) {
  tw::AdNetwork* network = Network();
  // Loaded is asked of the network's current ad: the flag may lag behind a reload.
  if (show_ || !network || network->State(tw::AdFormat::Rewarded) != tw::AdState::Ready) {
    tw::Log::Info("No rewarded video to show");
    return;
  }
  // A network may still hold the screen with an ad the game has stopped waiting for.
  if (!StartShow(tw::AdFormat::Rewarded, std::move(callback))) tw::Log::Info("The network would not show the video");
}

void AdsManager::ShowInterstitialAd(Completion callback) {
  tw::AdNetwork* network = Network();
  if (show_ || !network || network->State(tw::AdFormat::Interstitial) != tw::AdState::Ready ||
      !StartShow(tw::AdFormat::Interstitial, callback)) {
    if (callback) callback();
  }
}

bool AdsManager::StartShow(tw::AdFormat format, Completion callback) {
  tw::AdNetwork* network = Network();
  const uint64_t generation = network ? network->Show(format) : 0;
  if (generation == 0) return false;
  // A reward still owed to an earlier video is forgotten once another show begins.
  lateReward_.reset();
  show_ = Show{format, generation, std::move(callback)};
  show_->requestedAt = realTime_;
  BaseUtils::StopGame();
  if (AudioManager* audio = AudioManager::Instance()) audio->StopBackGroundMusic();
  // The ad takes the screen from under the finger: let the joystick go as a release would.
  if (GestureController* joystick = GestureController::Instance()) joystick->LetGo();
  return true;
}

void AdsManager::EndShow(bool paid) {
  if (!show_) return;
  Show ended = std::move(*show_);
  show_.reset();
  BaseUtils::StartGame();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBackgroundMusic();
  if (ended.format == tw::AdFormat::Rewarded) {
    if (ended.earned && paid) {
      if (ended.callback) ended.callback();
    } else if (paid) {
      lateReward_ = LateReward{ended.generation, std::move(ended.callback), realTime_};
    }
    RequestRewarded();
  } else {
    if (ended.callback) ended.callback();
    if (tw::AdNetwork* network = Network()) network->Load(tw::AdFormat::Interstitial);
  }
}

void AdsManager::HandleEvent(const tw::AdEvent& e) {
  if (e.format == tw::AdFormat::Banner) return;
  const bool ofShow = show_ && show_->format == e.format && show_->generation == e.generation;
  if (e.format == tw::AdFormat::Rewarded && e.kind == tw::AdEventKind::EarnedReward) {
    if (ofShow) {
      show_->earned = true;
    } else if (lateReward_ && lateReward_->generation == e.generation) {
      Completion pay = std::move(lateReward_->callback);
      lateReward_.reset();
      if (pay) pay();
    }
    return;
  }
  switch (e.kind) {
    case tw::AdEventKind::Loaded:
    case tw::AdEventKind::FailedToLoad: {
      if (e.format != tw::AdFormat::Rewarded) return;
      // A scene that began while a load was in flight takes that load's generation.
      if (rewardedGeneration_ == 0) rewardedGeneration_ = e.generation;
      if (e.generation != rewardedGeneration_) return;
      const bool loaded = e.kind == tw::AdEventKind::Loaded;
      SetLoaded(loaded);
      if (loaded) {
        reloadDelay_ = kReloadDelay;
      } else {
        reloadTimer_ = reloadDelay_;
        reloadDelay_ = std::min(reloadDelay_ * 2, kMaxReloadDelay);
      }
      break;
    }
    case tw::AdEventKind::Opened:
      if (!ofShow) return;
      show_->opened = true;
      if (e.format == tw::AdFormat::Rewarded) SetLoaded(false);
      break;
    case tw::AdEventKind::FailedToShow:
      if (ofShow) EndShow(/*paid=*/false);
      break;
    case tw::AdEventKind::Closed:
      if (ofShow) EndShow(/*paid=*/true);
      break;
    case tw::AdEventKind::EarnedReward:
      break;
  }
}

void AdsManager::Watch() {
  if (show_) {
    tw::AdNetwork* network = Network();
    const double waited = realTime_ - show_->requestedAt;
    if (!network || (!show_->opened && waited >= kOpenTimeout)) {
      tw::Log::Warning("The ad did not open; the game goes on");
      EndShow(/*paid=*/false);
    } else if (show_->opened && !network->IsShowingFullScreen()) {
      if (show_->goneSince < 0) show_->goneSince = realTime_;
      if (realTime_ - show_->goneSince >= kGoneTimeout) {
        tw::Log::Warning("The ad left the screen without closing; the game goes on");
        EndShow(/*paid=*/true);
      }
    } else if (waited >= kLongestShow) {
      tw::Log::Warning("The ad never closed; the game goes on");
      EndShow(/*paid=*/true);
    }
  }
  if (lateReward_ && realTime_ - lateReward_->closedAt >= kLateRewardWindow) lateReward_.reset();
}

void AdsManager::OnFocusChanged(bool focused) {
  // The player left while the video played: end it as closed, so coming back finds the game running.
  if (!focused && show_) EndShow(/*paid=*/true);
}

void AdsManager::QueueOnMainThread(Action action, void* param) {
  std::lock_guard lock(noDelayMutex_);
  listNoDelayActions.emplace_back(std::move(action), param);
}

void AdsManager::QueueOnMainThread(Action action, void* param, float time) {
  if (time == 0) {
    QueueOnMainThread(std::move(action), param);
    return;
  }
  std::lock_guard lock(delayedMutex_);
  listDelayedActions.push_back({std::move(action), param, gameTime_ + time});
}

void AdsManager::DrainQueues() {
  // Each list is swapped out under its lock, emptiness test included, and run after the lock is
  // released, so an action may queue more (they run next frame).
  std::vector<std::pair<Action, void*>> now;
  {
    std::lock_guard lock(noDelayMutex_);
    now.swap(listNoDelayActions);
  }
  for (auto& [action, param] : now) {
    if (action) action(param);
  }
  std::vector<Delayed> due;
  {
    std::lock_guard lock(delayedMutex_);
    auto split = std::stable_partition(listDelayedActions.begin(), listDelayedActions.end(),
                                       [this](const Delayed& d) { return gameTime_ < d.time; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(listDelayedActions.end()));
    listDelayedActions.erase(split, listDelayedActions.end());
  }
  for (Delayed& d : due) {
    if (d.action) d.action(d.param);
  }
}

void AdsManager::Update() {
  const float real = tw::Time::UnscaledDeltaTime();
  realTime_ += real;
  gameTime_ += tw::Time::DeltaTime();
  tw::AdService* service = tw::Engine::Current().FindService<tw::AdService>();
  if (tw::AdNetwork* network = service ? service->Network() : nullptr) {
    network->Tick(real);
    service->TakeEvents(events_);
    for (const tw::AdEvent& e : events_) HandleEvent(e);
    if (reloadTimer_ && (*reloadTimer_ -= tw::Time::DeltaTime()) <= 0) {
      reloadTimer_.reset();
      if (network->IsOnline()) {
        RequestRewarded();
      } else {
        // Offline: look again later rather than give up for the session.
        reloadTimer_ = kOfflineRetry;
      }
    }
  }
  Watch();
  DrainQueues();
}

}  // namespace tidewater
