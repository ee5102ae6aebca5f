/*
 * Runs a timed round of striking gophers that pop out of a field's holes. The manager locks the
 * player, walks the avatar into place, then lets the field spawn gophers while its own clock runs.
 * A tap reaches the gopher, the field picks a free hammer, and the end of the swing adds to the
 * manager's count. When time runs out the manager undoes the camera, interface and player changes,
 * restarts the field's cool-down and pays the count into the bag. Tweens, waits and flights can
 * outlast their objects, so callbacks look these up again through Ref or Instance.
 */
#include "world/gopher_game.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "economy/bag_manager.h"
#include "foundation/config.h"
#include "meta/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "services/ads_manager.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "world/effect.h"
#include "world/player.h"

namespace tidewater {
namespace {

constexpr float kSinkSeconds = 0.15f;
constexpr float kRiseSeconds = 0.3f;
// Time between the blow and the start of the sinking.
constexpr float kStruckSeconds = 1.0f;
constexpr int kDustGrains = 20;

}  // namespace

// Also makes the gopher clickable, which Strike has to take back after calling it.
void Gopher::CountDown(float time) {
  timer = time;
  isCountDown = true;
  isCanClick = true;
}

void Gopher::Update() {
  if (tw::GameObject* stars = GetGameObject().FindChild(kEffect); stars && stars->ActiveSelf()) {
    // The stars circle the struck gopher's head.
    tw::Transform& t = stars->GetTransform();
    // Scaled by frame time: 400 degrees a second, so a frame of 0.02 s turns the stars by 8
    // degrees.
    t.SetLocalRotation(t.LocalRotation() * tw::Quaternion::Euler(0, 400 * tw::Time::DeltaTime(), 0));
  }
  if (!isCountDown) return;
  timer -= tw::Time::DeltaTime();
  if (timer > 0) return;
  isCountDown = false;
  // Clicks end before the sinking starts, so a gopher on its way down cannot be struck.
  isCanClick = false;
  Sink();
}

void Gopher::Sink() {
  tw::Ref<Gopher> self(this);
  // A rise or wobble still running would fight the downward move, so it is ended first.
  tw::Tweens::Kill(&GetGameObject());
  tw::Tweens::LocalMove(&GetGameObject(), tw::Vector3::Zero(), kSinkSeconds)
      .SetEase(tw::Ease::Linear)
      .OnComplete([self] {
        if (Gopher* g = self.Get()) {
          if (tw::GameObject* effect = g->GetGameObject().FindChild(kEffect)) effect->SetActive(false);
          g->GetGameObject().SetActive(false);
        }
      });
}

void Gopher::OnTap(const tw::RaycastHit& /*hit*/) {
  if (!isCanClick || !field) return;
  field->Strike(*this);
}

void Hammer::Play(Gopher* struck) {
  target = struck;
  GetGameObject().SetActive(true);
  if (auto* animator = GetGameObject().GetComponent<tw::Animator>()) {
    animator->Play("Hammer");
  } else {
    // With no animation there is no event to end the swing, so the blow lands at once.
    HideHammer();
  }
}

void Hammer::OnAnimationEvent(std::string_view name) {
  if (name == "HideHammer") HideHammer();
}

void Hammer::HideHammer() {
  // One swing counts once: the first call deactivates the hammer, and a repeated one stops here.
  if (!GetGameObject().ActiveSelf()) return;
  GetGameObject().SetActive(false);
  // The gopher may be gone by the end of the swing; the dust is then skipped, but the blow is
  // still counted below.
  if (Gopher* g = target.Get(); g && g->field) g->field->Landed(g);
  target = {};
  if (GopherGameManager* game = GopherGameManager::Instance()) game->AddGopherNum();
}

void GopherGameController::Start() {
  dustSeed = ScenerySeed(GetGameObject());
  if (state == GopherState::Ready) coolDownLeft = Config::GopherGameCd;
  // Both start equal, so the first frame of the first round already reaches the limit and a gopher
  // rises at once. The timer stands still between rounds.
  timerCountDown = timer = tw::Random::Range(0.5f, 1.2f);
}

void GopherGameController::ResetCountDown() {
  state = GopherState::Ready;
  isStartGame = false;
  coolDownLeft = Config::GopherGameCd;
}

// Ends the cool-down early. The state matters as much as the zero, because StartGopherGame accepts
// only CanGame.
void GopherGameController::Recover() {
  coolDownLeft = 0;
  state = GopherState::CanGame;
}

void GopherGameController::Update() {
  const float dt = tw::Time::DeltaTime();
  if (state == GopherState::Ready && !isStartGame) {
    // Game time, not the clock: moving the device clock neither lengthens nor skips it.
    coolDownLeft = std::clamp(coolDownLeft - dt, 0.0f, Config::GopherGameCd);
    if (coolDownLeft <= 0) {
      state = GopherState::CanGame;
      // A player already standing in the field sees the new state without leaving and entering
      // again.
      RefreshButtons();
    }
  }
  if (!isStartGame) return;
  timer += dt;
  if (timer < timerCountDown) return;
  // Set to zero rather than reduced by the interval, so a long frame brings one gopher, not a
  // burst.
  timer = 0;
  timerCountDown = tw::Random::Range(0.5f, 1.2f);
  Spawn();
}

void GopherGameController::LateUpdate() {
  // Fills up as the wait shrinks: with a quarter of the cool-down left it shows 0.75.
  if (progress) progress->SetFillAmount(1.0f - coolDownLeft / Config::GopherGameCd);
  if (!canvas) return;
  // Hidden while the avatar stands in the field, while a close-up shows and while the avatar is
  // held by anything else.
  const CameraManager* cameras = CameraManager::Instance();
  const Player* player = Player::Instance();
  const bool shown = isCanvasShow && !(cameras && cameras->IsShowNoMainCamera()) && !(player && player->IsGame());
  if (canvas->Enabled() != shown) canvas->SetEnabled(shown);
}

void GopherGameController::Spawn() {
  std::vector<Gopher*> free;
  for (Gopher* g : gophers) {
    if (g && !g->IsUp()) free.push_back(g);
  }
  // With no gopher free this turn is skipped, and the next try comes after a new interval.
  if (free.empty()) return;
  Gopher* g = free[static_cast<std::size_t>(tw::Random::Range(0, static_cast<int>(free.size())))];
  tw::GameObject& o = g->GetGameObject();
  o.GetTransform().SetLocalPosition(tw::Vector3::Zero());
  o.GetTransform().SetLocalRotation(tw::Quaternion::Identity());
  o.SetActive(true);
  tw::Tweens::LocalMove(&o, {0, Gopher::kUpHeight, 0}, kRiseSeconds).SetEase(tw::Ease::Linear);
  // The time starts with the rise: of 1.5 s, 0.3 s go on coming up and 1.2 s are left at full
  // height.
  g->CountDown(tw::Random::Range(1.5f, 2.0f));
}

void GopherGameController::Strike(Gopher& gopher) {
  gopher.StopClick();
  // Its time above ground no longer runs: it goes down after the blow.
  gopher.CountDown(kStruckSeconds + kRiseSeconds + 1);
  // CountDown has just set isCanClick again, so clicks must be stopped a second time or the same
  // gopher could be struck twice.
  gopher.StopClick();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayKnockAudio();
  Hammer* hammer = nullptr;
  for (Hammer* h : hammers) {
    if (h && !h->IsBusy()) {
      hammer = h;
      break;
    }
  }
  tw::GameObject* hole = gopher.GetGameObject().Parent();
  if (hole) GopherGameManager::SwingHeldHammer(hole->GetTransform().Position());
  if (hammer && hole) {
    hammer->GetTransform().SetPosition(hole->GetTransform().TransformPoint(Config::HammerOffset));
    // Nothing is counted here: HideHammer calls Landed and AddGopherNum when the swing ends.
    hammer->Play(&gopher);
  } else if (GopherGameManager* game = GopherGameManager::Instance()) {
    // Every hammer is still swinging: the blow counts all the same.
    Landed(&gopher);
    game->AddGopherNum();
  }
  if (tw::GameObject* effect = gopher.GetGameObject().FindChild(Gopher::kEffect)) {
    effect->SetActive(true);
    effect->GetTransform().SetLocalScale(tw::Vector3::Zero());
    tw::Tweens::Scale(effect, 1.0f, 0.25f).SetEase(tw::Ease::OutBack);
  }
  // Sinks it after 1 s, well before the 2.3 s (1 + 0.3 + 1) just given to its countdown runs out.
  StartRoutine(SinkLater(tw::Ref<Gopher>(&gopher)));
}

tw::Routine GopherGameController::SinkLater(tw::Ref<Gopher> gopher) {
  co_await tw::Wait(kStruckSeconds);
  if (Gopher* g = gopher.Get()) g->Sink();
}

void GopherGameController::Landed(Gopher* struck) {
  // A gopher that went down while the hammer was swinging gets neither dust nor wobble.
  if (!struck || !struck->IsUp()) return;
  tw::GameObject& o = struck->GetGameObject();
  if (dust) {
    // A seed of its own for every puff, so no two throw the same dust.
    dustSeed = dustSeed * 6364136223846793005ULL + 1442695040888963407ULL;
    // Setting the lowest bit keeps the seed from ever being zero.
    dust->Settings().seed = dustSeed | 1;
    if (tw::GameObject* hole = o.Parent()) {
      dust->GetTransform().SetPosition(hole->GetTransform().Position() + tw::Vector3{0, 0.15f, 0});
    }
    dust->Stop(true);
    dust->Emit(kDustGrains);
    ++dustPuffs;
  }
  // A quick wobble of the struck gopher, on its rotation only: its rise and sink move it.
  o.GetTransform().SetLocalRotation(tw::Quaternion::Identity());
  // Swings 14, -10, 5 and 0 degrees in 0.26 s altogether. Naming the gopher as target lets Sink
  // end the wobble together with its other tweens.
  tw::Tweens::Sequence()
      .Append(tw::Tweens::LocalRotate(&o, {0, 0, 14}, 0.05f).SetEase(tw::Ease::OutQuad))
      .Append(tw::Tweens::LocalRotate(&o, {0, 0, -10}, 0.08f).SetEase(tw::Ease::InOutQuad))
      .Append(tw::Tweens::LocalRotate(&o, {0, 0, 5}, 0.07f).SetEase(tw::Ease::InOutQuad))
      .Append(tw::Tweens::LocalRotate(&o, {0, 0, 0}, 0.06f).SetEase(tw::Ease::OutQuad))
      .SetTarget(&o);
}

// Gophers still up at the end of a round stay until their own countdown sinks them, but no longer
// take taps.
void GopherGameController::StopClicks() {
  for (Gopher* g : gophers) {
    if (g) g->StopClick();
  }
}

void GopherGameController::RefreshButtons() const {
  if (!playerInside) return;
  const GopherGameManager* game = GopherGameManager::Instance();
  // During a round the buttons stay hidden, even if the avatar enters the field's trigger on its
  // walk.
  if (game && game->IsPlaying()) return;
  if (UiManager* ui = UiManager::Instance()) {
    ui->ShowGopherStatesIcon(state, const_cast<tw::GameObject*>(&GetGameObject()), true);
  }
}

void GopherGameController::OnTriggerEnter(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playerInside = true;
  ShowCanvas(false);
  RefreshButtons();
}

void GopherGameController::OnTriggerExit(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playerInside = false;
  ShowCanvas(true);
  if (UiManager* ui = UiManager::Instance()) ui->ShowGopherStatesIcon(GopherState::Ready, nullptr, false);
}

void GopherTapLayer::OnPointerDown(const tw::PointerEventData& event) {
  const tw::Camera* camera = tw::Camera::Main();
  if (!camera) return;
  // Passes a press on the interface layer into the world, as a ray through the touched pixel.
  tw::Physics::Tap(camera->ScreenPointToRay(event.position), 200.0f);
}

void GopherGameManager::OnAwake() {
  if (UiManager* ui = UiManager::Instance()) {
    // Looks the manager up when called instead of capturing it, so a button pressed after its
    // destruction does nothing.
    ui->startGopherGame = [](tw::GameObject* field) {
      if (GopherGameManager* game = GopherGameManager::Instance()) game->StartGopherGame(field);
    };
    ui->lookAdsRecoverGopherGame = [](tw::GameObject* field) {
      if (GopherGameManager* game = GopherGameManager::Instance()) game->LookAdsRecoverGopherGame(field);
    };
  }
}

void GopherGameManager::OnDestroying() {
  // If the scene goes away in mid-round, GameOver never runs, and the lock would otherwise stay on
  // the player.
  if (Player* player = Player::Instance()) player->SetMovementLock(kLockHolder, false);
}

void GopherGameManager::StartGopherGame(tw::GameObject* fieldObject) {
  auto* field = fieldObject ? fieldObject->GetComponent<GopherGameController>() : nullptr;
  if (!field || playing || field->State() != GopherState::CanGame) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
  gopher = field;
  // Set before the walk, while striking waits for its end, so a second press during the walk is
  // refused.
  playing = true;
  UiManager* ui = UiManager::Instance();
  if (ui) {
    ui->ShowUi(false, kLockHolder);
    ui->ShowGopherUi(true);
    ui->ShowGopherStatesIcon(GopherState::Ready, nullptr, false);
  }
  gopherNum = 0;
  if (CameraManager* cameras = CameraManager::Instance()) cameras->ShowGopherCamera(fieldObject);
  if (Player* player = Player::Instance()) {
    player->SetMovementLock(kLockHolder, true);
    player->SetIsMove(true);
  }
  StartRoutine(Play(tw::Ref<GopherGameController>(field)), "Play");
}

tw::Routine GopherGameManager::Play(tw::Ref<GopherGameController> fieldRef) {
  GopherGameController* field = fieldRef.Get();
  Player* player = Player::Instance();
  if (player && field) {
    tw::GameObject* avatar = &player->GetGameObject();
    tw::Vector3 spot = field->GetTransform().Position() + Config::GopherPlayerOffset;
    // Keeps the avatar's own height, so the walk stays level whatever the field's height or the
    // offset.
    spot.y = avatar->GetTransform().Position().y;
    tw::Tweens::Move(avatar, spot, 0.6f).SetEase(tw::Ease::Linear);
    co_await tw::Wait(0.6f);
    // The player may have been destroyed during the wait, so the old pointer is not used again.
    if ((player = Player::Instance())) {
      HoldHammer(*player, true);
      player->SetIsMove(false);
      tw::Tweens::Rotate(&player->GetGameObject(), tw::Vector3::Zero(), 0.3f).SetEase(tw::Ease::Linear);
    }
    co_await tw::Wait(0.3f);
  }
  // The lock, camera and interface have already changed, so a vanished field must still go through
  // GameOver to undo them.
  if (!(field = fieldRef.Get())) {
    GameOver();
    co_return;
  }
  // Spawning and the clock start together here, so the 0.9 s of walking and turning cost no
  // playing time.
  field->SetIsStartGame(true);
  striking = true;
  timeLeft = kGameSeconds;
}

void GopherGameManager::Update() {
  if (!striking) return;
  timeLeft = std::max(0.0f, timeLeft - tw::Time::DeltaTime());
  UiManager* ui = UiManager::Instance();
  if (ui && ui->GopherProgress()) ui->GopherProgress()->SetFillAmount(timeLeft / kGameSeconds);
  // Runs once per round, because GameOver clears striking and the next Update returns at its top.
  if (timeLeft <= 0) GameOver();
}

void GopherGameManager::GameOver() {
  // Cleared first: from here on a hammer that lands late is paid on its own by AddGopherNum.
  striking = false;
  playing = false;
  if (CameraManager* cameras = CameraManager::Instance()) cameras->HideGopherCamera();
  if (UiManager* ui = UiManager::Instance()) {
    ui->ShowUi(true, kLockHolder);
    ui->ShowGopherUi(false);
  }
  if (Player* player = Player::Instance()) {
    player->SetMovementLock(kLockHolder, false);
    player->SetIsMove(false);
    HoldHammer(*player, false);
  }
  GopherGameController* field = gopher.Get();
  if (field) {
    field->StopClicks();
    field->ResetCountDown();
  }
  // The count is taken and zeroed before paying, so no blow is paid twice. With 5 counted and one
  // hammer still swinging, 5 are paid now and 1 when it lands.
  const int won = gopherNum;
  gopherNum = 0;
  Pay(won);
}

void GopherGameManager::HoldHammer(Player& player, bool hold) {
  player.SetIsGopher(hold);
  if (tw::GameObject* hammer = player.GetGameObject().FindChild(kHeldHammer)) {
    // Ends a swing still running and restores the rest pose, so the hammer does not appear halfway
    // through an old blow next time.
    tw::Tweens::Kill(hammer);
    hammer->GetTransform().SetLocalRotation(tw::Quaternion::Euler(kHeldTilt, 0, 0));
    hammer->SetActive(hold);
  }
}

void GopherGameManager::SwingHeldHammer(tw::Vector3 at) {
  Player* player = Player::Instance();
  tw::GameObject* hammer = player ? player->GetGameObject().FindChild(kHeldHammer) : nullptr;
  if (!hammer || !hammer->ActiveSelf()) return;
  // Turned towards the struck hole, back over the shoulder, down hard, and up again to the rest
  // pose; a new blow starts afresh.
  const tw::Vector3 local = player->GetTransform().InverseTransformPoint(at);
  // The forward distance is held to at least 0.1, so a hole beside or behind the avatar still
  // gives an angle under 90 degrees: local x 1, z -2 counts as z 0.1 and gives about 84, before
  // the clamp to kMaxAim.
  const float yaw =
      std::clamp(std::atan2(local.x, std::max(0.1f, local.z)) * (180.0f / 3.14159265f), -kMaxAim, kMaxAim);
  tw::Tweens::Kill(hammer);
  hammer->GetTransform().SetLocalRotation(tw::Quaternion::Euler(kHeldTilt, 0, 0));
  // The whole swing takes 0.47 s, including a 0.08 s stop at the bottom. Its target is the hammer,
  // so the Kill above can cut it short.
  tw::Tweens::Sequence()
      .Append(tw::Tweens::LocalRotate(hammer, {kRaisedTilt, yaw, 0}, 0.1f).SetEase(tw::Ease::OutQuad))
      .Append(tw::Tweens::LocalRotate(hammer, {kSwungTilt, yaw, 0}, 0.09f).SetEase(tw::Ease::InQuad))
      .AppendInterval(0.08f)
      .Append(tw::Tweens::LocalRotate(hammer, {kHeldTilt, 0, 0}, 0.2f).SetEase(tw::Ease::OutQuad))
      .SetTarget(hammer);
}

void GopherGameManager::AddGopherNum() {
  if (!striking) {
    // A blow struck in time whose hammer lands after the whistle is still paid.
    Pay(1);
    return;
  }
  // Only the round's tally grows here; the bag is filled by Pay after the round.
  ++gopherNum;
  if (UiManager* ui = UiManager::Instance()) ui->RefreshGopherNum(gopherNum);
}

void GopherGameManager::Pay(int count) {
  if (count <= 0) return;
  BagManager* bag = BagManager::Instance();
  if (!bag) return;
  UiManager* ui = UiManager::Instance();
  const GopherGameController* field = gopher.Get();
  const tw::Vector3 from = (field ? field->GetTransform().Position() : tw::Vector3::Zero()) + tw::Vector3{0, 0.7f, 0};
  // Arrivals are counted per payout: the last one to land saves the bag, whichever flight it is.
  auto left = std::make_shared<int>(count);
  // With 3 gophers the shared count goes 2, 1, 0: the first two arrivals ask for a delayed save
  // and the third saves at once. The bag is looked up on arrival because a flight may outlast it.
  auto arrived = [left] {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetResourceAudio(0.2f);
    BagManager* b = BagManager::Instance();
    if (!b) return;
    b->AddBagItemNum(ResourceType::Gopher, false, 1);
    if (--*left == 0) {
      b->SaveAll();
    } else {
      b->DelaySaveBagData();
    }
  };
  for (int i = 0; i < count; ++i) {
    if (ui) {
      ui->CreateDropResources(from, bag->BagRowTarget(ResourceType::Gopher), ResourceType::Gopher, {}, arrived);
    } else {
      // Without an interface nothing flies, so each gopher is added at once within the loop.
      arrived();
    }
  }
}

void GopherGameManager::LookAdsRecoverGopherGame(tw::GameObject* field) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
  auto* controller = field ? field->GetComponent<GopherGameController>() : nullptr;
  if (!controller || playing) return;
  // Remembered before the ad, because the ad's callback carries no field.
  gopher = controller;
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->ShowRewardedAd([] {
      if (GopherGameManager* game = GopherGameManager::Instance()) game->LookAdsRecoverGopherGameCallBack();
    });
  }
}

void GopherGameManager::LookAdsRecoverGopherGameCallBack() {
  GopherGameController* field = gopher.Get();
  // Checked again, since the field may have gone or another round begun while the ad was showing.
  if (!field || playing) return;
  // Must come before the start, which turns away a field that is still cooling down.
  field->Recover();
  StartGopherGame(&field->GetGameObject());
}

}  // namespace tidewater
