#pragma once
// The boat-crossing screen between the prologue island and the main one: the sailor steps
// aboard, the boat crosses, the sailor waves on arrival, and "Game" is let in once it has both
// loaded (nine tenths) and the boat has arrived.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/routine.h"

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
  /// How long the boat takes to cross, seconds; the boat ends at `boatTargetX` (anchored x).
  float crossingSeconds = 3.0f;
  float boatTargetX = 300.0f;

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
