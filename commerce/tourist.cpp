/*
 * Runs a tourist's trip ashore as a state machine, from the boat seat to the booth and back.
 * CheckBehavior starts it with a walk to the booth or to an event ground; Update polls the walk
 * and hands its end to Arrived, which picks the next step by state. Shopping, a scene event and
 * the closing thanks are ended by tween or dialogue callbacks instead, so Update leaves those
 * states alone. A scene event leads through MeetPlayer, and for a lost tourist through
 * FollowPlayer, to EndSceneEvent, which rejoins the shopping route. SitDown resets the figure for
 * the next trip.
 */
#include "commerce/tourist.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commerce/booth_controller.h"
#include "commerce/tourist_boat.h"
#include "foundation/notification_manager.h"
#include "foundation/object_pool.h"
#include "meta/event_manager.h"
#include "meta/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/l10n/localization.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/random/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time/frame_clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "world/avatar_builder.h"
#include "world/figure_builder.h"
#include "world/game_manager.h"
#include "world/guide_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Height is ignored, so slopes and steps do not count towards reaching a place: offsets of 3 in x
// and 4 in z give 5 at any height.
float FlatDistance(tw::Vector3 a, tw::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// How far a sitting figure sinks into its seat.
constexpr float kSitDrop = 0.35f;

}  // namespace

// The table is indexed by the enum's value, so its order must follow the enumerators. A value
// outside it, including a negative one that the cast makes huge, reads as "Normal".
const char* TouristStateName(TouristStates state) {
  static constexpr const char* names[] = {"Normal", "WanderingAround", "ReturnBoat",   "GoBooth",
                                          "Shop",   "Event",           "FollowPlayer", "Wait"};
  const auto i = static_cast<std::size_t>(state);
  return i < std::size(names) ? names[i] : "Normal";
}

void Tourist::Awake() { Bind(); }

// Looks up the figure's parts once and puts the visit's props in their resting state. Later code
// tests each part before using it, so a figure may lack some of them.
void Tourist::Bind() {
  tw::GameObject& self = GetGameObject();
  mode = self.FindChild(kMode);
  anim = mode ? mode->GetComponent<tw::Animator>() : nullptr;
  ai = self.GetComponent<tw::PathAgent>();
  canvas = self.FindChild(kCanvas);
  progressBg = self.FindChild({kCanvas, kProgressBg});
  if (tw::GameObject* ring = self.FindChild({kCanvas, kProgressBg, kProgress}))
    progress = ring->GetComponent<tw::UiImage>();
  dialogueBg = self.FindChild({kCanvas, kDialogueBg});
  if (tw::GameObject* text = self.FindChild({kCanvas, kDialogueBg, kDialogue}))
    dialogue = text->GetComponent<tw::UiText>();
  emojiContent = self.FindChild({kCanvas, kEmoji});
  sign = self.FindChild({kCanvas, kSign});
  checkEffect = self.FindChild(kCheckEffect);
  if (tw::GameObject* fx = self.FindChild(kEffect)) effect = fx->GetComponent<tw::ParticleSystem>();
  if (tw::GameObject* check = self.FindChild(kCheck)) checkCollider = check->GetComponent<tw::Collider>();
  // The touch volume stays off until SceneEventShown turns it on, so a tourist without an event
  // cannot be touched through it.
  if (checkCollider) checkCollider->SetEnabled(false);
  if (progressBg) progressBg->SetActive(false);
  if (dialogueBg) dialogueBg->SetActive(false);
  ShowEventMarks(false);
}

void Tourist::Dress(const FigureLook& look) {
  if (!mode) return;
  // Parts are found by name: the head carries its face before the hat, so a place in the child
  // list would dress an eye instead.
  auto part = [&](const char* joint, const char* name) -> tw::GameObject* {
    tw::GameObject* j = mode->FindChild(joint);
    return j ? j->FindChild(name) : nullptr;
  };
  auto paint = [&](const char* joint, const char* name, tw::Color colour) {
    tw::GameObject* o = part(joint, name);
    if (auto* renderer = o ? o->GetComponent<tw::MeshRenderer>() : nullptr) renderer->SetColor(colour);
  };
  paint("LegL", "Mesh", look.trousers);
  paint("LegR", "Mesh", look.trousers);
  paint("Body", "Mesh", look.shirt);
  paint("ArmL", "Mesh", look.shirt);
  paint("ArmR", "Mesh", look.shirt);
  paint("ArmL", "Hand", look.skin);
  paint("ArmR", "Hand", look.skin);
  paint("Head", "Mesh", look.skin);
  if (tw::GameObject* hat = part("Head", "Hat")) {
    // Set both ways, so dressing the same figure again does not keep the hat of its former look.
    hat->SetActive(look.hasHat);
    paint("Head", "Hat", look.hat);
  }
}

