// The bot's help for tourists with scene events: it talks to a waiting tourist, fetches the lost
// item it then knows of and brings it back, or leads a lost tourist to the entrance and waits there
// until the tourist has caught up; and it confirms the reveal of a found item as a person would.

#include <cmath>

#include "app/driver/autoplay.h"
#include "app/driver/probe_guide.h"
#include "commerce/tourist.h"
#include "meta/event_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

constexpr int kFrames = 60;
// How long the bot looks at a found item's reveal before it confirms it (the reveal takes 1.9 s).
constexpr int kRevealFrames = 150;
// How long it waits at the entrance for a follower before it goes back for it.
constexpr int kLeadWaitFrames = 20 * kFrames;
// A walk-in is what talks to a tourist: the bot first steps this far off when it stands too close.
constexpr float kStepOff = 3.5f;
constexpr float kTalkRange = 2.0f;

bool Carries(const Player& player, SceneEventType type) {
  for (SceneEventType carried : player.LostPropertyList()) {
    if (carried == type) return true;
  }
  return false;
}

}  // namespace

bool AutoplayBot::ConfirmReveal() {
  UiManager* ui = UiManager::Instance();
  if (!ui || !ui->getLostPropertyDialog || !ui->getLostPropertyDialog->ActiveSelf()) {
    revealFrames_ = 0;
    return false;
  }
  walker_.Stop();
  if (++revealFrames_ >= kRevealFrames) {
    revealFrames_ = 0;
    ui->HideGetLostPropertyDialog();
  }
  return true;
}

bool AutoplayBot::ChooseSceneEvent() {
  const EventManager* events = EventManager::Instance();
  const Player* player = Player::Instance();
  Tourist* tourist = SceneEventTourist();
  if (!events || !player || !tourist || !events->IsHaveSceneEvent()) return false;
  const tw::Vector3 at = player->GetTransform().Position();
  const tw::Vector3 there = tourist->GetTransform().Position();
  switch (tourist->States()) {
    case TouristStates::Event: {
      const tw::GameObject* item = events->PlacedLostProperty();
      if (item && !Carries(*player, tourist->EventType())) {
        spot_ = item->GetTransform().Position();
        break;
      }
      const float dx = at.x - there.x, dz = at.z - there.z;
      const float d = std::hypot(dx, dz);
      if (d < kTalkRange) {
        // Still in its volume from the last talk: only walking in again talks.
        const tw::Vector3 away = d > 0.01f ? tw::Vector3{dx / d, 0, dz / d} : tw::Vector3{0, 0, -1};
        spot_ = there + away * kStepOff;
        break;
      }
      if (Carries(*player, tourist->EventType())) ++tally_.sceneEvents;
      spot_ = there;
      break;
    }
    case TouristStates::FollowPlayer: {
      const tw::GameObject* entrance = events->GetEntrance();
      if (!entrance) return false;
      spot_ = entrance->GetTransform().Position();
      break;
    }
    default:
      return false;
  }
  task_ = Task::SceneEvent;
  return true;
}

bool AutoplayBot::ContinueSceneEvent() {
  const Tourist* tourist = SceneEventTourist();
  if (!tourist || tourist->States() != TouristStates::FollowPlayer) return false;
  // At the entrance: the follower keeps its distance, and the lead ends when it comes near enough.
  if (framesAtSpot_ == 1) ++tally_.sceneEvents;
  return framesAtSpot_ < kLeadWaitFrames;
}

}  // namespace tidewater::app
