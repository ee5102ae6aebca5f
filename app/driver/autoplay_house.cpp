// The bot and the house: it confirms each furniture reveal once it has played, waits while the
// house goes up a level, looks round the room for a moment when its way leads through the door,
// walks to the nearest furniture box lying open on the land, and to a chick with eggs.

#include <cmath>
#include <limits>
#include <vector>

#include "app/driver/autoplay.h"
#include "app/driver/avatar_walker.h"
#include "meta/house_controller.h"
#include "meta/house_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "world/animal.h"
#include "world/data_manager.h"
#include "world/ground.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

constexpr int kFrames = 60;
constexpr int kRevealFrames = static_cast<int>(UiManager::kRevealSeconds * kFrames) + kFrames / 4;
constexpr int kIndoorFrames = 3 * kFrames;
constexpr long long kMissFrames = 120LL * kFrames;  // how long a missed box or chick is left alone

// The candidate nearest to `at` on the land (x–z), or null.
tw::GameObject* Nearest(const std::vector<tw::GameObject*>& candidates, tw::Vector3 at) {
  tw::GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (tw::GameObject* o : candidates) {
    const tw::Vector3 p = o->GetTransform().Position();
    const float d = std::hypot(p.x - at.x, p.z - at.z);
    if (d < best) {
      best = d;
      nearest = o;
    }
  }
  return nearest;
}

}  // namespace

bool AutoplayBot::HandleHouse() {
  ++houseClock_;
  UiManager* ui = UiManager::Instance();
  Player* player = Player::Instance();
  const HouseManager* house = HouseManager::Instance();
  if (!ui || !player || !house) return false;
  const bool reveal = ui->furnitureUnlockDialog && ui->furnitureUnlockDialog->ActiveSelf();
  if (!reveal && !house->IsUpgrading() && !player->IsIndoor()) {
    houseFrames_ = 0;
    return false;
  }
  walker_.Stop();
  ++houseFrames_;
  if (reveal && houseFrames_ >= kRevealFrames) {
    ui->HideFurnitureUnlockDialog();
    ++tally_.furniture;
    houseFrames_ = 0;
  } else if (!reveal && player->IsIndoor() && houseFrames_ >= kIndoorFrames) {
    ui->QuitIndoor();
    houseFrames_ = 0;
  }
  return true;
}

bool AutoplayBot::ChooseFurnitureBox() {
  const DataManager* data = DataManager::Instance();
  const Player* player = Player::Instance();
  if (!data || !data->groundContent || !player) return false;
  std::vector<tw::GameObject*> boxes;
  for (int g = 0; g < data->groundContent->ChildCount(); ++g) {
    tw::GameObject* resources = data->groundContent->Child(g)->FindChild(Ground::kResources);
    if (!resources) continue;
    for (int i = 0; i < resources->ChildCount(); ++i) {
      tw::GameObject* piece = resources->Child(i);
      const auto* box = piece->GetComponent<SceneFurnitureController>();
      if (box && !box->IsOpening() && piece->ActiveInHierarchy() && !Missed(piece)) boxes.push_back(piece);
    }
  }
  tw::GameObject* nearest = Nearest(boxes, player->GetTransform().Position());
  if (!nearest) return false;
  task_ = Task::Furniture;
  box_ = nearest;
  spot_ = nearest->GetTransform().Position();
  return true;
}

bool AutoplayBot::ChooseEggs(float reach) {
  const tw::GameObject* animals = AvatarWalker::FindNamed("Animals");
  const Player* player = Player::Instance();
  if (!animals || !player) return false;
  std::vector<tw::GameObject*> laying;
  for (int i = 0; i < animals->ChildCount(); ++i) {
    tw::GameObject* o = animals->Child(i);
    const auto* chick = o->GetComponent<Chick>();
    if (chick && chick->IsOut() && chick->States() == ChickStates::HaveEgg && !Missed(o)) laying.push_back(o);
  }
  const tw::Vector3 at = player->GetTransform().Position();
  tw::GameObject* nearest = Nearest(laying, at);
  if (!nearest) return false;
  const tw::Vector3 p = nearest->GetTransform().Position();
  if (std::hypot(p.x - at.x, p.z - at.z) > reach) return false;
  task_ = Task::Furniture;
  box_ = nearest;
  spot_ = nearest->GetTransform().Position();
  return true;
}

bool AutoplayBot::ContinueFurnitureBox() {
  // Arrived: a box opens by itself and a chick pays when met. One still waiting was out of reach.
  tw::GameObject* target = box_.Get();
  if (!target) return false;
  const auto* box = target->GetComponent<SceneFurnitureController>();
  const auto* chick = target->GetComponent<Chick>();
  const bool waiting = (box && target->ActiveInHierarchy() && !box->IsOpening()) ||
                       (chick && chick->States() == ChickStates::HaveEgg);
  if (waiting) houseMisses_.emplace_back(target, houseClock_);
  return false;
}

bool AutoplayBot::Missed(const tw::GameObject* target) {
  std::erase_if(houseMisses_, [this](const auto& miss) {
    return !miss.first.Get() || houseClock_ - miss.second > kMissFrames;
  });
  for (const auto& miss : houseMisses_) {
    if (miss.first.Get() == target) return true;
  }
  return false;
}

}  // namespace tidewater::app
