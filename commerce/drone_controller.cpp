/*
 * Flies one fishing drone between its pond and its warehouse as a state machine. Update moves it
 * toward `destination` and, once it is there, calls Arrive every frame to run the current state's
 * step. Fishing goes from StartFishing to CastNet to NetLanded, which hands the drone to the pond
 * section; AddResourcesNum counts the catch and turns the drone home when full, and Unload then
 * drops the cargo item by item. Pond and warehouse notices can change the state at other times, so
 * delayed steps test it again before acting. Init must run first, as Update does nothing before
 * it.
 */
#include "commerce/drone_controller.h"

#include <cmath>
#include <string>

#include "commerce/warehouse_controller.h"
#include "commerce/warehouse_manager.h"
#include "economy/bag_manager.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/object_pool.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/random/random.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"
#include "services/audio_manager.h"
#include "services/setting_manager.h"
#include "world/game_manager.h"
#include "world/player.h"
#include "world/pool_controller.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

// Ignores height, since the drone hovers above the things it measures to.
float FlatDistance(tw::Vector3 a, tw::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The least arrival tolerance; Update uses a whole frame's step when that is longer.
constexpr float kArriveDistance = 0.05f;
// Sections the net reaches: the drone hovers this near a section's centre (flat).
constexpr float kNetReach = 1.2f;

// Without a settings manager, sound counts as on.
bool SoundOn() {
  const SettingManager* settings = SettingManager::Instance();
  return !settings || settings->IsOpenSound();
}

}  // namespace

const char* DroneStatesName(DroneStates s) {
  switch (s) {
    case DroneStates::TakeOff:
      return "TakeOff";
    case DroneStates::GoPool:
      return "GoPool";
    case DroneStates::GoWarehouse:
      return "GoWarehouse";
    case DroneStates::GoFish:
      return "GoFish";
    case DroneStates::Fishing:
      return "Fishing";
    case DroneStates::Unloading:
      return "Unloading";
    case DroneStates::WarehouseFull:
      return "WarehouseFull";
    case DroneStates::Wait:
      return "Wait";
  }
  return "Unknown";
}

void DroneController::Init(WholeFishPondController* pond, WarehouseController* warehouse, ResourceType type,
                           bool isFull, int slot, int speedPercent) {
  tw::GameObject& self = GetGameObject();
  mode = self.FindChild(kMode);
  box = mode ? mode->FindChild(kBox) : nullptr;
  net = mode ? mode->FindChild(kNet) : nullptr;
  if (net) net->SetActive(false);
  propellers.clear();
  // Collects rotors numbered 0 to 7 and skips missing ones, so Update can spin the list without
  // null checks.
  for (int i = 0; mode && i < 8; ++i) {
    if (tw::GameObject* rotor = mode->FindChild(std::string(kRotor) + std::to_string(i))) propellers.push_back(rotor);
  }
  canvas = self.FindChild(kCanvas);
  messageContent = canvas ? canvas->FindChild(kMessage) : nullptr;
  if (messageContent) messageContent->GetTransform().SetLocalScale(tw::Vector3::Zero());
  speed = WarehouseMath::FlySpeed(speedPercent);
  workPoolC = pond;
  workWarehouse = warehouse;
  resourceType = type;
  resourceUpperLimit = Config::DroneResourceUpperLimit;
  nowResourcesNum = 0;
  // The slot is this drone's identity: UpdateDroneSpeed compares against it, and Unload credits
  // goods to it.
  dronePosition = slot;
  isInit = true;
  destination = GetTransform().Position();
  if (isFull) {
    WarehouseFullGoPool();
  } else {
    StartWorking();
  }
  // Paired with the removal in OnDestroy; the pond would otherwise keep a pointer to a destroyed
  // observer.
  if (pond) pond->AddPoolObserver(this);
  if (const WarehouseManager* manager = WarehouseManager::Instance(); manager && manager->propellerClip) {
    hum = self.AddComponent<tw::AudioSource>();
    hum->SetClip(manager->propellerClip);
    hum->SetLoop(true);
    hum->SetVolume(0.15f);
  }
  AudioChange();
}

