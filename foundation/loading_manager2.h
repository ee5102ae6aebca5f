#pragma once
// The boat-crossing screen between the prologue island and the main one: the boat casts off
// (`man`, its gangway or the sailor on the quay, shrinks away), crosses, shows its arrival (`man2`
// pops up: the pennant run up, or the sailor waving), and "Game" is let in once it has both loaded
// (nine tenths) and the boat has arrived. The boat is a scene object sailing to `boatTarget`, or
// an interface element sliding to `boatTargetX`.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace tw {
class AsyncSceneLoad;
class GameObject;
class UiImage;
}  // namespace tw

namespace tidewater {

class LoadingManager2 : public tw::Component {
 public:
  tw::UiImage* bg = nullptr;
  tw::GameObject* boat = nullptr;
  tw::GameObject* man = nullptr;
  tw::GameObject* man2 = nullptr;
  /// How long the boat takes to cross, seconds; an interface boat ends at `boatTargetX`
  /// (anchored x), a boat in the world at `boatTarget` (world position).
  float crossingSeconds = 3.0f;
  float boatTargetX = 300.0f;
  tw::Vector3 boatTarget;

  /// The canvas match for a screen this tall: 0 up to 1920 pixels, then (height − 1920) / 1080,
  /// held at 1 on very tall screens so the scaler never extrapolates.
  static float BoatCanvasMatch(int screenHeight);

  /// The boat's crossing has ended: the sailor waves, and after a short hold the load may finish.
  void Arrive();
  bool IsLoading() const { return a; }
  bool HasArrived() const { return b; }

 protected:
  void Start() override;

 private:
  tw::Routine Load();

  bool a = true;   // the loading routine is still running
  bool b = false;  // the arrival has finished
  std::shared_ptr<tw::AsyncSceneLoad> load_;
};

}  // namespace tidewater
