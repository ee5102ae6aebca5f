#include "app/driver/probe_events.h"

#include <string>

#include "meta/event_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/core/engine.h"
#include "platform/data/json.h"
#include "services/ads_manager.h"
#include "services/all_ads_manager.h"

namespace tidewater::app {

void WriteEventsState(tw::JsonWriter& out) {
  if (const EventManager* events = EventManager::Instance()) {
    out.BeginObject("events");
    const std::optional<EventsType> offered = events->OfferedEvent();
    out.Member("offered", offered ? std::string(EventsTypeName(*offered)) : std::string("none"));
    out.Member("boost", events->BoostSecondsLeft());
    out.Member("unlock", events->UnlockNum());
    out.BeginArray("milestones");
    for (const int m : events->FiredMilestones()) out.Element(m);
    out.End();
    out.Member("goldFish", std::string(events->GoldFishState()));
    out.End();
  }
  if (const AdsManager* ads = AdsManager::Instance()) {
    out.BeginObject("ads");
    out.Member("loaded", ads->IsLoaded());
    out.Member("showing", std::string(ads->ShowingName()));
    const tw::AdService* service = tw::Engine::Current().FindService<tw::AdService>();
    const tw::StandInAdNetwork* network = service ? service->StandIn() : nullptr;
    const tw::StandInAdNetwork::Showing show = network ? network->CurrentShow() : tw::StandInAdNetwork::Showing{};
    out.Member("videoLeft", show.active ? show.secondsLeft : 0.0);
    out.Member("closable", show.active && show.closable);
    const AllAdsManager* all = AllAdsManager::Instance();
    out.Member("interstitialIn", all ? all->SecondsToInterstitial() : 0.0f);
    out.End();
  }
}

}  // namespace tidewater::app