void DroneController::OnDestroy() {
  if (WholeFishPondController* pond = workPoolC.Get()) pond->RemovePoolObserver(this);
  // Takes back the mark set by MarkPondUnder, as no later Update will do it.
  if (WholeFishPondController* under = wfpc.Get()) under->SetIsHaveDrone(false);
}

void DroneController::UpdateDroneSpeed(int position, int speedPercent) {
  // Only the drone in the named slot takes the new speed. Update reads it every frame, so it
  // applies in mid-flight.
  if (position == dronePosition) speed = WarehouseMath::FlySpeed(speedPercent);
}

tw::Vector3 DroneController::PondCentre() const {
  WholeFishPondController* pond = workPoolC.Get();
  // Without a pond the drone's own position serves, so it counts as arrived on the next Update.
  return pond ? pond->CalculatePromptCenterPoint2() : GetTransform().Position();
}

void DroneController::SetDestination(tw::Vector3 to) {
  // Level flight: every destination lies at the drone's own height.
  destination = {to.x, GetTransform().Position().y, to.z};
  // Holds Arrive back until Update has checked the new point, even if the drone already hovers
  // there.
  arrived = false;
}

void DroneController::StartWorking() {
  states = DroneStates::GoPool;
  SetDestination(PondCentre());
  ShowMessage(false);
}

// Can interrupt any state. Clearing netOut cancels a cast under way, and clearing isRectify lets
// the drone make its turn again on arrival. The cargo count is kept.
void DroneController::WarehouseFullGoPool() {
  states = DroneStates::WarehouseFull;
  SetDestination(PondCentre());
  isRectify = false;
  netOut = false;
  if (net) net->SetActive(false);
}

// Takes the first active section in child order that is ready to collect, not the nearest. On
// false, state, target and destination are unchanged, so each caller chooses its own fallback.
bool DroneController::StartFishing() {
  WholeFishPondController* pond = workPoolC.Get();
  const tw::GameObject* content = pond ? pond->GetGameObject().FindChild(WholeFishPondController::kContent) : nullptr;
  if (!content) return false;
  for (int i = 0; i < content->ChildCount(); ++i) {
    tw::GameObject* section = content->Child(i);
    if (!section->ActiveSelf()) continue;
    auto* pool = section->GetComponent<PoolController>();
    if (!pool || pool->States() != PoolStates::Collect) continue;
    smallPoolTarget = pool;
    SetDestination(section->GetTransform().Position());
    states = DroneStates::GoFish;
    return true;
  }
  return false;
}

void DroneController::FishingComplete() {
  // A drone that has meanwhile filled up or been sent to wait is no longer Fishing, and must not
  // be pulled back to another section.
  if (states != DroneStates::Fishing) return;
  if (StartFishing()) return;
  states = DroneStates::Wait;
  recheckTimer = kRecheckTime;
  SetDestination(PondCentre());
}

void DroneController::AddResourcesNum() {
  // In these states the drone is already going home, unloading or held by a full warehouse. Items
  // are still counted, but its state and destination must stay as they are.
  const bool homeward = states == DroneStates::GoWarehouse || states == DroneStates::Unloading ||
                        states == DroneStates::WarehouseFull;
  if (nowResourcesNum >= resourceUpperLimit) {
    // Full already: whatever turned it aside, it goes home now.
    if (!homeward) {
      states = DroneStates::GoWarehouse;
      if (WarehouseController* wc = workWarehouse.Get()) SetDestination(wc->CircleLight()->GetTransform().Position());
    }
    return;
  }
  ++nowResourcesNum;
  // With a limit of 10, the tenth item sends the drone home; an eleventh call returns above
  // without counting, so the cargo never passes the limit.
  if (nowResourcesNum < resourceUpperLimit || homeward) return;
  states = DroneStates::GoWarehouse;
  if (WarehouseController* wc = workWarehouse.Get()) SetDestination(wc->CircleLight()->GetTransform().Position());
}

// Gives true at most once per landed net, because the first successful call closes the contact
// that NetLanded opened.
bool DroneController::TakeNetContact() {
  if (!contactOpen || states != DroneStates::Fishing) return false;
  contactOpen = false;
  return true;
}

void DroneController::PoolStatesChangeNotify(PoolStates s) {
  // If no section turns out to be ready, the drone simply stays in Wait and its recheck timer
  // tries again. In GoPool no notice is needed, since Arrive polls the pond.
  if (s == PoolStates::Collect && states == DroneStates::Wait) StartFishing();
}

