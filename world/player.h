#pragma once
// The avatar the player steers: it walks where the joystick points, turning smoothly towards the
// direction of travel, at 7.5 units a second (3.75 while casting, half as much again when sped
// up). Many things freeze it (dialogs, mini-games, the house, the cannery, videos): each holds
// the movement lock under its own name, and the avatar stays still while any of them holds it.
// The pond probe, casting, payments and buildings join with the island.

#include <set>
#include <string>
#include <string_view>

#include "economy/resource_type.h"
#include "foundation/singleton.h"
#include "platform/math/quaternion.h"

namespace tw {
class Animator;
}

namespace tidewater {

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
  Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  float speedUp = 1;
  bool isSprinkle = false;
  bool isOnWater = false;

  /// Whether the avatar is frozen: some holder holds the movement lock.
  bool IsGame() const { return !lockHolders_.empty(); }
  /// Takes (`hold` true) or gives back the movement lock for `holder`; holding twice is one hold.
  void SetMovementLock(std::string_view holder, bool hold);
  bool IsMove() const { return isMove; }
  void SetIsMove(bool move) { isMove = move; }
  float Speed() const { return speed; }

  PlayerStates playerStates = PlayerStates::Idle;
  /// Inside the cannery or the house.
  bool IsIndoor() const { return isIndoor; }
  void SetIsIndoor(bool indoor) { isIndoor = indoor; }
  /// A land payment is running (cleared by the ground when it opens, or by leaving it).
  bool IsOpenGround() const { return isOpenGround; }
  void SetIsOpenGround(bool open) { isOpenGround = open; }
  /// The object the pond probe hit when it is a pool section or a ground; null otherwise.
  tw::GameObject* DownHitGo() const { return downHitGo; }
  /// The pond last stood on; kept after walking away.
  tw::GameObject* NowPool() const { return nowPool; }
  /// Stops casting; a pond calls it whenever its state changes.
  void StopBehavior() { isSprinkle = false; }
  /// playerStates = s and casting starts.
  void ChangePlayerStates(PlayerStates s) {
    playerStates = s;
    isSprinkle = true;
  }
  /// Turns off the avatar's physics volume (the ship's departure from the prologue island).
  void RemoveCollider();

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  std::set<std::string, std::less<>> lockHolders_;
  bool isMove = false;
  bool isIndoor = false;
  bool isOpenGround = false;
  tw::GameObject* downHitGo = nullptr;
  tw::GameObject* nowPool = nullptr;
  float speed = 1;
  tw::Animator* animator_ = nullptr;  // on the model under the avatar; found once

  /// Normalised linear interpolation of rotations, by `t` in [0, 1].
  static tw::Quaternion NlerpTowards(tw::Quaternion from, tw::Quaternion to, float t);
};

}  // namespace tidewater
