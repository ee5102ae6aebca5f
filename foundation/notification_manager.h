#pragma once
// The hub of named callback slots for the loose links between modules: a listener adds its
// handler when it is set up, a raiser raises the slot, and an empty slot does nothing. Every
// slot starts empty with each scene, because the manager lives and dies with its scene.
// Listeners that go away before the scene does remove their handler (or hold a ScopedCallback).

#include <cstdint>

#include "foundation/singleton.h"
#include "foundation/types/audios_type.h"
#include "foundation/types/events_type.h"
#include "foundation/types/furniture_type.h"
#include "foundation/types/resource_type.h"
#include "platform/core/callback_list.h"

namespace tidewater {

class Tourist;

class NotificationManager : public Singleton<NotificationManager> {
 public:
  /// The cannery hands a fish inside; the production line makes a can of it.
  tw::CallbackList<ResourceType> factoryCreateResourcesAction;
  /// A can comes out of the production line.
  tw::CallbackList<ResourceType> factoryCreateCanAction;
  /// A small boat's tourists are all back; the wharf launches the next boat on this berth.
  tw::CallbackList<int> createTouristBoatAction;
  /// The player left the house interior.
  tw::CallbackList<> stopHouseTimeLineAction;
  /// A furniture book entry changed.
  tw::CallbackList<FurnitureType> refreshIllustrationItemAction;
  /// A piece of furniture is to be shown in the house.
  tw::CallbackList<FurnitureType> showFurnitureAction;
  /// The house went up a level.
  tw::CallbackList<> houseUpgradeAction;
  /// An event offer of that type is to hide.
  tw::CallbackList<EventsType> evenHideAction;
  /// An event offer was tapped; its dialog fills itself.
  tw::CallbackList<EventsType> eventDialogAction;
  /// A running event countdown gets these seconds.
  tw::CallbackList<EventsType, int64_t> eventHoldAddTimeAction;
  /// A tourist reached its target and may have a scene event to show.
  tw::CallbackList<Tourist*> refreshSceneEventAction;
  /// A big tourist boat is to be sent.
  tw::CallbackList<> createBigBoatAction;
  /// The player touched the gold fish; its dialog shows this price.
  tw::CallbackList<int> refreshGoldFishDialogAction;
  /// Whether a rewarded video is loaded.
  tw::CallbackList<bool> adsStatesChangeAction;
  /// Play a sound of that kind (the flag is not used).
  tw::CallbackList<AudiosType, bool> audioChangeAction;
};

}  // namespace tidewater