// Ends any trip and puts the figure at the origin of its parent. A caller that wants it on a seat
// must therefore parent it there first, as Arrived does.
void Tourist::SitDown() {
  states = TouristStates::Normal;
  talking_ = false;
  isOpenEvent = false;
  if (checkCollider) checkCollider->SetEnabled(false);
  ShowEventMarks(false);
  isWalk = false;
  isSit = true;
  touristBoat = nullptr;
  // The agent is switched off while the tourist sits, so path following does not act on a figure
  // carried by its seat. CheckBehavior switches it on again.
  if (ai) {
    ai->ClearDestination();
    ai->SetEnabled(false);
  }
  if (progressBg) progressBg->SetActive(false);
  GetTransform().SetLocalPosition(tw::Vector3::Zero());
  GetTransform().SetLocalRotation(tw::Quaternion::Identity());
}

void Tourist::CheckBehavior(TouristBoat* tb, tw::GameObject* boothObject) {
  touristBoat = tb;
  booth = boothObject;
  isSit = false;
  wanderTries_ = 0;
  if (ai) ai->SetEnabled(true);
  // The upper bound is exclusive, so the draw is 0 or 1 and the two routes are equally likely.
  if (tw::Random::Range(0, 2) == 1) {
    ShowDialogue(tw::Localization::Instance().Get("TouristMessage_1"));
    GoShopping();
  } else {
    ShowDialogue(tw::Localization::Instance().Get("TouristMessage_0"));
    Wander();
  }
}

void Tourist::Wander() {
  // The qualifying grounds are listed once and one is drawn from them, which is the distribution of
  // drawing until one qualifies, without looping for ever on an island that has none.
  std::vector<tw::GameObject*> grounds;
  if (const EventManager* events = EventManager::Instance()) grounds = events->OpenFreeGrounds();
  // Each draw uses up one try, and Arrived calls back here when a ground was not reached. The
  // limit keeps a tourist whose grounds cannot be reached from wandering on; it goes shopping
  // instead.
  if (grounds.empty() || wanderTries_ >= kWanderTries) {
    GoShopping();
    return;
  }
  ++wanderTries_;
  tw::GameObject* ground = grounds[static_cast<std::size_t>(tw::Random::Range(0, static_cast<int>(grounds.size())))];
  // Kept apart from the agent's destination because Arrived measures against it whether the
  // tourist really got there.
  wanderGoal_ = ground->GetTransform().Position();
  states = TouristStates::WanderingAround;
  WalkTo(wanderGoal_);
}

// Aims at the shopkeeper, else at the booth, else at the tourist's own place, so the trip goes on
// even when the booth is gone.
void Tourist::GoShopping() {
  tw::Vector3 at = GetTransform().Position();
  if (tw::GameObject* b = booth.Get()) {
    tw::GameObject* man = b->FindChild(BoothController::kMan);
    at = (man ? man : b)->GetTransform().Position();
  }
  // Whole-number offsets from kQueueLow to kQueueHigh, both included thanks to the + 1, spread the
  // customers around the target instead of stacking them on one point.
  const auto offset = [] { return static_cast<float>(tw::Random::Range(kQueueLow, kQueueHigh + 1)); };
  const float dx = offset();
  const float dz = offset();
  states = TouristStates::GoBooth;
  WalkTo(at + tw::Vector3{dx, 0, dz});
}

// Starts a walk and resets the headway record that WalkDone judges it by. Without an agent
// WalkDone answers true at once, so the next Update treats the tourist as arrived.
void Tourist::WalkTo(tw::Vector3 destination) {
  isWalk = true;
  sinceProgress_ = 0;
  bestDistance_ = FlatDistance(GetTransform().Position(), destination);
  if (!ai) return;
  ai->SetEnabled(true);
  ai->SetDestination(destination);
  ai->SearchPath();
}