void DroneController::WarehouseFullNotify(ResourceType type) {
  // Only drones carrying the full type stop.
  if (type != resourceType) return;
  WarehouseFullGoPool();
}

void DroneController::WarehouseNotifyDroneStartWork() {
  // Any other state ignores the notice, so a drone already at work is not sent back to the pond
  // centre.
  if (states == DroneStates::WarehouseFull) StartWorking();
}

void DroneController::AudioChange() {
  if (!hum) return;
  if (SoundOn()) {
    // Started only when silent, so repeated calls do not restart the loop.
    if (!hum->IsPlaying()) hum->Play();
  } else if (hum->IsPlaying()) {
    hum->Stop();
  }
}

void DroneController::CastNet() {
  netOut = true;
  // This timer, not the tween, decides when the net lands, so a drone without a net object still
  // fishes.
  netTimer = kNetTime;
  if (!net) return;
  // Each cast starts from the top, whatever the last one left.
  tw::Tweens::Kill(net);
  net->SetActive(true);
  net->GetTransform().SetLocalScale({1, 0.1f, 1});
  tw::Tweens::Scale(net, tw::Vector3{1, 1, 1}, kNetTime).SetEase(tw::Ease::OutQuad);
}

void DroneController::NetLanded() {
  netOut = false;
  if (net) net->SetActive(false);
  // The state may have changed while the net was falling, for instance because the cargo filled
  // up; the net is then put away without a catch.
  if (states != DroneStates::Fishing) return;
  PoolController* target = smallPoolTarget.Get();
  // One contact a cast: the section is netted once, and a net that missed tries again.
  if (target && FlatDistance(target->GetTransform().Position(), GetTransform().Position()) <= kNetReach) {
    // Open only for the length of this call, so TakeNetContact can succeed only from within
    // DroneFishing. After a hit nothing here changes the state: the drone stays in Fishing until
    // another call, such as FishingComplete or AddResourcesNum, moves it on.
    contactOpen = true;
    target->DroneFishing(*this);
    contactOpen = false;
  } else {
    FishingComplete();
  }
}

// Runs every frame while the drone is at its destination, not once, so each case either changes
// state or must bear repeating.
void DroneController::Arrive() {
  switch (states) {
    case DroneStates::GoPool: {
      const WholeFishPondController* pond = workPoolC.Get();
      if (pond && pond->States() == PoolStates::Collect && !StartFishing()) {
        // Ripe with nothing left to net: wait for the pond's next notice rather than spin here.
        states = DroneStates::Wait;
        // No new destination is needed here, as the drone already hovers over the pond centre.
        recheckTimer = kRecheckTime;
      }
      break;
    }
    case DroneStates::GoWarehouse:
      states = DroneStates::Unloading;
      Unload();
      break;
    case DroneStates::GoFish:
      // Leaving GoFish at once makes this a single cast; Fishing has no case here, and the net
      // timer takes over.
      states = DroneStates::Fishing;
      CastNet();
      break;
    case DroneStates::WarehouseFull:
      // Without this flag the turn would start afresh every frame.
      if (!isRectify) {
        isRectify = true;
        tw::Tweens::Rotate(&GetGameObject(), tw::Vector3{0, 180, 0}, 0.15f).SetEase(tw::Ease::Linear);
      }
      break;
    case DroneStates::Wait:
      // Counts down only while hovering, and finds ready sections even if no pond notice comes.
      recheckTimer -= tw::Time::DeltaTime();
      if (recheckTimer <= 0) {
        recheckTimer = kRecheckTime;
        const WholeFishPondController* pond = workPoolC.Get();
        if (pond && pond->States() == PoolStates::Collect) StartFishing();
      }
      break;
    default:
      break;
  }
}

