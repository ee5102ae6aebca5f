/*
 * Drives the avatar through the engine's callbacks: the fixed step turns and moves it, the frame
 * update feeds the animator and then probes the ground, and triggers start and stop land payments
 * and cannery work. The flags are the meeting point: the probe and the HUD's actions set
 * playerStates and isSprinkle, the animator reads isSprinkle, and the clip's event comes back
 * through PlayerModeStates to Sprinkle. Payments run as a routine that books each coin's value at
 * once and lets a tween show it later. Tweens and routines outlive the call that starts them, so
 * they hold the ship, ground and coins by Ref and check again before use.
 */
#include "world/player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commerce/cannery_controller.h"
#include "economy/bag_manager.h"
#include "economy/gold_num.h"
#include "foundation/base_utils.h"
#include "foundation/config.h"
#include "foundation/object_pool.h"
#include "meta/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "services/audio_manager.h"
#include "world/data_manager.h"
#include "world/game_manager.h"
#include "world/gesture_controller.h"
#include "world/ground.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {

namespace {
// Taking and releasing the lock must use the same text: a release under another name finds no
// holder and the avatar stays frozen.
constexpr std::string_view kLandingLock = "landing";

// Walks from the hit object up through its parents, so a collider on a child of the avatar, such
// as the raft, counts as its own too. A null hit gives false.
bool IsOwnCollider(const tw::GameObject& self, const tw::GameObject* hit) {
  for (const tw::GameObject* g = hit; g; g = g->Parent()) {
    if (g == &self) return true;
  }
  return false;
}
}  // namespace

void Player::SetMovementLock(std::string_view holder, bool hold) {
  // The holders form a set, so a second hold by the same name adds nothing and one release ends
  // it. Releasing a name that holds nothing is harmless.
  if (hold) {
    lockHolders_.emplace(holder);
  } else if (auto it = lockHolders_.find(holder); it != lockHolders_.end()) {
    lockHolders_.erase(it);
  }
}

void Player::OnAwake() {
  tw::GameObject& self = GetGameObject();
  if (tw::GameObject* mode = self.FindChild(kMode)) anim = mode->GetComponent<tw::Animator>();
  // Without a "Mode" child, or when that child has no animator, the first animator found among the
  // children serves.
  if (!anim) anim = self.GetComponentInChildren<tw::Animator>();
  playRay = self.FindChild(kRay);
  raft = self.FindChild(kRaft);
  effectContent = self.FindChild(kEffect);
  canvas = self.FindChild(kCanvas);
  collider = GetComponent<tw::CapsuleCollider>();
  if (raft) raft->SetActive(false);
  if (speedUpEffect) speedUpEffect->SetActive(false);
  // Comes last because the landing switches off the collider looked up above.
  if (Config::IsFirstLanding) FirstLanding();
}

void Player::FirstLanding() {
  tw::GameObject* ship = GetGameObject().FindChild(kShip);
  SetMovementLock(kLandingLock, true);
  if (ship) ship->SetActive(true);
  if (collider) collider->SetEnabled(false);
  tw::GameObject* self = &GetGameObject();
  // Only the z of landingTo is used by the sail below, so x and y stay those of landingFrom until
  // the walk ashore. With the default path the ship covers 13.53 units in 2 seconds.
  GetTransform().SetPosition(landingFrom);
  tw::Ref<tw::GameObject> shipRef(ship);
  // The ship slows as it comes alongside, and docks with its deck against the land.
  tw::Tweens::MoveZ(self, landingTo.z, 2.0f).SetEase(tw::Ease::OutSine).OnComplete([this, self, shipRef] {
    // The ship is a child of the avatar and has sailed along with it. It is detached here, keeping
    // its world position, or it would turn and go ashore with the islander.
    if (tw::GameObject* s = shipRef.Get()) {
      const GameManager* game = GameManager::Instance();
      s->SetParent(game ? game->Content() : nullptr, /*worldPositionStays=*/true);
    }
    isMove = true;
    tw::Tweens::Rotate(self, {0, -120, 0}, 0.2f).SetEase(tw::Ease::Linear);
    tw::Tweens::Move(self, ashore, 1.5f).SetEase(tw::Ease::Linear).OnComplete([this, shipRef] {
      // Ashore: the ship that brought the islander leaves.
      if (tw::GameObject* s = shipRef.Get()) {
        if (GameManager* game = GameManager::Instance())
          game->CastOff(s);
        else
          s->SetActive(false);
      }
      SetMovementLock(kLandingLock, false);
      isMove = false;
      if (collider) collider->SetEnabled(true);
      // Cleared only when the walk is over, so a landing that is cut short leaves the flag set.
      Config::IsFirstLanding = false;
    });
  });
}

