#include "meta/event_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "economy/bag_manager.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "meta/event_views.h"
#include "meta/gold_fish.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/time/frame_clock.h"
#include "services/audio_manager.h"
#include "world/data_manager.h"
#include "world/game_manager.h"
#include "world/ground.h"
#include "world/player.h"

namespace tidewater {

std::vector<tw::GameObject*> EventManager::OpenFreeGrounds() const {
  std::vector<tw::GameObject*> found;
  if (!grounds) return found;
  for (int i = 0; i < grounds->ChildCount(); ++i) {
    tw::GameObject* child = grounds->Child(i);
    const auto* ground = child->GetComponent<Ground>();
    tw::GameObject* model = child->FindChild(Ground::kModel);
    if (!ground || !model || !model->ActiveSelf() || ground->IsHaveBuild()) continue;
    found.push_back(model);
  }
  return found;
}

void EventManager::Start() {
  RestoreBoosts();
  DataManager* data = DataManager::Instance();
  unlockNum = data ? data->LoadUnlockProgress() : Config::initUnlockNum;
  if (UiManager* ui = UiManager::Instance()) ui->RefreshUnlockProgress(unlockNum, grounds ? grounds->ChildCount() : 0);
}

void EventManager::RestoreBoosts() {
  DataManager* data = DataManager::Instance();
  if (!data) return;
  const int64_t now = BaseUtils::GetTimeStamp(true);
  const EventsType t = EventsType::TheProtagonistAccelerates;
  const long long end = data->LoadEventTime(t);
  if (end == 0) return;
  // Only a boost with time left comes back, never more than a whole boost whatever the clock did;
  // one found over is cleared, so setting the clock back cannot bring it back.
  if (end <= now) {
    data->SaveEventTime(t, 0);
    return;
  }
  const int64_t left = std::min<int64_t>(end - now, static_cast<int64_t>(Config::eventSpeedUpTime));
  CreateHaveHoldEvent(t);
  if (NotificationManager* n = NotificationManager::Instance()) n->eventHoldAddTimeAction.Raise(t, left);
}

void EventManager::OnPondHarvest(tw::Vector3 at) {
  // The first lesson (net, sell, buy a ground) goes uninterrupted: no gold fish before the island
  // has grown by a ground.
  if (unlockNum <= Config::initUnlockNum) return;
  const float draw = std::uniform_real_distribution<float>(0, 1)(goldFishRandom);
  if (draw <= GoldFish::kChance) SpawnGoldFish(at);
}

bool EventManager::SpawnGoldFish(tw::Vector3 at) {
  if (isHaveGoldFish) return false;
  tw::Scene* scene = GetGameObject().GetScene();
  if (!scene) return false;
  isHaveGoldFish = true;
  std::uniform_real_distribution<float> hop(-2, 2);
  const float dx = hop(goldFishRandom), dz = hop(goldFishRandom);
  goldFish = GoldFish::Spawn(*scene, nullptr, at, at + tw::Vector3{dx, 0, dz});
  return true;
}

const char* EventManager::GoldFishState() const {
  if (!isHaveGoldFish) return "none";
  if (const GoldFish* fish = goldFish.Get()) return fish->CanTouch() ? "waiting" : "hopping";
  return "dialog";
}

void EventManager::Update() {
  if (GameManager::devKeys && tw::Input::GetKeyDown(kGoldFishKey)) {
    if (const Player* player = Player::Instance()) {
      SpawnGoldFish(player->GetTransform().Position() + tw::Vector3{3, 0, 0});
    }
  }
  if (!showEventsList.empty() || !countDownEventsList.empty()) return;
  if (GameManager::devKeys && tw::Input::GetKeyDown(kOfferKey)) {
    const bool bigWave = !isHaveBigBoat && isCanCreateBigBoat;
    if (nextKeyOffer == 2 && !bigWave) nextKeyOffer = 0;
    const auto t = static_cast<EventsType>(nextKeyOffer);
    nextKeyOffer = (nextKeyOffer + 1) % 3;
    timer = 0;
    CreateEvent(t);
    return;
  }
  timer += tw::Time::DeltaTime();
  if (timer >= Config::eventsInterval) {
    timer = 0;
    CreateEvent();
  }
}

void EventManager::CreateEvent(std::optional<EventsType> only) {
  if (only) {
    showEventsList.push_back(*only);
    if (content) EventItemView::Create(*content, *only);
    return;
  }
  if (events.empty()) return;
  const bool bigWaveAllowed = !isHaveBigBoat && isCanCreateBigBoat;
  // The big wave sits at position 2; with it refused and no other position the draw would not end.
  std::vector<int> allowed;
  for (int i = 0; i < static_cast<int>(events.size()); ++i) {
    if (i != 2 || bigWaveAllowed) allowed.push_back(i);
  }
  if (allowed.empty()) return;
  int index = 0;
  do {
    index = tw::Random::Range(0, static_cast<int>(events.size()));
  } while (std::find(allowed.begin(), allowed.end(), index) == allowed.end());
  const EventsType t = events[static_cast<std::size_t>(index)];
  showEventsList.push_back(t);
  if (content) EventItemView::Create(*content, t);
}

std::optional<EventsType> EventManager::OfferedEvent() const {
  if (showEventsList.empty()) return std::nullopt;
  return showEventsList.front();
}

void EventManager::CreateHaveHoldEvent(EventsType t) {
  countDownEventsList.push_back(t);
  if (content) EventHoldItemView::Create(*content, t);
}

int EventManager::BoostSecondsLeft() const {
  if (!content) return 0;
  for (int i = 0; i < content->ChildCount(); ++i) {
    const auto* badge = content->Child(i)->GetComponent<EventHoldItemView>();
    if (badge && badge->Type() == EventsType::TheProtagonistAccelerates) return badge->SecondsLeft();
  }
  return 0;
}

float EventManager::GetProgress() const {
  const int total = grounds ? grounds->ChildCount() : 0;
  return total > 0 ? static_cast<float>(unlockNum) / static_cast<float>(total) : 0.0f;
}

int EventManager::DrawPrice() const {
  const int base = static_cast<int>(std::trunc(GetProgress() * kPriceScale));
  return tw::Random::Range(base + kPriceLow, base + kPriceHigh + 1);
}

void EventManager::AddUnlockNum() {
  DataManager* data = DataManager::Instance();
  const int before = data ? data->LoadUnlockProgress() : unlockNum;
  unlockNum = before + 1;
  if (data) data->SaveUnlockProgress(unlockNum);
  if (UiManager* ui = UiManager::Instance()) ui->RefreshUnlockProgress(unlockNum, grounds ? grounds->ChildCount() : 0);
  FireMilestone(before);
}

void EventManager::FireMilestone(int before) {
  if (before != kRatingMilestone && before != kHalfwayMilestone && before != kFinishMilestone) return;
  firedMilestones.push_back(before + 1);
  if (before == kRatingMilestone) {
    if (GameManager* game = GameManager::Instance()) game->ShowStarRating();
    return;
  }
  GuideManager* guide = GuideManager::Instance();
  if (!guide) return;
  // The tutorial's own conversation of the milestone, unless this manager was given one.
  const std::vector<DialogueData>* dialogue = before == kHalfwayMilestone ? &halfwayThroughDialogue : &finishDialogue;
  if (dialogue->empty()) dialogue = guide->MilestoneDialogue(before + 1);
  if (dialogue && !dialogue->empty()) guide->ShowDialoguePanel(*dialogue);
}

void EventManager::GiveReward(EventsType t, int price) {
  NotificationManager* n = NotificationManager::Instance();
  switch (t) {
    case EventsType::BigWaveOfTourists:
      if (n) n->createBigBoatAction.Raise();
      break;
    case EventsType::TheProtagonistAccelerates:
      if (BoostSecondsLeft() == 0) CreateHaveHoldEvent(t);
      // A fresh boost says so with its full length; 0 would read as "nothing left".
      if (n) n->eventHoldAddTimeAction.Raise(t, static_cast<int64_t>(Config::eventSpeedUpTime));
      if (n) n->audioChangeAction.Raise(AudiosType::SPEED_UP, true);
      break;
    case EventsType::Investor: {
      // The whole gold is stored at once, in one storage step, so a kill right after the video
      // loses none of it; the counter rolls up to show it.
      if (BagManager* bag = BagManager::Instance()) bag->AddGoldCoinNumForChange(price);
      break;
    }
  }
}

}  // namespace tidewater

