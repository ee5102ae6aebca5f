/*
 * Runs the fruit trees and the shaking game played on them. A slot is a fruit object that hangs
 * while active and is bare while inactive. The manager opens a game, the ShakeFruitTree input
 * passes drags to the tree, the tree asks the player to shake, and the player's shake event comes
 * back to OnShake, which drops fruit. When none hang, EndGame leaves them lying for a while,
 * CollectNow turns them into goods and empties their slots, and Update or RipenAll grows them
 * again.
 */
#include "world/fruit_tree_game.h"

#include <algorithm>
#include <cmath>

#include "economy/bag_manager.h"
#include "foundation/config.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/random/random.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "services/ads_manager.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "world/effect.h"
#include "world/player.h"

namespace tidewater {
namespace {

// RipenAll also waits this long after its last slot, so the fruit are full size before the game
// opens.
constexpr float kGrowSeconds = 0.4f;
constexpr float kRipenGap = 0.05f;
constexpr float kFruitRestHeight = 0.15f;  // local height of a fruit lying on the ground

}  // namespace

// Starts a fall in the parent's local space, ground height included. Calling it again restarts the
// fall with a fresh bounce count.
void FallingFruit::Drop(float groundHeight, tw::Vector3 push, tw::Vector3 spinRate) {
  ground = groundHeight;
  velocity = push;
  spin = spinRate;
  bounces = 0;
  falling = true;
}

void FallingFruit::Update() {
  if (!falling) return;
  const float dt = tw::Time::DeltaTime();
  if (dt <= 0) return;
  tw::Transform& t = GetTransform();
  velocity.y -= kGravity * dt;
  tw::Vector3 at = t.LocalPosition() + velocity * dt;
  t.SetLocalRotation(t.LocalRotation() * tw::Quaternion::Euler(spin * dt));
  // Only a fruit moving down can land, so one thrown upward from ground level is not stopped at
  // once. Each landing halves the sideways speed and keeps 0.4 of the spin, so after two landings
  // a quarter and 0.16 are left. It rests when the rebound is slower than kRestSpeed.
  if (at.y <= ground && velocity.y < 0) {
    at.y = ground;
    ++bounces;
    const float up = -velocity.y * kRestitution;
    velocity = {velocity.x * 0.5f, up, velocity.z * 0.5f};
    spin = spin * 0.4f;
    if (up < kRestSpeed) falling = false;
  }
  t.SetLocalPosition(at);
}

void FruitTree::Start() {
  // Seeded from names, so the tumbling of fruit repeats between runs and takes nothing from the
  // game's random source.
  looks.Seed(ScenerySeed(GetGameObject()));
  for (int i = 0; i < GetGameObject().ChildCount(); ++i) {
    tw::GameObject* child = GetGameObject().Child(i);
    if (child->Name() != kFruit) continue;
    // slots, normalPos and normalRotation grow together and share one index; CollectNow relies on
    // that to put each fruit back on its branch.
    slots.push_back(child);
    normalPos.push_back(child->GetTransform().LocalPosition());
    normalRotation.push_back(child->GetTransform().LocalRotation());
    if (!child->GetComponent<FallingFruit>()) child->AddComponent<FallingFruit>();
  }
  max = static_cast<int>(slots.size());
  matrueFruitNum = max;
  RefreshFruitList();
  state = FruitTreeState::Mature;
}

// Rebuilds the list of hanging fruit from the active slots and restarts the count of dropped ones.
// Fallen fruit stay active until collected, so call it after CollectNow has switched them off, or
// they would count as hanging.
void FruitTree::RefreshFruitList() {
  fruits.clear();
  for (tw::GameObject* slot : slots) {
    if (slot->ActiveSelf()) fruits.push_back(slot);
  }
  progress = 0;
}

void FruitTree::Grow(tw::GameObject* slot) {
  // Shrunk before it is switched on, so the fruit never shows at full size ahead of its growth.
  slot->GetTransform().SetLocalScale(tw::Vector3::Zero());
  slot->SetActive(true);
  tw::Tweens::Scale(slot, 1.0f, kGrowSeconds).SetEase(tw::Ease::OutBack);
}

void FruitTree::Update() {
  // Regrowth stands still during a game, while fallen fruit wait and while RipenAll fills the
  // slots, since each of these is using the slots itself.
  if (state == FruitTreeState::Mature || inGame || collectPending || ripening) return;
  timer += tw::Time::DeltaTime();
  if (timer < Config::fruitRecoverTime) return;
  timer = 0;
  const auto bare = std::find_if(slots.begin(), slots.end(), [](tw::GameObject* s) { return !s->ActiveSelf(); });
  if (bare == slots.end()) return;
  Grow(*bare);
  matrueFruitNum = std::min(max, matrueFruitNum + 1);
  // The tree opens for play once more than half its fruit are back: of 10, the fifth changes
  // nothing, the sixth makes it HalfMature and the tenth Mature. Below that the state stays as it
  // was.
  if (matrueFruitNum == max || matrueFruitNum * 2 > max) {
    RefreshFruitList();
    state = matrueFruitNum == max ? FruitTreeState::Mature : FruitTreeState::HalfMature;
    RefreshButtons();
  }
}

void FruitTree::LateUpdate() {
  if (ivProgress) ivProgress->SetFillAmount(max > 0 ? static_cast<float>(matrueFruitNum) / max : 0.0f);
  if (!canvas) return;
  const CameraManager* cameras = CameraManager::Instance();
  const Player* player = Player::Instance();
  // The canvas needs all three: the tree wants it, no other camera is showing, and the player is
  // not in a game. It is worked out every frame, so it returns by itself when these end.
  const bool shown = isCanvasShow && !(cameras && cameras->IsShowNoMainCamera()) && !(player && player->IsGame());
  if (canvas->Enabled() != shown) canvas->SetEnabled(shown);
}

void FruitTree::RefreshButtons() {
  // Only the tree the player stands at may set the icon; others regrow without touching it.
  if (!playerInside || inGame || ripening) return;
  if (UiManager* ui = UiManager::Instance()) {
    // While the fallen fruit wait to be collected the tree offers nothing: a video now would
    // regrow slots whose fruit are still lying on the ground.
    ui->ShowFruitTreeStatesIcon(state, !collectPending, &GetGameObject());
  }
}

void FruitTree::OnTriggerEnter(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playerInside = true;
  ShowCanvas(false);
  RefreshButtons();
}

void FruitTree::OnTriggerExit(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playerInside = false;
  ShowCanvas(true);
  if (UiManager* ui = UiManager::Instance()) ui->ShowFruitTreeStatesIcon(FruitTreeState::Mature, false, nullptr);
}

void FruitTree::BeginGame() {
  // Fruit still lying from the last game are paid out and put away first, or RefreshFruitList
  // would take them for hanging ones.
  CollectNow();
  inGame = true;
  state = FruitTreeState::Mature;
  RefreshFruitList();
  if (Player* player = Player::Instance()) {
    shakeListener = player->onShakeListener.AddScoped([this] { OnShake(); });
  }
}

// The distance plays no part: every drag event just asks the player for a shake, and the tree
// hears of it through onShakeListener.
void FruitTree::ShakeNotification(float /*distance*/) {
  if (Player* player = Player::Instance()) player->ChangeShakeState();
}

void FruitTree::OnShake() {
  if (!inGame) return;
  ++shakeNum;
  tw::GameObject& self = GetGameObject();
  // The last rocking is dropped and the trunk set upright first, so quick shakes do not add up to
  // a lasting lean. One rock goes 3 degrees over and back in about 0.17 seconds.
  tw::Tweens::Kill(&self);
  self.GetTransform().SetLocalRotation(tw::Quaternion::Identity());
  tw::Tweens::LocalRotate(&self, {0, 0, 3}, 0.0835f).SetEase(tw::Ease::Linear).SetLoops(2, tw::LoopType::Yoyo);
  // Odd shakes only rock the tree; each second one drops a fruit, so four shakes bring down two.
  if (shakeNum % 2 == 1) return;
  if (fruits.empty()) {
    EndGame();
    return;
  }
  // Which fruit falls comes from the game's random source; how it flies comes from looks, so
  // changing the flight leaves the game's draws alone.
  const std::size_t pick = static_cast<std::size_t>(tw::Random::Range(0, static_cast<int>(fruits.size())));
  tw::GameObject* fruit = fruits[pick];
  fruits.erase(fruits.begin() + static_cast<std::ptrdiff_t>(pick));
  fruits2.push_back(fruit);
  if (auto* fall = fruit->GetComponent<FallingFruit>()) {
    // Away from the trunk, a little: the fruit lands round the tree, not in it.
    tw::Vector3 out = fruit->GetTransform().LocalPosition();
    // Level direction from the trunk: a fruit at (0.6, 2, 0.8) goes out along (0.6, 0, 0.8). One
    // right on the axis has no direction and takes +x.
    out.y = 0;
    const float reach = out.Magnitude();
    out = reach > 1e-3f ? out * (1.0f / reach) : tw::Vector3{1, 0, 0};
    const float speed = looks.Range(0.3f, 1.1f);
    const tw::Vector3 push =
        out * speed + tw::Vector3{looks.Range(-0.3f, 0.3f), looks.Range(0.0f, 1.2f), looks.Range(-0.3f, 0.3f)};
    const tw::Vector3 spin{looks.Range(-240.0f, 240.0f), looks.Range(-120.0f, 120.0f), looks.Range(-240.0f, 240.0f)};
    fall->Drop(kFruitRestHeight, push, spin);
  }
  ++progress;
  if (UiManager* ui = UiManager::Instance())
    ui->RefreshShakeFruitTreeGameProgress(progress, std::max(1, matrueFruitNum));
  // The shake that drops the last fruit also ends the game, without waiting for another pair.
  if (fruits.empty()) EndGame();
}

void FruitTree::EndGame() {
  inGame = false;
  // Removing the listener from inside its own call is safe: the list finishes the raise.
  shakeListener.Reset();
  // The input may already serve another tree, which must keep it.
  if (ShakeFruitTree* input = ShakeFruitTree::Instance(); input && input->Tree() == this) input->UnregisterFruitTree();
  if (UiManager* ui = UiManager::Instance()) ui->ShakeFruitTreeGameFinish(&GetGameObject());
  if (Player* player = Player::Instance()) {
    player->isShake = false;
    player->shakeId = 0;
    player->isAnimShake = false;
  }
  state = FruitTreeState::Immature;
  timer = 0;
  // The count drops to 0 while the fruit still lie there; collectPending holds regrowth back until
  // CollectNow has cleared them.
  matrueFruitNum = 0;
  collectPending = true;
  collect = StartRoutine(CollectLater(), "Collect");
}

tw::Routine FruitTree::CollectLater() {
  co_await tw::Wait(kCollectDelay);
  // The handle is cleared first so that CollectNow does not stop the very routine it is running
  // in.
  collect = {};
  CollectNow();
}

// Pays out the fallen fruit, one item each, and returns them to their branches as bare slots. It
// may be called early by a new game or a ripening; the flag is cleared at the start, so the
// delayed call and an early one cannot both pay.
void FruitTree::CollectNow() {
  if (!collectPending) return;
  StopRoutine(collect);
  collect = {};
  collectPending = false;
  BagManager* bag = BagManager::Instance();
  UiManager* ui = UiManager::Instance();
  const ResourceType good = type;
  for (tw::GameObject* fruit : fruits2) {
    // The flight starts on the ground under the fruit's branch, wherever its bounces took it, so
    // the fall's looks never move the goods' arrival.
    const auto slot = std::find(slots.begin(), slots.end(), fruit);
    tw::Vector3 under = slot != slots.end() ? normalPos[static_cast<std::size_t>(slot - slots.begin())]
                                            : fruit->GetTransform().LocalPosition();
    under.y = kFruitRestHeight;
    const tw::Vector3 from = GetTransform().TransformPoint(under);
    // Runs when the flight ends, perhaps much later, so it holds only the kind of goods and looks
    // the managers up afresh. Without a UI or bag it is called at once instead.
    auto arrived = [good] {
      if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetResourceAudio(0.2f);
      if (BagManager* b = BagManager::Instance()) b->AddBagItemNum(good, true, 1);
    };
    if (ui && bag) {
      ui->CreateDropResources(from, bag->BagRowTarget(good), good, {}, arrived);
    } else {
      arrived();
    }
    // Tween and fall are stopped before the fruit is put back, so neither can move it off its
    // branch afterwards.
    tw::Tweens::Kill(fruit);
    if (auto* fall = fruit->GetComponent<FallingFruit>()) fall->Stop();
    fruit->SetActive(false);
    if (slot != slots.end()) {
      const auto at = static_cast<std::size_t>(slot - slots.begin());
      fruit->GetTransform().SetLocalPosition(normalPos[at]);
      fruit->GetTransform().SetLocalRotation(normalRotation[at]);
    }
  }
  fruits2.clear();
  RefreshFruitList();
  RefreshButtons();
}

void FruitTree::RipenAllFruits() {
  if (inGame || ripening) return;
  // Collecting first leaves the fallen fruit's slots bare, so RipenAll can fill them too.
  CollectNow();
  if (UiManager* ui = UiManager::Instance()) ui->ShowFruitTreeStatesIcon(FruitTreeState::Mature, false, nullptr);
  // The same holder as the game it leads to, so the game's end frees the avatar.
  if (Player* player = Player::Instance()) player->SetMovementLock(UiManager::kShakeFruitTreeLock, true);
  // Set before the routine starts, which closes the tree to regrowth, button changes and a second
  // ripening until RipenAll is done.
  ripening = true;
  StartRoutine(RipenAll(), "RipenAll");
}

tw::Routine FruitTree::RipenAll() {
  for (tw::GameObject* slot : slots) {
    if (slot->ActiveSelf()) continue;
    Grow(slot);
    co_await tw::Wait(kRipenGap);
  }
  co_await tw::Wait(kGrowSeconds);
  ripening = false;
  matrueFruitNum = max;
  RefreshFruitList();
  // ShakeFruitTreeGame turns away an Immature tree, so the state must be set before the call. With
  // no manager to take over, the movement lock is released here.
  state = FruitTreeState::Mature;
  if (ShakeFruitTreeManager* manager = ShakeFruitTreeManager::Instance()) {
    manager->ShakeFruitTreeGame(&GetGameObject());
  } else if (Player* player = Player::Instance()) {
    player->SetMovementLock(UiManager::kShakeFruitTreeLock, false);
  }
}

tw::Vector2 ShakeFruitTree::KnobOffset() const {
  if (!point) return {};
  const tw::Vector3 local = point->GetTransform().LocalPosition();
  return {local.x, local.y};
}

void ShakeFruitTree::OnPointerDown(const tw::PointerEventData& event) {
  downType = DownType::Down;
  lastPos = event.position;
  moveBackPos = event.position;
  tw::GameObject* ring = point ? point->Parent() : nullptr;
  if (!ring) return;
  tw::Tweens::Kill(point);
  point->GetTransform().SetLocalPosition(tw::Vector3::Zero());
  // Pressed on the ring, the knob is under the finger from the centre; elsewhere the rub moves it
  // the way the finger goes.
  const tw::Vector3 centre = ring->GetTransform().Position();
  const auto* rect = ring->GetComponent<tw::RectTransform>();
  // Half the ring's width on screen: 200 wide at scale 0.5 gives a reach of 50. Without a rect it
  // is 0, so the drag is measured from the press point.
  const float reach = rect ? rect->Rect().Size().x * 0.5f * ring->GetTransform().LossyScale().x : 0.0f;
  const tw::Vector2 c{centre.x, centre.y};
  if ((event.position - c).Magnitude() <= reach) moveBackPos = c;
}

void ShakeFruitTree::OnDrag(const tw::PointerEventData& event) {
  downType = DownType::Move;
  const float distance = (event.position - lastPos).Magnitude();
  lastPos = event.position;
  if (point && point->Parent()) {
    tw::GameObject* ring = point->Parent();
    const float scale = ring->GetTransform().LossyScale().x > 0 ? ring->GetTransform().LossyScale().x : 1.0f;
    // Screen distance is divided by the ring's scale to get local units, then cut to maxRadius
    // with its direction kept. At scale 2, a finger 200 away gives 100, which a maxRadius of 60
    // cuts to 60. Tiny or non-finite lengths leave the knob in the centre.
    const tw::Vector2 d = (event.position - moveBackPos) * (1.0f / scale);
    const float length = d.Magnitude();
    const tw::Vector2 offset =
        length > 1e-4f && std::isfinite(length) ? d * (std::min(length, maxRadius) / length) : tw::Vector2{};
    // A spring-back still running would pull the knob away from the finger.
    tw::Tweens::Kill(point);
    point->GetTransform().SetLocalPosition({offset.x, offset.y, 0});
  }
  if (FruitTree* tree = fruitTree.Get()) tree->ShakeNotification(distance);
}

void ShakeFruitTree::OnEndDrag(const tw::PointerEventData& /*event*/) {
  downType = DownType::Up;
  SpringBack();
}

void ShakeFruitTree::OnPointerUp(const tw::PointerEventData& event) {
  downType = DownType::Up;
  lastPos = event.position;
  SpringBack();
}

void ShakeFruitTree::SpringBack() {
  if (!point || KnobOffset().SqrMagnitude() == 0) return;
  tw::Tweens::Kill(point);
  tw::Tweens::LocalMove(point, tw::Vector3::Zero(), kSpringSeconds).SetEase(tw::Ease::OutBack);
}

void ShakeFruitTree::OnDisable() {
  // A panel closed under the finger opens again with the knob at rest.
  downType = DownType::Up;
  if (!point) return;
  tw::Tweens::Kill(point);
  point->GetTransform().SetLocalPosition(tw::Vector3::Zero());
}

// The hooks look the manager up when called instead of holding this one, so a call after it has
// gone does nothing.
void ShakeFruitTreeManager::OnAwake() {
  if (UiManager* ui = UiManager::Instance()) {
    ui->shakeFruitTreeGame = [](tw::GameObject* tree) {
      if (ShakeFruitTreeManager* m = ShakeFruitTreeManager::Instance()) m->ShakeFruitTreeGame(tree);
    };
    ui->lookAdsRecoverFruitTree = [](tw::GameObject* tree) {
      if (ShakeFruitTreeManager* m = ShakeFruitTreeManager::Instance()) m->LookAdsRecoverFruitTree(tree);
    };
  }
}

void ShakeFruitTreeManager::OnDestroying() {
  // The lock is held under a shared key, and a manager that goes in mid-game would otherwise leave
  // the avatar stuck.
  if (Player* player = Player::Instance()) player->SetMovementLock(UiManager::kShakeFruitTreeLock, false);
}

void ShakeFruitTreeManager::ShakeFruitTreeGame(tw::GameObject* treeObject) {
  auto* tree = treeObject ? treeObject->GetComponent<FruitTree>() : nullptr;
  Player* player = Player::Instance();
  if (!tree || tree->InGame() || !player) return;
  // Comes before the state check, so waiting fruit are paid out even when the tree then proves too
  // bare to play. That refusal also frees the avatar, which RipenAllFruits may have locked.
  tree->CollectNow();
  if (tree->State() == FruitTreeState::Immature || tree->Hanging() == 0) {
    player->SetMovementLock(UiManager::kShakeFruitTreeLock, false);
    return;
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
  UiManager* ui = UiManager::Instance();
  if (ui) {
    ui->ShowUi(false, UiManager::kShakeFruitTreeLock);
    ui->ShowShakeFruitTreeUi(true);
    if (ui->ShakeFruitTreeProgress()) ui->ShakeFruitTreeProgress()->SetFillAmount(0);
    ui->ShowFruitTreeStatesIcon(FruitTreeState::Mature, false, nullptr);
  }
  tree->BeginGame();
  if (ShakeFruitTree* input = ShakeFruitTree::Instance()) input->RegisterFruitTree(tree);
  if (CameraManager* cameras = CameraManager::Instance()) cameras->ShowShakeFruitTreeCamera(treeObject);
  player->SetMovementLock(UiManager::kShakeFruitTreeLock, true);
  // Shows the avatar walking during the step; StepBeside turns it off on arrival.
  player->SetIsMove(true);
  StartRoutine(StepBeside(tw::Ref<FruitTree>(tree)), "StepBeside");
}

// Slides the avatar to its place by the tree at its own height, waiting as long as the two tweens
// last. Player and tree are looked up again after the wait, as either may have gone.
tw::Routine ShakeFruitTreeManager::StepBeside(tw::Ref<FruitTree> treeRef) {
  Player* player = Player::Instance();
  FruitTree* tree = treeRef.Get();
  if (!player || !tree) co_return;
  tw::GameObject* avatar = &player->GetGameObject();
  tw::Vector3 spot = tree->GetTransform().Position() + Config::FruitTreePlayerOffset;
  spot.y = avatar->GetTransform().Position().y;
  tw::Tweens::Move(avatar, spot, 0.6f).SetEase(tw::Ease::Linear);
  tw::Tweens::Rotate(avatar, {0, 90, 0}, 0.6f).SetEase(tw::Ease::Linear);
  co_await tw::Wait(0.6f);
  if (!(player = Player::Instance())) co_return;
  player->SetIsMove(false);
  // Only while the game still runs: a game that ended meanwhile keeps the avatar out of the pose.
  if ((tree = treeRef.Get()) && tree->InGame()) {
    player->isShake = true;
    player->shakeId = 0;
    player->isAnimShake = false;
  }
}

void ShakeFruitTreeManager::LookAdsRecoverFruitTree(tw::GameObject* treeObject) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
  auto* tree = treeObject ? treeObject->GetComponent<FruitTree>() : nullptr;
  if (!tree || tree->InGame()) return;
  // Remembered because the advert's callback carries nothing; RecoverFruitTree reads it when the
  // reward comes, and does nothing if the tree has gone by then.
  fruitTree = tree;
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->IsLoaded()) return;
  ads->ShowRewardedAd([] {
    if (ShakeFruitTreeManager* m = ShakeFruitTreeManager::Instance()) m->RecoverFruitTree();
  });
}

void ShakeFruitTreeManager::RecoverFruitTree() {
  if (FruitTree* tree = fruitTree.Get()) tree->RipenAllFruits();
}

}  // namespace tidewater
