// The bot's part in the timed events: it taps an offer a moment after it turns up, takes every
// other one by watching its video to the end (when a video is loaded) and declines the rest. It
// opens every other harvest-by-video offer too, and in the panel mostly asks for the harvest,
// now and then closing it instead.

#include "app/driver/autoplay.h"
#include "meta/event_manager.h"
#include "meta/event_views.h"
#include "meta/gold_fish.h"
#include "meta/ui_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "services/ads_manager.h"
#include "services/all_ads_manager.h"

namespace tidewater::app {
namespace {

constexpr int kLookFrames = 60;  // a second to notice an offer, and to read its dialog

tw::StandInAdNetwork* StandIn() {
  tw::AdService* service = tw::Engine::Current().FindService<tw::AdService>();
  return service ? service->StandIn() : nullptr;
}

}  // namespace

bool AutoplayBot::PlayEvents() {
  // A video on show: watch it to its end, then close it.
  if (const AdsManager* ads = AdsManager::Instance(); ads && ads->IsShowing()) {
    walker_.Stop();
    tw::StandInAdNetwork* network = StandIn();
    if (network && network->CurrentShow().active && network->CurrentShow().closable) network->Close();
    return true;
  }
  if (PlayVideoHarvest()) return true;
  const EventManager* events = EventManager::Instance();
  const UiManager* ui = UiManager::Instance();
  // An open offer is read for a second, then taken by video (when wanted and loaded) or declined.
  const auto answer = [this](bool wanted, const auto& take, const auto& decline) {
    walker_.Stop();
    if (++eventFrames_ < kLookFrames) return;
    eventFrames_ = 0;
    const AdsManager* ads = AdsManager::Instance();
    if (wanted && ads && ads->IsLoaded()) {
      ++tally_.eventsTaken;
      take();
    } else {
      ++tally_.eventsDeclined;
      decline();
    }
  };
  // A gold fish's offer is always worth a video.
  GoldFishDialogView* fishDialog =
      ui && ui->goldFishDialog ? ui->goldFishDialog->GetComponent<GoldFishDialogView>() : nullptr;
  if (fishDialog && fishDialog->IsOpen()) {
    answer(
        true, [fishDialog] { fishDialog->LookAdsForGoldFish(); }, [fishDialog] { fishDialog->Close(); });
    return true;
  }
  // A gold fish that has landed is worth the few steps to it.
  if (const GoldFish* fish = events ? events->GoldFishOnIsland() : nullptr; fish && fish->CanTouch()) {
    walker_.StepTowards(fish->GetTransform().Position(), 0.2f);
    arrived_ = false;  // the task's walk starts again from wherever the fish was
    return true;
  }
  EventDialogView* dialog = ui && ui->eventDialog ? ui->eventDialog->GetComponent<EventDialogView>() : nullptr;
  if (!events || !dialog) return false;
  if (dialog->IsOpen()) {
    // Every other event is taken.
    const bool ready = eventFrames_ + 1 >= kLookFrames;
    answer(
        !ready || offersSeen_ % 2 == 0, [dialog] { dialog->LookAdsGetEvent(); },
        [dialog] { dialog->CloseEventDialog(); });
    if (ready) ++offersSeen_;
    return true;
  }
  const std::optional<EventsType> offered = events->OfferedEvent();
  if (!offered || !events->content) {
    eventFrames_ = 0;
    return false;
  }
  tw::GameObject* icon = events->content->FindChild(EventItemView::NameOf(*offered));
  auto* button = icon ? icon->GetComponent<tw::Button>() : nullptr;
  if (!button || !button->Interactable()) return false;
  // Noticed between two tasks' steps: the bot keeps walking until it has looked for a second.
  if (++eventFrames_ < kLookFrames) return false;
  eventFrames_ = 0;
  walker_.Stop();
  button->Click();
  return true;
}

bool AutoplayBot::PlayVideoHarvest() {
  AllAdsManager* all = AllAdsManager::Instance();
  UiManager* ui = UiManager::Instance();
  if (!all || !ui) return false;
  if (all->IsShowPlayVideoPanel()) {
    walker_.Stop();
    if (all->IsVideoHarvestPending() || ++eventFrames_ < kLookFrames) return true;
    eventFrames_ = 0;
    // One panel in three is let go, as a person who changed their mind would.
    if (videoOffersSeen_ % 3 == 0) {
      ui->HideVideoGamePanel();
    } else {
      ++tally_.videoHarvests;
      all->LookVideoAds();
    }
    return true;
  }
  const bool shown = ui->videoButton && ui->videoButton->ActiveInHierarchy();
  // Each time the button turns up counts as one offer; every other one is opened.
  if (shown && !videoOfferShown_) ++videoOffersSeen_;
  videoOfferShown_ = shown;
  if (!shown || videoOffersSeen_ % 2 != 0) return false;
  auto* button = ui->videoButton->GetComponent<tw::Button>();
  if (!button || !button->Interactable()) return false;
  walker_.Stop();
  button->Click();
  return true;
}

}  // namespace tidewater::app