namespace tidewater {

bool EventManager::IsCanCreateSceneEvent() const {
  return !isHaveSceneEvent && !sceneEventReserved && SceneEventTimer() < 0;
}

bool EventManager::ReserveSceneEvent() {
  if (!IsCanCreateSceneEvent()) return false;
  sceneEventReserved = true;
  return true;
}

float EventManager::SceneEventTimer() const {
  if (isHaveSceneEvent || sceneEventReserved) return kSceneEventCooldown;
  return static_cast<float>(kSceneEventCooldown - (tw::Time::TimeSinceStart() - sceneEventEndedAt));
}

void EventManager::SetIsHaveSceneEvent(bool have) {
  const bool was = isHaveSceneEvent || sceneEventReserved;
  isHaveSceneEvent = have;
  sceneEventReserved = false;
  if (!have && was) sceneEventEndedAt = tw::Time::TimeSinceStart();
  if (UiManager* ui = UiManager::Instance()) ui->ShowSceneEventRemind(have);
}

tw::GameObject* EventManager::CreateLostProperty(SceneEventType type) { return PlaceLostProperty(type, nullptr); }

tw::GameObject* EventManager::CreateLostProperty(SceneEventType type, tw::Vector3 owner) {
  return PlaceLostProperty(type, &owner);
}

tw::GameObject* EventManager::PlaceLostProperty(SceneEventType type, const tw::Vector3* owner) {
  const auto index = static_cast<std::size_t>(type);
  if (type == SceneEventType::GetLost || index >= 4) return nullptr;
  if (placedLostProperty.Get()) return nullptr;
  const tw::GameObject* prefab = index < lostPropertyTemplates.size() ? lostPropertyTemplates[index] : nullptr;
  if (!prefab) {
    tw::Log::Warning("EventManager: no lost-property template for type ", static_cast<int>(type));
    return nullptr;
  }
  // The free grounds are listed once and one is drawn: never a search without an end, and an island
  // whose open grounds all carry a building still gets its item.
  std::vector<tw::GameObject*> places = OpenFreeGrounds();
  if (places.empty() && grounds) {
    for (int i = 0; i < grounds->ChildCount(); ++i) {
      tw::GameObject* model = grounds->Child(i)->FindChild(Ground::kModel);
      if (model && model->ActiveInHierarchy()) places.push_back(model);
    }
  }
  if (places.empty() && entrance) places.push_back(entrance);
  if (owner && places.size() > 1) {
    std::vector<tw::GameObject*> away;
    for (tw::GameObject* place : places) {
      const tw::Vector3 p = place->GetTransform().Position();
      if (std::hypot(p.x - owner->x, p.z - owner->z) > kAwayFromOwner) away.push_back(place);
    }
    if (!away.empty()) places = std::move(away);
  }
  if (places.empty()) {
    tw::Log::Warning("EventManager: no open land to place a lost item on");
    return nullptr;
  }
  tw::GameObject* place = places[static_cast<std::size_t>(tw::Random::Range(0, static_cast<int>(places.size())))];
  const GameManager* game = GameManager::Instance();
  tw::GameObject* item =
      ObjectPool::Instance().Spawn(*prefab, "LostProperty_" + std::to_string(index), game ? game->Content() : nullptr);
  if (!item) return nullptr;
  item->SetName(kLostPropertyName);
  item->GetTransform().SetPosition(place->GetTransform().Position());
  placedLostProperty = item;
  return item;
}

void EventManager::PickUpLostProperty(tw::GameObject* item) {
  if (!item) return;
  if (placedLostProperty.Get() == item) placedLostProperty = nullptr;
  ObjectPool::Instance().Unspawn(item);
}

void EventManager::ShowEntrance(bool show) {
  if (entrance) entrance->SetActive(show);
}

}  // namespace tidewater
