/*
 * Reports the conversation, the lost-property event and whatever holds the player or the HUD back,
 * as members of the driver's `state` line. SceneEventTourist searches the boats for the tourist
 * concerned, and WriteGuideState joins that tourist with what the event manager knows. The two
 * sources can disagree for a while, so "sceneEvent" carries "running" beside the tourist's own
 * state.
 */
#include "app/driver/probe_guide.h"

#include "app/driver/game_probe.h"
#include "commerce/tourist.h"
#include "commerce/tourist_boat.h"
#include "commerce/tourist_wharf_controller.h"
#include "meta/event_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/data/json.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

// The names stand in the order of the enum's values. A value past the table, or a negative one
// that the cast makes huge, is written as "LostBriefcase".
const char* SceneEventName(SceneEventType type) {
  static constexpr const char* names[] = {"LostBriefcase", "LostHandbag", "LostWallet", "LostPhone", "GetLost"};
  const auto i = static_cast<std::size_t>(type);
  return i < std::size(names) ? names[i] : "LostBriefcase";
}

}  // namespace

// Goes by the tourist's state, not by the event manager, and returns the first match in boat
// order. It is null without a wharf too.
Tourist* SceneEventTourist() {
  const TouristWharfController* wharf = FindWharf();
  if (!wharf) return nullptr;
  for (const TouristBoat* boat : wharf->Boats()) {
    for (Tourist* t : boat->TouristOnAshore()) {
      const TouristStates s = t->States();
      if (s == TouristStates::Event || s == TouristStates::FollowPlayer || s == TouristStates::Wait) return t;
    }
  }
  return nullptr;
}

void WriteGuideState(tw::JsonWriter& out) {
  const GuideManager* guide = GuideManager::Instance();
  if (guide && !guide->ConversationId().empty()) {
    out.BeginObject("conversation")
        .Member("id", guide->ConversationId())
        .Member("line", guide->DialogueIndex())
        .Member("typed", guide->TypedCharacters())
        .Member("queued", guide->QueuedCount())
        .End();
  } else {
    out.Member("conversation", nullptr);
  }

  const EventManager* events = EventManager::Instance();
  const Tourist* tourist = SceneEventTourist();
  // Null needs both signs to be gone. A tourist still in one of the three states after the event
  // has ended keeps the object, with "running" false and "kind" null.
  if (!events || (!events->IsHaveSceneEvent() && !tourist)) {
    out.Member("sceneEvent", nullptr);
  } else {
    out.BeginObject("sceneEvent").Member("running", events->IsHaveSceneEvent());
    if (tourist) {
      const tw::Vector3 at = tourist->GetTransform().Position();
      // The kind is drawn once the tourist has turned to the player.
      if (events->IsHaveSceneEvent()) {
        out.Member("kind", SceneEventName(tourist->EventType()));
      } else {
        out.Member("kind", nullptr);
      }
      out.Member("tourist", TouristStateName(tourist->States())).BeginArray("at").Element(at.x).Element(at.z).End();
    }
    if (const tw::GameObject* item = events->PlacedLostProperty()) {
      const tw::Vector3 p = item->GetTransform().Position();
      out.BeginArray("item").Element(p.x).Element(p.z).End();
    } else {
      out.Member("item", nullptr);
    }
    const tw::GameObject* entrance = events->GetEntrance();
    out.Member("entrance", entrance && entrance->ActiveSelf());
    out.End();
  }
  // From here on the members lie beside "sceneEvent", not in it, so items, locks and HUD holders
  // are listed even when no event runs.
  if (const Player* player = Player::Instance()) {
    out.BeginArray("carried");
    for (SceneEventType type : player->LostPropertyList()) out.Element(SceneEventName(type));
    out.End();
    out.BeginArray("locks");
    for (const std::string& holder : player->LockHolders()) out.Element(holder);
    out.End();
  }
  // The holders are listed by name, so a HUD that stays hidden can be traced to whoever has not
  // let go.
  if (const UiManager* ui = UiManager::Instance()) {
    out.BeginArray("hudHidden");
    for (const std::string& holder : ui->HudHolders()) out.Element(holder);
    out.End();
  }
}

}  // namespace tidewater::app
