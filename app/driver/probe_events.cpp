/*
 * Writes two objects of the `state` line from the scene's singletons and leaves out the object
 * whose own manager is absent. "events" comes from the event manager alone, while "ads" joins the
 * ads managers, the engine's ad service, the interface and the cameras. Those helpers may be
 * missing one by one: their members are then written as false or 0, so "ads" keeps the same keys.
 */
#include "app/driver/probe_events.h"

#include <string>

#include "meta/event_manager.h"
#include "meta/ui_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/data/json.h"
#include "services/ads_manager.h"
#include "services/all_ads_manager.h"
#include "services/camera_manager.h"

namespace tidewater::app {

void WriteEventsState(tw::JsonWriter& out) {
  if (const EventManager* events = EventManager::Instance()) {
    out.BeginObject("events");
    const std::optional<EventsType> offered = events->OfferedEvent();
    // Without an offer the member is the text "none", not null, so a reader can compare strings in
    // both cases.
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
    // The harvest by video: its HUD button on show, its panel open, and the rest before it returns.
    const UiManager* ui = UiManager::Instance();
    // An inactive parent also turns this false, unlike "hud" below, which reads the object's own
    // switch.
    out.Member("videoOffer", ui && ui->videoButton && ui->videoButton->ActiveInHierarchy());
    out.Member("videoPanel", all && all->IsShowPlayVideoPanel());
    out.Member("videoIn", all ? all->SecondsToVideoOffer() : 0.0f);
    // What the panel takes while it is open: the HUD, and the view (the close-up on the avatar).
    out.Member("hud", ui && ui->ui && ui->ui->ActiveSelf());
    const CameraManager* cameras = CameraManager::Instance();
    out.Member("closeUp",
               cameras && cameras->fruitTreeCamera && cameras->fruitTreeCamera->GetGameObject().ActiveSelf());
    out.End();
  }
}

}  // namespace tidewater::app