void Player::RemoveCollider() {
  if (collider) collider->SetEnabled(false);
}

void Player::SpeedUp(bool on) {
  if (speedUpEffect) speedUpEffect->SetActive(on);
  // A factor on top of speed: FixedUpdate then gives 5 * 1.5 * 1.5 = 11.25 units a second walking
  // and 5 * 0.75 * 1.5 = 5.625 while casting.
  speedUp = on ? 1.5f : 1.0f;
}

int Player::GetFishColorIndex(ResourceType type) {
  // The same slots as the cans': a fish and its can share a colour.
  return BagManager::GetCanIndex(type);
}

// The animator and speed are set before the probe, so a cast that the probe starts or stops shows
// in them one frame later.
void Player::Update() {
  if (anim) {
    anim->SetBool("Move", isMove);
    anim->SetBool("Sprinkle", isSprinkle);
    anim->SetBool("Shake", isShake);
    anim->SetInt("ShakeId", shakeId);
    anim->SetBool("Gopher", isGopher);
  }
  speed = isSprinkle ? 0.75f : 1.5f;
  ProbePond();
}

// Finds the nearest thing below that is not the avatar itself and derives the water, raft and
// casting state from it. Only that nearest hit counts: an untagged object lying over a pond hides
// the pond.
void Player::ProbePond() {
  const tw::Vector3 origin = (playRay ? playRay : &GetGameObject())->GetTransform().Position();
  // The probe starts inside the avatar's own capsule, which must not count as the ground under it.
  std::vector<tw::RaycastHit> hits = tw::Physics::RaycastAll(tw::Ray(origin, tw::Vector3::Down()), kProbeLength,
                                                             tw::LayerMask::DefaultRaycastLayers());
  // The loop below takes the first foreign hit, which is the nearest one only once the hits are in
  // order of distance.
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  const tw::RaycastHit* hit = nullptr;
  for (const tw::RaycastHit& h : hits) {
    if (!IsOwnCollider(GetGameObject(), h.gameObject)) {
      hit = &h;
      break;
    }
  }

  tw::GameObject* pond = nullptr;
  downHitGo = nullptr;
  // The tagged collider is one section of a pond, and the pond is its grandparent: section,
  // content, pond. A section without those parents leaves pond null and is treated as dry land.
  if (hit && hit->gameObject->CompareTag("SmallPool")) {
    downHitGo = hit->gameObject;
    tw::GameObject* content = downHitGo->Parent();
    pond = content ? content->Parent() : nullptr;
  } else if (hit && hit->gameObject->CompareTag("Ground")) {
    downHitGo = hit->gameObject;
  }

  const WholeFishPondController* controller = pond ? pond->GetComponent<WholeFishPondController>() : nullptr;
  if (controller) {
    isOnWater = true;
    if (raft) raft->SetActive(true);
    nowPool = pond;
    resourceType = controller->Type();
    PoolManager* pools = PoolManager::Instance();
    // Only collecting starts by itself. In any other pond state playerStates and isSprinkle are
    // left alone, so a feed or fry begun through ChangePlayerStates carries on.
    if (pools &&
        pools->CheckFishPoolStates(pond->FindChild(WholeFishPondController::kContent)) == PoolStates::Collect) {
      playerStates = PlayerStates::Collect;
      isSprinkle = true;
    }
    return;
  }
  // Runs on every frame off the water, so a cast begun on land is cancelled by the next probe.
  // nowPool and resourceType are deliberately not reset.
  isOnWater = false;
  if (raft) raft->SetActive(false);
  if (UiManager* ui = UiManager::Instance()) ui->ShowPlayerBehaviorIcon(PlayerStates::Idle, ResourceType::Clownfish);
  playerStates = PlayerStates::Idle;
  isSprinkle = false;
}

