#pragma once
// The heads-up display: the gold and plot counters, the land bar, the row of
// round buttons, the pond and mini-game buttons, the scene-event reminder, the video offer, the
// dialog frames and the black fade panel. The builder hands every element straight to the
// interface manager, which shows and hides them.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace tidewater {

/// Where the HUD puts things, in pixels of the 1080x1920 reference screen (origin
/// bottom-left), so tests can look for them in a screenshot.
struct HudLayout {
  static constexpr float kBarX = 140, kBarY = 1660, kBarWidth = 800, kBarHeight = 44;
};

class UiManager;

/// The round buttons along the bottom of the HUD. Buttons come and go (the task list once its
/// rewards are taken, the calendar once today is claimed, the book with the first piece), and
/// the row closes up around the ones showing, centred, so it never leaves gaps or runs off the
/// screen.
class HudButtonRow final : public tw::Component {
 public:
  static constexpr float kSpacing = 200;  // centre to centre
  void Add(tw::GameObject* button);
  /// Places the showing buttons now; done by itself every frame the set changes.
  void Arrange();

 protected:
  void LateUpdate() override;

 private:
  std::vector<tw::GameObject*> buttons_;
  std::vector<bool> lastShowing_;
};

/// The HUD's elements that other managers aim at.
struct Hud {
  tw::GameObject* canvas = nullptr;    // "Canvas", the overlay every panel is built under
  tw::GameObject* goldIcon = nullptr;  // where flying gold lands
};

/// Builds the HUD canvas into `scene` and sets `ui`'s elements (counters, land bar, pond and
/// mini-game buttons, reminder, flying-icon layer); call while the scene is built, before it
/// starts. Sprites come from the interface system's atlas; buttons call the live manager.
Hud BuildHud(tw::Scene& scene, UiManager& ui);
/// Builds the dialog frames, the map and video panels and the black fade panel into `ui`; call
/// once the island's other panels are in, so these lie above them.
void BuildHudDialogs(tw::Scene& scene, UiManager& ui);

}  // namespace tidewater
