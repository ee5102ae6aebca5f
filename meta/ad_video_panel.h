#pragma once
// The stand-in ad network's full-screen video (a dark panel with the seconds left and, once the
// video has run, a close button) and its banner at the bottom. It follows the network every frame;
// whatever the network, the HUD moves up by the banner's height so the banner covers no button.

#include "platform/core/component.h"

namespace tw {
class GameObject;
class UiText;
}  // namespace tw

namespace tidewater {

class AdVideoPanel : public tw::Component {
 public:
  static constexpr const char* kName = "AdVideoPanel";
  static constexpr const char* kClose = "Close";

  tw::GameObject* panel = nullptr;
  tw::UiText* countdown = nullptr;
  tw::GameObject* close = nullptr;
  tw::GameObject* banner = nullptr;
  float shownBanner = -1;  // the banner height the HUD was last moved up by

 protected:
  void Update() override;
};

/// Builds the panel over everything else on `canvas`; call last while the island is built.
void BuildAdVideoPanel(tw::GameObject& canvas);

}  // namespace tidewater
