#pragma once
// The island's timed events and scene events. This holds what the tourists and their boats read:
// the grounds a wandering tourist may walk to, the scene-event flag with its cool-down and the lost
// items it places, and the two flags of the big boat (the wharf has started; the big boat is out).

#include <vector>

#include "foundation/singleton.h"
#include "foundation/types/scene_event_type.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace tw {
class GameObject;
}

namespace tidewater {

class EventManager : public Singleton<EventManager> {
 public:
  EventManager() = default;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  /// The farm grounds' parent (scene setting); each child carries a Ground with a "Model".
  tw::GameObject* grounds = nullptr;

  /// Set by the wharf once its first boats are launched; the big-wave event is offered only then.
  bool IsCanCreateBigBoat() const { return isCanCreateBigBoat; }
  void SetIsCanCreateBigBoat(bool can) { isCanCreateBigBoat = can; }
  /// True from a big boat's launch until its last tourist is back aboard.
  bool IsHaveBigBoat() const { return isHaveBigBoat; }
  void SetIsHaveBigBoat(bool have) { isHaveBigBoat = have; }
  // Scene events: a tourist who lost an item or the way, one at a time, 120 s apart.
  /// Seconds after a scene event ends before the next may start.
  static constexpr float kSceneEventCooldown = 120;
  /// The name a placed lost item goes by.
  static constexpr const char* kLostPropertyName = "LostProperty";
  /// The lost items' templates, by SceneEventType value 0 to 3 (scene setting; any may be null).
  std::vector<tw::GameObject*> lostPropertyTemplates;
  /// The place a lost tourist is led to (scene setting), shown while a lead runs.
  tw::GameObject* entrance = nullptr;
  /// Whether a wandering tourist may become a scene event now: none runs or is claimed, and the
  /// cool-down since the last one ended has run out (a fresh scene allows one at once).
  bool IsCanCreateSceneEvent() const;
  /// Claims the scene event for a tourist that has rolled one, before it turns to the player, so a
  /// second tourist arriving during the turn cannot start another. False when none may start.
  bool ReserveSceneEvent();
  bool IsHaveSceneEvent() const { return isHaveSceneEvent; }
  /// True: the event runs; the HUD reminder slides in and the claim is taken up. False: it has
  /// ended; the reminder slides out and the cool-down starts.
  void SetIsHaveSceneEvent(bool have);
  /// Seconds of the cool-down still to run (below 0 once it has run out).
  float SceneEventTimer() const;
  /// Places the lost item of `type` on an open ground without a building (any open ground when
  /// none is free of buildings, the entrance when none is open); nothing for GetLost, and nothing
  /// while an item already lies on the land. Returns the item, or null.
  tw::GameObject* CreateLostProperty(SceneEventType type);
  /// The same, away from `owner` (the tourist's place) when the land allows: it is not found
  /// where it was lost.
  tw::GameObject* CreateLostProperty(SceneEventType type, tw::Vector3 owner);
  /// The lost item lying on the land, or null.
  tw::GameObject* PlacedLostProperty() const { return placedLostProperty.Get(); }
  /// The item was picked up: it goes back to the pool.
  void PickUpLostProperty(tw::GameObject* item);
  void ShowEntrance(bool show);
  tw::GameObject* GetEntrance() const { return entrance; }

  /// The open grounds a tourist may wander to: those whose "Model" is active and that carry no
  /// building, in child order. Empty without a ground list.
  std::vector<tw::GameObject*> OpenFreeGrounds() const;

 private:
  bool isCanCreateBigBoat = false;
  bool isHaveBigBoat = false;
  tw::GameObject* PlaceLostProperty(SceneEventType type, const tw::Vector3* owner);
  // How far (x–z) from its owner a lost item lies when the land allows.
  static constexpr float kAwayFromOwner = 5;

  bool isHaveSceneEvent = false;
  bool sceneEventReserved = false;
  double sceneEventEndedAt = -1e9;  // scaled scene time the last scene event ended
  tw::Ref<tw::GameObject> placedLostProperty;
};

}  // namespace tidewater