// True means the walk is over, not that the goal was reached: a missing path and a walk given up
// end it too. A pending search is tested first, because until it finishes the lack of a path says
// nothing.
bool Tourist::WalkDone() {
  if (!ai || !ai->Enabled()) return true;
  if (ai->PathPending()) return false;
  if (!ai->HasPath() || ai->ReachedEndOfPath()) return true;
  // Headway is judged against the destination, so a walker held up behind others, or walking on a
  // path the map keeps re-planning, still ends its walk.
  const float distance = FlatDistance(GetTransform().Position(), ai->Destination());
  // Only a gain of more than half a unit on the best distance counts as headway. From a best of
  // 10, standing at 9.6 lets the timer run on, while 9.4 becomes the new best and clears it.
  if (distance < bestDistance_ - 0.5f) {
    bestDistance_ = distance;
    sinceProgress_ = 0;
  } else if ((sinceProgress_ += tw::Time::DeltaTime()) >= kGiveUpTime) {
    return true;
  }
  return false;
}

void Tourist::Update() {
  if (anim) anim->SetBool("Move", isWalk);
  PoseOnlyWhenSeen(anim, GetTransform().Position(), kSeenRadius);
  // Only the body sinks into the seat; the root stays at the seat's origin, where SitDown put it.
  if (mode) mode->GetTransform().SetLocalPosition({0, isSit ? -kSitDrop : 0.0f, 0});
  if (states == TouristStates::FollowPlayer) {
    FollowPlayer();
    return;
  }
  if (states == TouristStates::Normal) return;
  // These states have no walk to poll. Calling Arrived from here would do nothing useful, as a
  // tween, a timer or a dialogue callback moves them on.
  if (states == TouristStates::Shop || states == TouristStates::Event || states == TouristStates::Wait) return;
  if (!WalkDone()) {
    isWalk = true;
    // Close to the booth the bubble would sit over the queue and the boards: it has said its say.
    if (states == TouristStates::GoBooth && ai &&
        FlatDistance(GetTransform().Position(), ai->Destination()) < kQuietNear) {
      HideDialogue();
    }
    return;
  }
  // Cleared before Arrived, which may start a new walk and set it again.
  isWalk = false;
  Arrived();
}

void Tourist::Arrived() {
  switch (states) {
    case TouristStates::GoBooth: {
      // The state changes first, so the next Update no longer polls the walk and the shopping is
      // started once.
      states = TouristStates::Shop;
      // The bubble said where it was going; in the queue it would only cover its neighbours' and
      // the booth's boards.
      HideDialogue();
      if (ai) ai->ClearDestination();
      if (tw::GameObject* b = booth.Get()) {
        tw::GameObject* man = b->FindChild(BoothController::kMan);
        tw::Vector3 look = (man ? man : b)->GetTransform().Position() - GetTransform().Position();
        look.y = 0;
        // Facing the keeper needs a usable direction. Below a squared length of 1e-4, about 0.01
        // units, the tourist keeps the rotation it has.
        if (look.SqrMagnitude() > 1e-4f) GetTransform().SetRotation(tw::Quaternion::LookRotation(look.Normalized()));
      }
      if (progressBg) progressBg->SetActive(true);
      // The filling ring is also the clock of the purchase. Without a ring a plain timer of the
      // same length takes over, so the tourist still leaves the booth.
      if (progress) {
        progress->SetFillAmount(0);
        tw::Ref<Tourist> self(this);
        tw::Tweens::Fill(progress, 1, kShopTime).SetEase(tw::Ease::Linear).OnComplete([self] {
          if (Tourist* t = self.Get()) t->FinishShopping();
        });
      } else {
        tw::Ref<Tourist> self(this);
        tw::Tweens::Timer(kShopTime).SetTarget(&GetGameObject()).OnComplete([self] {
          if (Tourist* t = self.Get()) t->FinishShopping();
        });
      }
      break;
    }
    case TouristStates::ReturnBoat: {
      TouristBoat* boat = touristBoat.Get();
      tw::GameObject* seat = boat ? boat->SeatOf(this) : nullptr;
      // The parent is set before SitDown, whose zero local position then lands on the seat.
      if (seat) GetGameObject().SetParent(seat, false);
      SitDown();
      // After SitDown, which forgets the boat: the boat may sail and recycle this tourist at once.
      if (boat) boat->TouristReturnBoat(this);
      break;
    }
    case TouristStates::WanderingAround: {
      // A walk can end far from its goal, so the distance is checked here. Short of the ground the
      // tourist draws another while tries remain; after the last it falls through to shopping,
      // since an event needs reached to be true.
      const bool reached = FlatDistance(GetTransform().Position(), wanderGoal_) <= kReachedRadius;
      if (!reached && wanderTries_ < kWanderTries) {
        Wander();
        break;
      }
      // A wanderer that got there may turn into a scene event while the events allow one; the
      // event is claimed at the draw, so a second wanderer arriving during the turn shops.
      EventManager* events = EventManager::Instance();
      // The tests run left to right and the claim comes last, so the event is reserved only by a
      // tourist that has passed the other tests and won the draw.
      if (reached && events && events->IsCanCreateSceneEvent() && tw::Random::Range(0, 2) == 1 &&
          events->ReserveSceneEvent()) {
        BecomeSceneEvent();
        break;
      }
      GoShopping();
      break;
    }
    default:
      break;
  }
}

