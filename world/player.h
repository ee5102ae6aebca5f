#pragma once
// The avatar the player steers: it walks where the joystick points, turning smoothly towards the
// direction of travel, at 7.5 units a second (3.75 while casting, half as much again when sped
// up). Every frame it looks down for a pond and, standing on a ripe one, casts its net; standing
// on land that waits for gold it pays coin by coin. On the first visit to the main island it
// arrives by ship. Many things freeze it (dialogs, mini-games, the house, the cannery, videos):
// each holds the movement lock under its own name, and it stays still while any of them holds it.
//
// Children found by name: "Mode" (the animated model), "Ray" (origin of the pond probe), "Raft"
// (shown on water), "Effect" (where casts start), "Canvas" (a panel above the head that faces the
// camera) and, for the first landing only, "Ship".

#include <set>
#include <string>
#include <string_view>

#include "foundation/singleton.h"
#include "foundation/types/resource_type.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/core/callback_list.h"
#include "platform/core/routine.h"
#include "platform/math/quaternion.h"

namespace tw {
class Animator;
class Collider;
}  // namespace tw

namespace tidewater {

class CanneryController;
class Ground;

/// What the avatar casts while it stands on a pond.
enum class PlayerStates {
  Idle = 0,     // not over a pond; casting does nothing
  Fry = 1,      // stocks empty pool sections
  Feed = 2,     // ripens stocked sections
  Collect = 3,  // nets ripe sections
  FruitTree = 4,
  FruitTreeAds = 5,
};

class Player : public Singleton<Player> {
 public:
  /// How long a coin of a land payment waits for the next.
  static constexpr float kCoinInterval = 0.06f;
  static constexpr int kMaxCoinsPerPayment = 20;
  /// Length of the downward pond probe.
  static constexpr float kProbeLength = 2;
  // The children the avatar's builder makes and Awake looks up, by name.
  static constexpr const char* kMode = "Mode";      // the animated model
  static constexpr const char* kRay = "Ray";        // the pond probe's origin
  static constexpr const char* kRaft = "Raft";      // shown while on water
  static constexpr const char* kEffect = "Effect";  // where casts leave from
  static constexpr const char* kCanvas = "Canvas";  // the panel above the head
  static constexpr const char* kShip = "Ship";      // the first landing's ship

  Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Cast-effect templates, set by the scene builder (pooled under their own names).
  tw::GameObject* fryEffect = nullptr;
  tw::GameObject* feedEffect = nullptr;
  tw::GameObject* webEffect = nullptr;
  tw::GameObject* speedUpEffect = nullptr;  // the trail shown while sped up (may be missing)
  // The first landing's path, set by the scene builder from the island file: the ship sails from
  // `landingFrom` along z to `landingTo`, then the islander walks ashore to `ashore`.
  tw::Vector3 landingFrom{6.68f, 2.15f, -5.83f};
  tw::Vector3 landingTo{6.68f, 2.15f, 7.7f};
  tw::Vector3 ashore{0, 2.15f, 6.69f};

  PlayerStates playerStates = PlayerStates::Idle;
  float speedUp = 1;
  bool isSprinkle = false;
  bool isOnWater = false;
  bool isShake = false;
  int shakeId = 0;
  bool isAnimShake = false;
  /// Run at every shake hit of the fruit-tree game.
  tw::CallbackList<> onShakeListener;

  /// Whether the avatar is frozen: some holder holds the movement lock.
  bool IsGame() const { return !lockHolders_.empty(); }
  /// Takes (`hold` true) or gives back the movement lock for `holder`; holding twice is one hold.
  void SetMovementLock(std::string_view holder, bool hold);
  bool IsMove() const { return isMove; }
  void SetIsMove(bool move) { isMove = move; }
  float Speed() const { return speed; }
  /// Inside the cannery or the house.
  bool IsIndoor() const { return isIndoor; }
  void SetIsIndoor(bool indoor) { isIndoor = indoor; }
  /// A land payment is running (cleared by the ground when it opens, or by leaving it).
  bool IsOpenGround() const { return isOpenGround; }
  void SetIsOpenGround(bool open) { isOpenGround = open; }
  bool IsGopher() const { return isGopher; }
  void SetIsGopher(bool gopher) { isGopher = gopher; }
  /// The object the pond probe hit when it is a pool section or a ground; null otherwise.
  tw::GameObject* DownHitGo() const { return downHitGo; }
  /// The pond last stood on; kept after walking away.
  tw::GameObject* NowPool() const { return nowPool; }
  /// The fish of the pond last probed.
  ResourceType Type() const { return resourceType; }

  /// playerStates = s and casting starts (the HUD's farming, feeding and fishing actions).
  void ChangePlayerStates(PlayerStates s) {
    playerStates = s;
    isSprinkle = true;
  }
  /// Stops casting; a pond calls it whenever its state changes.
  void StopBehavior() { isSprinkle = false; }
  /// Leaves the cannery's hall (its dialog's close button): the view and the avatar are released.
  void QuitFactory();
  /// Casts the effect of the current state from the "Effect" child (the cast clip's event).
  void Sprinkle();
  /// Turns off the avatar's physics volume (the ship's departure from the prologue island).
  void RemoveCollider();
  /// The trail and half as much speed again while `on` (the speed-up event).
  void SpeedUp(bool on);
  /// The fish colour slot of `type`: Clownfish 0, PurpleFish 1, PinkFish 2, YellowFish 3, RedFish 4,
  /// anything else 0.
  static int GetFishColorIndex(ResourceType type);
  /// "+amount" rising and fading in above the head.
  void CreateRewardMessage(int totalValue);

  // The fruit-tree shake handshake.
  /// A drag on the shake panel: switches between the two shake clips unless one is mid-hit.
  void ChangeShakeState();
  /// The shake clip's hit: the tree sound and every shake listener.
  void StartShake();
  void ShakeFinish() { isAnimShake = false; }

 protected:
  void OnAwake() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnTriggerEnter(tw::Collider& other) override;
  void OnTriggerExit(tw::Collider& other) override;

 private:
  void ProbePond();
  void FlyCoinToGround(Ground& ground, int requiredCost);
  tw::Routine PayCoins(tw::Ref<Ground> ground, int amount, int coins);
  void FlyCoin(Ground& ground, int value);
  void FirstLanding();
  static tw::Quaternion NlerpTowards(tw::Quaternion from, tw::Quaternion to, float t);

  std::set<std::string, std::less<>> lockHolders_;
  bool isMove = false;
  bool isIndoor = false;
  bool isOpenGround = false;
  bool isGopher = false;
  bool paymentStarted = false;  // set by the first payment, as the sequence handle once was
  tw::GameObject* downHitGo = nullptr;
  tw::Ref<CanneryController> fc;  // the cannery last entered
  tw::GameObject* nowPool = nullptr;
  ResourceType resourceType = ResourceType::Clownfish;
  float speed = 1;
  tw::RoutineHandle consume;
  tw::Animator* anim = nullptr;
  tw::GameObject* playRay = nullptr;
  tw::GameObject* raft = nullptr;
  tw::GameObject* effectContent = nullptr;
  tw::GameObject* canvas = nullptr;
  tw::Collider* collider = nullptr;
};

/// Relays the model's clip events to the avatar: "Sprinkle" casts, "StartShake" and "Shake" drive
/// the fruit-tree handshake.
class PlayerModeStates : public tw::Component, public tw::AnimationEventReceiver {
 public:
  void OnAnimationEvent(std::string_view name) override;
};

}  // namespace tidewater