void Player::FixedUpdate() {
  const GestureController* joystick = GestureController::Instance();
  // The lock is tested before the joystick, so a held stick cannot move a frozen avatar.
  if (IsGame() || !joystick || joystick->downType != DownType::Move) {
    isMove = false;
    return;
  }
  const tw::Vector3 direction{joystick->Horizontal(), 0, joystick->Vertical()};
  // Held exactly at the centre (or given nonsense), nothing changes this step.
  if (direction.SqrMagnitude() == 0 || !direction.IsFinite()) return;
  // Over water the avatar still travels below, but the walk clip does not play.
  isMove = !isOnWater;

  const float step = tw::Time::DeltaTime();
  tw::Transform& t = GetTransform();
  const tw::Quaternion target = tw::Quaternion::LookRotation(direction.Normalized());
  // Covers a share of the remaining turn each step: a step of 0.02 s turns a fifth of the way, and
  // one of 0.1 s or longer turns all the way, since the share is clamped to 1.
  t.SetRotation(NlerpTowards(t.Rotation(), target, 10 * step));

  // Moves along the way the avatar faces, not the way the stick points, so a change of direction
  // walks a curve. The stick was normalised above, so how far it is pushed does not change the
  // pace.
  const tw::Vector3 delta = t.Forward() * (5 * speed * speedUp * step);
  if (auto* mover = GetComponent<tw::CharacterMover>()) {
    mover->Move(delta);
  } else {
    t.Translate(delta);
  }
}

// Done after the frame's updates, so the panel takes the camera's rotation after the avatar has
// turned.
void Player::LateUpdate() {
  const tw::Camera* camera = tw::Camera::Main();
  if (canvas && camera) canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
}

void Player::Sprinkle() {
  tw::GameObject* effect = nullptr;
  switch (playerStates) {
    case PlayerStates::Collect:
      effect = webEffect;
      break;
    case PlayerStates::Feed:
      effect = feedEffect;
      break;
    case PlayerStates::Fry:
      effect = fryEffect;
      break;
    default:
      return;
  }
  if (!effect) return;
  const GameManager* game = GameManager::Instance();
  // Parented to the game's content rather than the avatar, so a cast stays where it was thrown
  // when the avatar walks on.
  tw::GameObject* cast = ObjectPool::Instance().Spawn(*effect, effect->Name(), game ? game->Content() : nullptr);
  if (!cast) return;
  const tw::Transform& from = (effectContent ? effectContent : &GetGameObject())->GetTransform();
  cast->GetTransform().SetPosition(from.Position());
  cast->GetTransform().SetRotation(from.Rotation());
  if (auto* particles = cast->GetComponent<tw::ParticleSystem>()) particles->Play();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySpreadAudio();
}

void Player::OnTriggerEnter(tw::Collider& other) {
  tw::GameObject& go = other.GetGameObject();
  if (go.CompareTag("Ground")) {
    Ground* ground = go.GetComponentInParent<Ground>();
    if (!isOpenGround && ground) {
      // Set before the payment starts, because FlyCoinToGround clears it again when there is
      // nothing to pay. In the other order the flag would stick and block later payments.
      isOpenGround = true;
      FlyCoinToGround(*ground, ground->RequiredCost());
    }
  }
  if (go.CompareTag("Factory") || go.CompareTag("FactoryEntrance") || go.CompareTag("FactoryExit")) {
    auto* cannery = go.GetComponentInParent<CanneryController>();
    if (!cannery) return;
    // Remembered so that QuitFactory can leave the hall of this same cannery.
    fc = cannery;
    if (go.CompareTag("Factory")) cannery->EnterHall();
    if (go.CompareTag("FactoryEntrance")) cannery->StartLoading();
    if (go.CompareTag("FactoryExit")) cannery->StartCollecting();
  }
  // The fruit trees, the gopher field and lost property answer their own tags ("FruitTree",
  // "Gopher", "LostProperty") when they come to the island.
}

void Player::QuitFactory() {
  // The hall may have been entered without walking in (a scripted view): the island's cannery then.
  CanneryController* cannery = fc.Get() ? fc.Get() : CanneryController::Instance();
  if (cannery) cannery->LeaveHall();
}