void Tourist::ShowEventMarks(bool show) {
  if (sign) sign->SetActive(show);
  if (checkEffect) checkEffect->SetActive(show);
}

// The event state holds the tourist still during the turn. The marks and the touch volume wait for
// SceneEventShown, so the player cannot start the talk before the turn is done.
void Tourist::BecomeSceneEvent() {
  states = TouristStates::Event;
  isWalk = false;
  if (ai) ai->ClearDestination();
  tw::Ref<Tourist> self(this);
  tw::Tweens::Rotate(&GetGameObject(), {0, 180, 0}, kTurnTime).SetEase(tw::Ease::Linear).OnComplete([self] {
    if (Tourist* t = self.Get()) t->SceneEventShown();
  });
}

void Tourist::SceneEventShown() {
  if (states != TouristStates::Event) return;
  ShowEventMarks(true);
  isOpenEvent = false;
  talking_ = false;
  if (checkCollider) checkCollider->SetEnabled(true);
  if (EventManager* events = EventManager::Instance()) events->SetIsHaveSceneEvent(true);
  if (NotificationManager* hub = NotificationManager::Instance()) hub->refreshSceneEventAction.Raise(this);
  sceneEventType = static_cast<SceneEventType>(tw::Random::Range(0, 5));
}

// Handles each touch during an event. If the player can return the lost thing, thanks are shown
// and the event ends; otherwise the tourist tells its story and can be met again. talking_ blocks
// a second panel while one is open.
void Tourist::MeetPlayer() {
  if (states != TouristStates::Event || talking_) return;
  GuideManager* guide = GuideManager::Instance();
  // Without a guide there is no panel whose closing could end the event, so the hand-over is not
  // even tried.
  if (!guide) return;
  tw::Ref<Tourist> self(this);
  Player* player = Player::Instance();
  if (player && player->ReturnLostProperty(sceneEventType)) {
    // Thanked once: the touch volume goes at once, so walking in again cannot thank twice.
    talking_ = true;
    if (checkCollider) checkCollider->SetEnabled(false);
    ShowEventMarks(false);
    guide->ShowDialoguePanel(guide->touristThanksDialogue, [self] {
      if (Tourist* t = self.Get()) t->EndSceneEvent(true);
    });
    return;
  }
  // Indexed by the event kind, so the order must match SceneEventType. A value past the end falls
  // back to the first story.
  static constexpr std::vector<DialogueData> GuideManager::*kStories[] = {
      &GuideManager::lostBriefcaseDialogue, &GuideManager::lostHandbagDialogue, &GuideManager::lostWalletDialogue,
      &GuideManager::lostPhoneDialogue, &GuideManager::getLostDialogue};
  const auto kind = static_cast<std::size_t>(sceneEventType);
  talking_ = true;
  const bool lost = sceneEventType == SceneEventType::GetLost;
  guide->ShowDialoguePanel(guide->*kStories[kind < std::size(kStories) ? kind : 0], [self, lost] {
    Tourist* t = self.Get();
    // The event may have ended while the panel was open; a late callback must not start the
    // following then.
    if (!t || t->states != TouristStates::Event) return;
    t->talking_ = false;
    if (lost) t->StartFollowing();
  });
  if (!isOpenEvent && !lost) {
    // Placed once; a placing that found no template or no land is tried again at the next talk.
    EventManager* events = EventManager::Instance();
    isOpenEvent = events && events->CreateLostProperty(sceneEventType, GetTransform().Position());
  }
}

