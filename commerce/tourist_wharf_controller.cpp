/*
 * Puts tourist boats on the berths and tracks the ones that are out. After a start delay Init
 * launches on berths 0 and 1; later small boats come through createTouristBoatAction, which a
 * departing boat raises with its berth number. Small and big boats share Launch, which reads the
 * berth's points from the scene, spawns and initialises the boat, then lets the end of the arrival
 * tween start the unloading.
 */
#include "commerce/tourist_wharf_controller.h"

#include <algorithm>
#include <string>

#include "commerce/tourist_boat.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "meta/event_manager.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "world/game_manager.h"

namespace tidewater {

void TouristWharfController::Start() {
  if (NotificationManager* hub = NotificationManager::Instance()) {
    // The lambdas capture this, so their scoped handles are kept as members and end with the
    // controller.
    createBoatListener_ = hub->createTouristBoatAction.AddScoped([this](int position) { CreateBoat(position); });
    createBigBoatListener_ = hub->createBigBoatAction.AddScoped([this] { CreateBigBoat(); });
  }
  StartRoutine(Init(), "Init");
}

tw::Routine TouristWharfController::Init() {
  co_await tw::Wait(kStartDelay);
  if (EventManager* events = EventManager::Instance()) events->SetIsCanCreateBigBoat(true);
  CreateBoat(0);
  CreateBoat(1);
}

void TouristWharfController::Update() {
  if (GameManager::devKeys && tw::Input::GetKeyDown(kBigBoatKey)) CreateBigBoat();
}

std::vector<tw::Vector3> TouristWharfController::PathPoints(bool leave, int position) const {
  std::vector<tw::Vector3> points;
  const tw::GameObject* paths = GetGameObject().FindChild(leave ? kLeavePaths : kPaths);
  // A missing parent or an unknown berth gives an empty list, which Launch treats as no path.
  if (!paths || position < 0 || position >= paths->ChildCount()) return points;
  const tw::GameObject* berth = paths->Child(position);
  for (int i = 0; i < berth->ChildCount(); ++i) points.push_back(berth->Child(i)->GetTransform().Position());
  return points;
}

void TouristWharfController::CreateBoat(int position) { Launch(position, smallBoatPrefab, false); }

void TouristWharfController::CreateBigBoat() {
  // Raised before Launch, which lowers it again when the berth lacks a boat, path or landing
  // point; the other order would undo that.
  if (EventManager* events = EventManager::Instance()) events->SetIsHaveBigBoat(true);
  Launch(kBigBerth, bigBoatPrefab, true);
}

void TouristWharfController::Launch(int position, tw::GameObject* prefab, bool isBig) {
  std::vector<tw::Vector3> arrival = PathPoints(false, position);
  std::vector<tw::Vector3> leave = PathPoints(true, position);
  const tw::GameObject* landings = GetGameObject().FindChild(kGoAshorePos);
  tw::GameObject* landing =
      landings && position >= 0 && position < landings->ChildCount() ? landings->Child(position) : nullptr;
  // The leave path is not required: without one the boat still launches and is recycled as soon as
  // it would cast off.
  if (!prefab || arrival.empty() || !landing) {
    tw::Log::Warning("The wharf cannot launch a boat on berth ", position, ": no boat, path or landing point");
    if (isBig) {
      if (EventManager* events = EventManager::Instance()) events->SetIsHaveBigBoat(false);
    }
    return;
  }
  const GameManager* game = GameManager::Instance();
  tw::GameObject* o = ObjectPool::Instance().Spawn(*prefab, isBig ? "BigTouristBoat" : "TouristBoat",
                                                   game ? game->Content() : nullptr);
  auto* boat = o ? o->GetComponent<TouristBoat>() : nullptr;
  if (!boat) return;
  o->GetTransform().SetPosition(arrival.front());
  boat->Init(landing, std::move(leave), position, booth, isBig);
  // A recycled boat may still be listed from its last trip.
  std::erase_if(boats_, [boat](const tw::Ref<TouristBoat>& b) {
    // Dropping the boat's old entry before appending it also keeps the list in launch order.
    return !b.Get() || b.Get() == boat || !b.Get()->GetGameObject().ActiveSelf();
  });
  boats_.emplace_back(boat);
  tw::Ref<TouristBoat> ref(boat);
  // The tween starts where the boat stands, at the first point.
  arrival.erase(arrival.begin());
  // Points A, B, C leave B, C for the tween. A path of one point would leave nothing, so the
  // boat's own position stands in as the waypoint.
  if (arrival.empty()) arrival.push_back(o->GetTransform().Position());
  tw::Tweens::Path(o, std::move(arrival), TouristBoat::kSpeed, tw::PathType::CatmullRom, 10)
      .SetSpeedBased()
      .SetEase(tw::Ease::InOutSine)
      .SetOrientToPath()
      .OnComplete([ref] {
        if (TouristBoat* b = ref.Get()) b->TouristsComeAshore();
      });
}

std::vector<TouristBoat*> TouristWharfController::Boats() const {
  std::vector<TouristBoat*> out;
  for (const tw::Ref<TouristBoat>& ref : boats_) {
    TouristBoat* b = ref.Get();
    // Launch is what prunes the list, so boats recycled since the last launch are still in it and
    // are filtered out here.
    if (b && b->GetGameObject().ActiveSelf()) out.push_back(b);
  }
  return out;
}

}  // namespace tidewater