void DroneController::Unload() {
  WarehouseController* wc = workWarehouse.Get();
  // With the warehouse gone there is nowhere to unload, so the drone goes back to the pond with
  // its cargo.
  if (!wc) {
    StartWorking();
    return;
  }
  const int slot = dronePosition;
  const ResourceType type = resourceType;
  // Fixed at the start, because nowResourcesNum falls during the loop while the landings still
  // need the full number to recognise the last one.
  const int count = nowResourcesNum;
  // The lambda captures nothing and gets its values as parameters, which are copied into the
  // coroutine's frame. Captures would live in the temporary lambda and be gone after the first
  // suspension.
  StartRoutine(
      [](DroneController* self, int slot, ResourceType type, int count) -> tw::Routine {
        tw::Ref<WarehouseController> home = self->workWarehouse;
        // Shared, because landing callbacks may still run after the routine has ended.
        auto landedCount = std::make_shared<int>(0);
        while (self->nowResourcesNum > 0) {
          --self->nowResourcesNum;
          WarehouseController* wc = home.Get();
          if (!wc) break;
          // Tokens fall from the box, or from the drone itself when it has none.
          const tw::Vector3 from = (self->box ? self->box : &self->GetGameObject())->GetTransform().Position();
          const tw::Vector3 point = wc->CircleLight()->GetTransform().Position();
          const tw::Vector3 ground = point + tw::Vector3{static_cast<float>(tw::Random::Range(-3, 3)), 0,
                                                         static_cast<float>(tw::Random::Range(-3, 3))};
          // The last of this unloading's landings saves, whichever item it is.
          auto count_in = [home, slot, landedCount, count](tw::GameObject* item) {
            // With a count of 3, the first two landings pass false and the third passes true. The
            // branches for a lost token also come through here, so the total can still be reached.
            ++*landedCount;
            if (WarehouseController* at = home.Get()) at->AddResources(slot, *landedCount == count);
            if (item) ObjectPool::Instance().Unspawn(item);
          };
          const GameManager* game = GameManager::Instance();
          tw::GameObject* item = nullptr;
          if (game && game->ResourcePrefab()) {
            item = ObjectPool::Instance().Spawn(*game->ResourcePrefab(), game->ResourcePrefab()->Name(), game->Content());
          }
          if (!item) {
            // Without a token to show, the goods are credited at once.
            count_in(nullptr);
          } else {
            if (tw::GameObject* icon = item->FindChild(GameManager::kTokenIcon)) {
              if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(BagManager::GetResourceIcon(type));
            }
            item->GetTransform().SetPosition(from);
            // A checked reference, since the token may be gone by the time a tween ends.
            tw::Ref<tw::GameObject> itemRef(item);
            const BaseUtils::BallPath drop = BaseUtils::CreateBallPath(from, point, 2, tw::Vector3::Up());
            // First leg of the token's way: 0.2 s down to the light, then a 0.3 s hop to a
            // scattered spot. The rest takes 0.6 s with the dialog open or 0.3 s without, so goods
            // count about 1.1 s or 0.8 s after release.
            tw::Tweens::Path(item, std::vector<tw::Vector3>(drop.begin(), drop.end()), 0.2f, tw::PathType::Linear, 10)
                .SetEase(tw::Ease::Linear)
                .OnComplete([itemRef, point, ground, home, slot, count_in] {
                  tw::GameObject* it = itemRef.Get();
                  if (AudioManager* audio = AudioManager::Instance(); audio && SoundOn()) audio->PlayDropAudio(0.6f);
                  if (!it) {
                    count_in(nullptr);
                    return;
                  }
                  const BaseUtils::BallPath hop = BaseUtils::CreateBallPath(point, ground, 2, tw::Vector3::Up());
                  tw::Tweens::Path(it, std::vector<tw::Vector3>(hop.begin(), hop.end()), 0.3f, tw::PathType::Linear, 10)
                      .SetEase(tw::Ease::Flash)
                      .OnComplete([itemRef, home, slot, count_in] {
                        tw::GameObject* landed = itemRef.Get();
                        WarehouseController* at = home.Get();
                        if (!landed || !at) {
                          count_in(landed);
                          return;
                        }
                        // With the dialog open the token flies to its slot's icon after a pause;
                        // otherwise it just lies on the ground for the same 0.3 s before being
                        // counted.
                        tw::Tween rest = at->IsShowDialog()
                                             ? tw::Tweens::Move(landed, at->GetResourcesIconForWarehousePosition(slot), 0.3f)
                                                   .SetDelay(0.3f)
                                                   .SetEase(tw::Ease::Linear)
                                             : tw::Tweens::Timer(0.3f).SetTarget(landed);
                        rest.OnComplete([itemRef, count_in] { count_in(itemRef.Get()); });
                      });
                });
          }
          // Spaces the tokens out without waiting for them to land. The drone is therefore free
          // one interval after the last release, whatever is still in the air.
          co_await tw::Wait(kUnloadInterval);
        }
        // A slot that filled meanwhile has sent the drone to wait; only a finished unloading works on.
        if (self->states == DroneStates::Unloading) self->StartWorking();
      }(this, slot, type, count),
      "Unload");
}