void Tourist::StartFollowing() {
  ShowEventMarks(false);
  isOpenEvent = false;
  if (checkCollider) checkCollider->SetEnabled(false);
  states = TouristStates::FollowPlayer;
  isWalk = true;
  // Zero makes the first following frame plan a path at once instead of waiting out an interval.
  repathTimer_ = 0;
  if (ai) {
    ai->SetEnabled(true);
    // The wider stop and the following speed belong to this state only; FollowPlayer puts the
    // walking values back before the tourist heads for the booth.
    ai->SetEndReachedDistance(kFollowDistance);
    ai->SetMaxSpeed(kFollowSpeed);
  }
  // The event still runs, so no other may start, but the reminder has nothing left to point at.
  if (UiManager* ui = UiManager::Instance()) ui->ShowSceneEventRemind(false);
  if (EventManager* events = EventManager::Instance()) events->ShowEntrance(true);
}

void Tourist::FollowPlayer() {
  EventManager* events = EventManager::Instance();
  const tw::GameObject* entrance = events ? events->GetEntrance() : nullptr;
  const tw::Vector3 at = GetTransform().Position();
  // A missing entrance counts as reached, so the event can still finish. Moving to Wait before the
  // panel opens stops Update from coming back here and opening it again.
  if (!entrance || FlatDistance(at, entrance->GetTransform().Position()) < kEntranceReach) {
    states = TouristStates::Wait;
    isWalk = false;
    if (ai) {
      ai->ClearDestination();
      ai->SetMaxSpeed(kWalkSpeed);
      ai->SetEndReachedDistance(kWalkEndDistance);
    }
    GuideManager* guide = GuideManager::Instance();
    tw::Ref<Tourist> self(this);
    auto thanked = [self] {
      if (Tourist* t = self.Get()) t->EndSceneEvent(false);
    };
    talking_ = true;
    if (guide) {
      guide->ShowDialoguePanel(guide->touristThanksDialogue, thanked);
    } else {
      // With no guide the thanks are skipped and the event is closed directly, otherwise the
      // tourist would stay in Wait.
      thanked();
    }
    return;
  }
  const Player* player = Player::Instance();
  if (!player || !ai) return;
  // Drives the walking animation, so the tourist stands still whenever it has caught up with the
  // player.
  isWalk = !ai->ReachedEndOfPath();
  // The player moves on; the path is planned again a few times a second, not every frame.
  if ((repathTimer_ -= tw::Time::DeltaTime()) > 0) return;
  repathTimer_ = 0.25f;
  ai->SetDestination(player->GetTransform().Position());
  ai->SearchPath();
}

// Closes either kind of event and sends the tourist on to the booth. GoShopping changes the state,
// so a second callback fails the first test and cannot clear a later event's flags. The happy
// emoji is left out when the tourist was led to the entrance.
void Tourist::EndSceneEvent(bool happy) {
  if (states != TouristStates::Event && states != TouristStates::Wait) return;
  talking_ = false;
  if (happy) SpawnEmoji(true);
  ShowEventMarks(false);
  isOpenEvent = false;
  if (checkCollider) checkCollider->SetEnabled(false);
  if (EventManager* events = EventManager::Instance()) {
    events->SetIsHaveSceneEvent(false);
    events->ShowEntrance(false);
  }
  GoShopping();
}

void Tourist::FinishShopping() {
  if (states != TouristStates::Shop) return;
  // A booth that is gone or inactive sells nothing: the empty result leads to the angry emoji, and
  // the tourist goes back to the boat all the same.
  BoothController* stall =
      booth.Get() && booth.Get()->ActiveInHierarchy() ? booth.Get()->GetComponent<BoothController>() : nullptr;
  const CanMap bought = stall ? stall->Consume() : CanMap{};
  if (!bought.Empty()) {
    if (effect) effect->Play();
  } else {
    SpawnEmoji(false);
  }
  if (progressBg) progressBg->SetActive(false);
  states = TouristStates::ReturnBoat;
  TouristBoat* boat = touristBoat.Get();
  // Without a boat or its landing point the target is the tourist's own place, so the return walk
  // has nowhere to go and ends there.
  WalkTo(boat && boat->GetGoAshorePos() ? boat->GetGoAshorePos()->GetTransform().Position()
                                        : GetTransform().Position());
}

