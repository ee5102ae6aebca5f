#pragma once
// A tourist's lost item lying on the land: its kind, read when the avatar walks into its volume
// (tagged "LostProperty"). Also builds the items' templates and the entrance marker a lost
// tourist is led to.

#include "foundation/types/scene_event_type.h"
#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/math/vector.h"

namespace tidewater {

class EventManager;

class LostProperty : public tw::Component {
 public:
  static constexpr const char* kTag = "LostProperty";
  SceneEventType type = SceneEventType::LostBriefcase;
};

/// Builds the four lost items' templates (inactive, for the pool) and the hidden entrance marker at
/// `entranceAt`, and hands them to `events`.
void BuildSceneEvents(tw::Scene& scene, EventManager& events, tw::Vector3 entranceAt);

}  // namespace tidewater