void Player::OnTriggerExit(tw::Collider& other) {
  tw::GameObject& go = other.GetGameObject();
  if (go.CompareTag("FactoryEntrance") || go.CompareTag("FactoryExit")) {
    if (auto* cannery = go.GetComponentInParent<CanneryController>()) {
      if (go.CompareTag("FactoryEntrance")) cannery->StopLoading();
      if (go.CompareTag("FactoryExit")) cannery->StopCollecting();
    }
    return;
  }
  // paymentStarted stays true after the first payment. Returning before then leaves nothing stuck,
  // as a payment of zero has already cleared isOpenGround.
  if (!go.CompareTag("Ground") || !paymentStarted) return;
  isOpenGround = false;
  // Stops the coins not yet sent. Those already in the air are tweens of their own and still land,
  // and their value is already booked.
  StopRoutine(consume);
  consume = {};
  if (DataManager* data = DataManager::Instance()) data->SaveSceneData();
}

void Player::FlyCoinToGround(Ground& ground, int requiredCost) {
  const BagManager* bag = BagManager::Instance();
  // Pays what the bag can afford, up to the cost and never below zero. With 50 gold and a cost of
  // 130 the amount is 50, sent as 20 coins.
  const int amount = std::max(0, std::min(bag ? bag->GoldCoinNum() : 0, requiredCost));
  const int coins = std::min(amount, kMaxCoinsPerPayment);
  // Also keeps PayCoins from dividing by zero.
  if (coins == 0) {
    isOpenGround = false;
    return;
  }
  paymentStarted = true;
  consume = StartRoutine(PayCoins(tw::Ref<Ground>(&ground), amount, coins), "consume");
}

tw::Routine Player::PayCoins(tw::Ref<Ground> ground, int amount, int coins) {
  // Shares the amount out without loss: 50 over 20 coins gives q = 2 and r = 10, so ten coins
  // carry 3 and ten carry 2. There are never more coins than gold, so each carries at least 1.
  const int q = amount / coins;
  const int r = amount % coins;
  for (int i = 0; i < coins; ++i) {
    // Looked up anew for each coin, as the ground may go away during a wait. Gold for coins not
    // yet sent has not been taken.
    Ground* target = ground.Get();
    if (!target) co_return;
    FlyCoin(*target, i < r ? q + 1 : q);
    co_await tw::Wait(kCoinInterval);
  }
}

void Player::FlyCoin(Ground& ground, int value) {
  BagManager* bag = BagManager::Instance();
  if (!bag) return;
  ground.SetFlyCoinNum(ground.FlyCoinNum() + 1);
  // Both sides of the transfer leave at once and are written together: the gold save also
  // writes the ground's lowered cost.
  bag->AddGoldCoinNum(-value, false);
  bag->DelaySaveGoldNum();
  ground.Consumption(value);
  if (DataManager* data = DataManager::Instance()) data->DelaySaveSceneData();

  const GameManager* game = GameManager::Instance();
  tw::GameObject* coin = nullptr;
  if (game && game->ResourcePrefab()) {
    coin = ObjectPool::Instance().Spawn(*game->ResourcePrefab(), game->ResourcePrefab()->Name(), game->Content());
  }
  tw::Ref<Ground> groundRef(&ground);
  // Tells the ground that the coin's value has arrived. Each way a flight can end below calls it,
  // including having no coin to show, so the ground's displayed value can catch up with the booked
  // one.
  auto land = [groundRef, value] {
    if (Ground* g = groundRef.Get()) g->ChangeValue(value);
  };
  if (!coin) {
    land();
    return;
  }
  if (tw::GameObject* icon = coin->FindChild(GameManager::kTokenIcon)) {
    if (auto* image = icon->GetComponent<tw::UiImage>()) image->SetSprite(ResourceTypeName(ResourceType::GoldCoin));
  }
  const tw::Vector3 start = GetTransform().Position();
  coin->GetTransform().SetPosition(start);
  const tw::Vector3 top = start + tw::Vector3{tw::Random::Range(-1.5f, 1.5f), 4, tw::Random::Range(-1.5f, 1.5f)};
  const BaseUtils::BallPath up = BaseUtils::CreateBallPath(start, top, 1.5f, tw::Vector3::Up());
  tw::Ref<tw::GameObject> coinRef(coin);
  tw::Tweens::Path(coin, std::vector<tw::Vector3>(up.begin(), up.end()), 0.25f, tw::PathType::Linear, 10)
      .SetEase(tw::Ease::OutQuad)
      .OnComplete([coinRef, groundRef, land] {
        tw::GameObject* c = coinRef.Get();
        const Ground* g = groundRef.Get();
        // If the coin is gone but the ground remains, its value still counts. If the ground is
        // gone, land does nothing and the coin just returns to the pool.
        if (!c || !g) {
          land();
          if (c) ObjectPool::Instance().Unspawn(c);
          return;
        }
        // The badge is looked up at the top of the flight, so the coin falls to where it is then.
        // A ground without the badge receives the coin at its own position.
        const tw::GameObject* icon =
            g->GetGameObject().FindChild({Ground::kCanvas, Ground::kGoldBadge, Ground::kBadgeIcon});
        const tw::Vector3 end = (icon ? icon : &g->GetGameObject())->GetTransform().Position();
        const BaseUtils::BallPath down =
            BaseUtils::CreateBallPath(c->GetTransform().Position(), end, 1, tw::Vector3::Up());
        tw::Tweens::Path(c, std::vector<tw::Vector3>(down.begin(), down.end()), 0.35f, tw::PathType::Linear, 10)
            .SetEase(tw::Ease::InSine)
            .OnComplete([coinRef, land] {
              land();
              if (tw::GameObject* done = coinRef.Get()) ObjectPool::Instance().Unspawn(done);
            });
      });
}

