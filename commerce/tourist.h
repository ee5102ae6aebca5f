#pragma once
// A tourist: brought by a boat, it steps ashore, walks to the booth (at once, or after wandering
// to a random open ground), waits three seconds under its progress ring, buys a handful of cans
// (or shows an angry emoji at an empty booth) and walks back to sit on its boat again. It moves on
// the island's walkable map only. Every walk ends: a wander whose ground cannot be reached picks
// another (a few times, then goes shopping), and a walk that makes no headway for kGiveUpTime
// counts as arrived, so its boat always sails. A wanderer may instead stop and wait for the player
// as a scene event: it lost an item (placed on the land when it tells its story, and given back by
// walking up to it again) or its way (it follows the player to the entrance); thanked once, it goes
// shopping.
//
// Object layout (the builder's template): "Mode" (the figure, with its Animator), "Canvas" (the
// overhead canvas) holding "ProgressBg" with "Progress" (the ring), "DialogueBg" with "Text" (the
// bubble), "Emoji" (parent of emoji effects) and "Sign"; a "Check" touch volume; "CheckEffect" (the
// ring shown with the sign while a scene event waits); a PathAgent.

#include <string>

#include "foundation/types/scene_event_type.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

namespace tw {
class Animator;
class Collider;
class ParticleSystem;
class PathAgent;
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater {

struct FigureLook;
class TouristBoat;

enum class TouristStates {
  Normal = 0,
  WanderingAround = 1,
  ReturnBoat = 2,
  GoBooth = 3,
  Shop = 4,
  Event = 5,
  FollowPlayer = 6,
  Wait = 7
};

/// The state's name as the driver shows it ("GoBooth").
const char* TouristStateName(TouristStates state);

class Tourist : public tw::Component {
 public:
  /// How far round a tourist a view must reach for its pose to be worth making.
  static constexpr float kSeenRadius = 1.5f;
  static constexpr float kShopTime = 3;
  static constexpr float kBubbleTime = 0.35f;
  /// Seconds a bubble stays up; it goes sooner when its tourist nears the booth's queue.
  static constexpr float kBubbleHold = 5;
  /// Metres from its queueing spot within which a tourist's bubble goes.
  static constexpr float kQuietNear = 5;
  /// Grounds a wanderer tries before it goes shopping instead.
  static constexpr int kWanderTries = 3;
  /// Scaled seconds a walk may go without getting 0.5 m nearer before it counts as arrived.
  static constexpr float kGiveUpTime = 20;
  /// How far (x–z) from a wander's ground its path may end and still count as reaching it.
  static constexpr float kReachedRadius = 1.5f;
  /// Where a tourist queues at the booth: "Man" plus whole offsets in [kQueueLow, kQueueHigh].
  static constexpr int kQueueLow = -2;
  static constexpr int kQueueHigh = 1;
  // The children the builder makes and Awake looks up, by name.
  static constexpr const char* kMode = "Mode";
  static constexpr const char* kCanvas = "Canvas";
  static constexpr const char* kProgressBg = "ProgressBg";  // under kCanvas
  static constexpr const char* kProgress = "Progress";      // under kProgressBg
  static constexpr const char* kDialogueBg = "DialogueBg";  // under kCanvas
  static constexpr const char* kDialogue = "Text";          // under kDialogueBg
  static constexpr const char* kEmoji = "Emoji";            // under kCanvas
  static constexpr const char* kSign = "Sign";              // under kCanvas
  static constexpr const char* kEffect = "Effect";
  static constexpr const char* kCheck = "Check";
  static constexpr const char* kCheckEffect = "CheckEffect";  // the ring on the ground while it waits
  /// The tag of the touch volume "Check", live only while the tourist is a scene event.
  static constexpr const char* kCheckTag = "TouristCheck";
  /// A lost tourist follows the player this close, and faster than it walks.
  static constexpr float kFollowDistance = 2.2f;
  static constexpr float kFollowSpeed = 7;
  static constexpr float kWalkSpeed = 3.5f;
  static constexpr float kWalkEndDistance = 0.2f;
  /// A lead ends when the follower comes this close to the entrance: its following distance and
  /// one more, so a player standing on the marker ends it.
  static constexpr float kEntranceReach = kFollowDistance + 1;
  /// Seconds the tourist takes to turn to the player when its event starts.
  static constexpr float kTurnTime = 0.2f;

  /// Sets the tourist ashore (called by its boat at the landing point): it draws whether to go
  /// straight to `booth` or to wander first, says so in its bubble and starts walking.
  void CheckBehavior(TouristBoat* tb, tw::GameObject* booth);
  /// Walks to a queueing spot at the booth.
  void GoShopping();
  /// Seated on a boat seat (a fresh spawn): state Normal, no walking.
  void SitDown();
  /// Dresses the figure in `look`'s colours.
  void Dress(const FigureLook& look);

  /// The player walked into the touch volume of this scene-event tourist: the thanks when the
  /// player carries its item, else its story (and, the first time, its item placed); a lost
  /// tourist starts to follow once its story is read. Nothing in any other state.
  void MeetPlayer();
  /// The scene event this tourist shows (meaningful in Event, FollowPlayer and Wait).
  SceneEventType EventType() const { return sceneEventType; }
  /// Its lost item has been placed on the land.
  bool IsOpenEvent() const { return isOpenEvent; }

  TouristStates States() const { return states; }
  bool IsWalk() const { return isWalk; }
  bool IsSit() const { return isSit; }
  TouristBoat* Boat() const { return touristBoat.Get(); }
  tw::PathAgent* Agent() const { return ai; }

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Bind();
  void WalkTo(tw::Vector3 destination);
  void Wander();
  void Arrived();
  void FinishShopping();
  void ShowDialogue(const std::string& text);
  void HideDialogue();
  void SpawnEmoji(bool happy);
  bool WalkDone();
  void ShowEventMarks(bool show);
  void BecomeSceneEvent();
  void SceneEventShown();
  void EndSceneEvent(bool happy);
  void StartFollowing();
  void FollowPlayer();

  tw::GameObject* canvas = nullptr;
  tw::GameObject* progressBg = nullptr;
  tw::GameObject* dialogueBg = nullptr;
  tw::UiImage* progress = nullptr;
  tw::UiText* dialogue = nullptr;
  tw::ParticleSystem* effect = nullptr;
  tw::GameObject* sign = nullptr;
  tw::GameObject* checkEffect = nullptr;
  tw::Collider* checkCollider = nullptr;
  tw::GameObject* emojiContent = nullptr;
  tw::PathAgent* ai = nullptr;
  tw::Animator* anim = nullptr;
  tw::GameObject* mode = nullptr;
  TouristStates states = TouristStates::Normal;
  tw::Ref<TouristBoat> touristBoat;
  tw::Ref<tw::GameObject> booth;
  bool isWalk = false;
  bool isSit = true;
  int wanderTries_ = 0;
  tw::Vector3 wanderGoal_;
  float sinceProgress_ = 0;
  float bestDistance_ = 0;
  tw::Tween bubbleHide_;
  SceneEventType sceneEventType = SceneEventType::LostBriefcase;
  bool isOpenEvent = false;
  bool talking_ = false;  // a conversation of this tourist's event is open or waiting
  float repathTimer_ = 0;
  bool bubbleGone_ = false;  // joined the queue: the bubble shrinks away and stays at no size
  float bubbleShrink_ = 0;   // seconds left of that shrink
};

}  // namespace tidewater