void DroneController::ShowMessage(bool show) {
  // Update calls this every frame, so an unchanged request must not restart the pop-up animation.
  if (show == isShowMessage && messageContent) return;
  isShowMessage = show;
  if (!messageContent) return;
  // Stops a pop-up still growing, which would otherwise undo the zero scale set when hiding.
  tw::Tweens::Kill(messageContent);
  if (show) {
    messageContent->GetTransform().SetLocalScale(tw::Vector3::Zero());
    tw::Tweens::Scale(messageContent, 1.0f, 0.25f).SetEase(tw::Ease::OutBack);
  } else {
    messageContent->GetTransform().SetLocalScale(tw::Vector3::Zero());
  }
}

void DroneController::MarkPondUnder() {
  WholeFishPondController* pond = workPoolC.Get();
  // On the way to the pond the drone counts as over it only after arriving; the other three states
  // are entered only once it is there.
  const bool overPond = pond && (states == DroneStates::GoFish || states == DroneStates::Fishing ||
                                 states == DroneStates::Wait || (arrived && states == DroneStates::GoPool));
  WholeFishPondController* under = overPond ? pond : nullptr;
  WholeFishPondController* remembered = wfpc.Get();
  if (under == remembered) return;
  // Only a pond this drone marked is cleared, and only once.
  if (remembered) remembered->SetIsHaveDrone(false);
  wfpc = under;
  if (under) under->SetIsHaveDrone(true);
}

void DroneController::Update() {
  if (!isInit) return;
  const float dt = tw::Time::DeltaTime();
  for (tw::GameObject* rotor : propellers) {
    tw::Transform& t = rotor->GetTransform();
    t.SetLocalEulerAngles(t.LocalEulerAngles() + tw::Vector3{0, propellerSpeed * dt, 0});
  }
  tw::Transform& t = GetTransform();
  const tw::Vector3 at = t.Position();
  if (!arrived) {
    const tw::Vector3 to{destination.x, at.y, destination.z};
    const float left = FlatDistance(at, to);
    const float step = speed * dt;
    // Snaps to the target rather than overshoot. At speed 4 and a 0.02 s frame the step is 0.08,
    // so 0.06 left counts as arrived; with a step of 0.01 the 0.05 tolerance applies instead.
    if (left <= std::max(step, kArriveDistance)) {
      t.SetPosition(to);
      arrived = true;
    } else {
      // `left` is above kArriveDistance here, so the division never meets zero.
      const tw::Vector3 heading = (to - at) / left;
      t.SetPosition(at + heading * step);
      // A drone sent to wait keeps its facing during the flight; Arrive turns it at the end.
      if (states != DroneStates::WarehouseFull) t.SetRotation(tw::Quaternion::LookRotation(heading, tw::Vector3::Up()));
    }
  }
  if (arrived) Arrive();
  if (netOut) {
    // A cast made by Arrive in this same frame already loses this frame's time.
    netTimer -= dt;
    if (netTimer <= 0) NetLanded();
  }
  // The message appears only once the waiting drone has reached its place and the player is within
  // `radius`, measured flat.
  if (states == DroneStates::WarehouseFull && isRectify) {
    const Player* player = Player::Instance();
    ShowMessage(player && FlatDistance(player->GetTransform().Position(), t.Position()) <= radius);
  } else if (isShowMessage) {
    ShowMessage(false);
  }
  // Comes after movement, Arrive and the net, so the mark reflects the state this frame ends in.
  MarkPondUnder();
  if (canvas) {
    // Copies the camera's rotation so the message faces the viewer however the drone is turned.
    if (const tw::Camera* camera = tw::Camera::Main()) canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
  }
}

}  // namespace tidewater