void Player::CreateRewardMessage(int totalValue) {
  const GameManager* game = GameManager::Instance();
  if (!game || !game->rewardMessagePrefab || !canvas) return;
  tw::GameObject* message =
      ObjectPool::Instance().Spawn(*game->rewardMessagePrefab, game->rewardMessagePrefab->Name(), canvas);
  if (!message) return;
  if (auto* text = message->GetComponentInChildren<tw::UiText>())
    text->SetText("+" + GoldNum(totalValue).GoldCountText());
  // The start pose is set in full each time, because a pooled message may still have the scale,
  // opacity and position its last flight ended with.
  message->GetTransform().SetLocalRotation(tw::Quaternion::Identity());
  message->GetTransform().SetLocalScale(tw::Vector3::One() * 0.5f);
  auto* rect = message->GetComponent<tw::RectTransform>();
  if (rect) rect->SetAnchoredPosition({77, 0});
  auto* group = message->GetComponent<tw::OpacityGroup>();
  if (group) {
    group->SetAlpha(0.5f);
    tw::Tweens::Fade(group, 1, 1).SetEase(tw::Ease::Linear);
  }
  if (rect) tw::Tweens::AnchorPos(rect, {77, 200}, 1).SetEase(tw::Ease::OutBack);
  tw::Ref<tw::GameObject> ref(message);
  // The scale tween hands the message back because it runs even without a rect or an opacity
  // group. All the tweens last 1 second, so none is cut short.
  tw::Tweens::Scale(message, 1.0f, 1).SetEase(tw::Ease::OutBack).OnComplete([ref] {
    if (tw::GameObject* m = ref.Get()) ObjectPool::Instance().Unspawn(m);
  });
}

void Player::ChangeShakeState() {
  if (isAnimShake) return;
  // shakeId starts at 0, so the first drag gives 1 and later ones alternate between 2 and 1.
  shakeId = shakeId == 1 ? 2 : 1;
}

void Player::StartShake() {
  // Raised before the listeners run, so one that calls ChangeShakeState is refused until the
  // clip's "Shake" event ends the hit.
  isAnimShake = true;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayTreeAudio();
  onShakeListener.Raise();
}

tw::Quaternion Player::NlerpTowards(tw::Quaternion from, tw::Quaternion to, float t) {
  // fmax returns its other argument for a NaN, so a NaN share becomes 0 and leaves the rotation as
  // it was.
  t = std::fmin(std::fmax(t, 0.0f), 1.0f);
  // Take the short way round.
  if (tw::Quaternion::Dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
  // A straight blend of unit quaternions comes out shorter than 1, hence the normalising. After
  // the sign flip the two are at most a right angle apart as vectors, so the length stays above
  // 0.7 and cannot reach zero.
  return tw::Quaternion{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                        from.w + (to.w - from.w) * t}
      .Normalized();
}

// Event names must match the clips' text exactly; others are ignored. "StartShake" must be
// followed by "Shake", or isAnimShake stays set and the shake clips no longer switch.
void PlayerModeStates::OnAnimationEvent(std::string_view name) {
  Player* player = Player::Instance();
  if (!player) return;
  if (name == "Sprinkle") {
    player->Sprinkle();
  } else if (name == "StartShake") {
    player->StartShake();
  } else if (name == "Shake") {
    player->ShakeFinish();
  }
}

}  // namespace tidewater
