#pragma once
// The boot screen: picks the first island from the stored tutorial-island flag, loads it in the
// background behind a loading bar, and lets it in once the load has reached nine tenths.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace tw {
class AsyncSceneLoad;
class UiImage;
}  // namespace tw

namespace tidewater {

class LoadingManager : public tw::Component {
 public:
  static constexpr float kStartDelay = 0.5f;

  /// The bar's filled image (may be missing: the load goes on without a bar).
  tw::UiImage* progress = nullptr;

  /// "FirstGame" while the tutorial-island flag is stored set, else "Game".
  static std::string TargetScene();

 protected:
  void Start() override;
  void Update() override;

 private:
  tw::Routine Load();
  std::shared_ptr<tw::AsyncSceneLoad> load_;
};

}  // namespace tidewater