void Tourist::ShowDialogue(const std::string& text) {
  if (!dialogueBg) return;
  // Lets LateUpdate leave the scale to the tweens again after an earlier HideDialogue.
  bubbleGone_ = false;
  if (dialogue) dialogue->SetText(text);
  dialogueBg->SetActive(true);
  dialogueBg->GetTransform().SetLocalScale(tw::Vector3::Zero());
  tw::Tweens::Kill(dialogueBg);
  tw::Ref<tw::GameObject> bubble(dialogueBg);
  // The bubble pops up, holds for kBubbleHold and shrinks, the second tween being started by the
  // end of the first. The reference is checked there because the bubble may be gone by then.
  tw::Tweens::Scale(dialogueBg, 1, kBubbleTime).SetEase(tw::Ease::OutBack).OnComplete([bubble] {
    tw::GameObject* b = bubble.Get();
    if (!b) return;
    tw::Tweens::Scale(b, 0, kBubbleTime).SetEase(tw::Ease::InBack).SetDelay(kBubbleHold);
  });
}

void Tourist::HideDialogue() {
  // Shrunk by hand in LateUpdate, not by a tween: a look must leave the game's tweens, whose
  // order decides which tourist buys first in a frame, as they were.
  if (!dialogueBg || bubbleGone_) return;
  // The flag makes repeated calls harmless: Update calls this in each frame near the booth, and
  // restarting the countdown would keep the bubble from closing.
  bubbleGone_ = true;
  bubbleShrink_ = kBubbleTime;
}

void Tourist::SpawnEmoji(bool happy) {
  const GameManager* game = GameManager::Instance();
  if (!game || !emojiContent) return;
  const std::vector<tw::GameObject*>& list = happy ? game->happyEmojiPrefabs : game->angryEmojiPrefabs;
  if (list.empty()) return;
  const tw::GameObject* prefab = list[static_cast<std::size_t>(tw::Random::Range(0, static_cast<int>(list.size())))];
  if (!prefab) return;
  tw::GameObject* emoji = ObjectPool::Instance().Spawn(*prefab, happy ? "HappyEmoji" : "AngryEmoji", emojiContent);
  if (!emoji) return;
  emoji->GetTransform().SetLocalPosition(tw::Vector3::Zero());
  emoji->GetTransform().SetLocalScale(tw::Vector3::Zero());
  tw::Ref<tw::GameObject> ref(emoji);
  // An emoji grows for 0.3 seconds, stays for 1.2 and returns to the pool, about 1.5 seconds in
  // all. It starts at zero scale because a pooled one may come back at full size.
  tw::Tweens::Scale(emoji, 1, 0.3f).SetEase(tw::Ease::OutBack).OnComplete([ref] {
    if (!ref.Get()) return;
    tw::Tweens::Timer(1.2f).SetTarget(ref.Get()).OnComplete([ref] { ObjectPool::Instance().Unspawn(ref.Get()); });
  });
}

void Tourist::LateUpdate() {
  if (bubbleGone_ && dialogueBg) {
    // It stays active at no size, so the bubble's own tweens run on as they would have.
    bubbleShrink_ = std::max(bubbleShrink_ - tw::Time::DeltaTime(), 0.0f);
    // The countdown is a ceiling, not the scale itself. With half of kBubbleTime left it is 0.5: a
    // bubble at 0.8 is cut to 0.5, one its tween has already shrunk to 0.3 stays there.
    const float scale = std::min(dialogueBg->GetTransform().LocalScale().x, bubbleShrink_ / kBubbleTime);
    dialogueBg->GetTransform().SetLocalScale(tw::Vector3::One() * scale);
  }
  if (!canvas) return;
  if (const tw::Camera* camera = tw::Camera::Main()) {
    // Repeated each frame, since the canvas hangs on a figure that turns as it walks.
    canvas->GetTransform().SetRotation(camera->GetTransform().Rotation());
  }
}

}  // namespace tidewater
