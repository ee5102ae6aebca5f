#pragma once
// The avatar the player steers: it walks where the joystick points, turning smoothly towards the
// direction of travel, at 7.5 units a second (3.75 while casting, half as much again when sped
// up). Many things freeze it (dialogs, mini-games, the house, the cannery, videos): each holds
// the movement lock under its own name, and the avatar stays still while any of them holds it.
// The pond probe, casting, payments and buildings join with the island.

#include <set>
#include <string>
#include <string_view>

#include "foundation/singleton.h"
#include "platform/math/quaternion.h"

namespace tw {
class Animator;
}

namespace tidewater {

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
  float Speed() const { return speed; }

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  std::set<std::string, std::less<>> lockHolders_;
  bool isMove = false;
  float speed = 1;
  tw::Animator* animator_ = nullptr;  // on the model under the avatar; found once

  /// Normalised linear interpolation of rotations, by `t` in [0, 1].
  static tw::Quaternion NlerpTowards(tw::Quaternion from, tw::Quaternion to, float t);
};

}  // namespace tidewater
