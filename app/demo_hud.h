#pragma once
// A heads-up display over the demo island, shown until the game's own exists: a gold counter,
// a filled bar, greetings in three scripts and a row of round buttons. It shows the interface,
// the sprites and the text stack working together in the window and in screenshots.

#include "platform/core/scene.h"

namespace tw {
class UiImage;
class UiText;
}  // namespace tw

namespace tidewater::app::demo {

/// Where the demo HUD puts things, in pixels of the 1080x1920 reference screen (origin
/// bottom-left), so tests can look for them in a screenshot.
struct HudLayout {
  static constexpr float kBarX = 140, kBarY = 1660, kBarWidth = 800, kBarHeight = 44;
  static constexpr float kBarFill = 0.6f;
};

/// What the interface manager looks after, as built.
struct DemoHud {
  tw::GameObject* ui = nullptr;         // "Canvas/Ui", holding "LeftContent/Gold/Num"
  tw::GameObject* plot = nullptr;       // the plot counter, with "Num" and "Icon"
  tw::UiImage* unlockFill = nullptr;    // the land bar's fill
  tw::UiText* unlockLabel = nullptr;    // its label
  tw::GameObject* uiContent = nullptr;  // full-screen layer of flying icons, with "Target"
  tw::GameObject* goldIcon = nullptr;   // where flying gold lands
};

/// Builds the HUD canvas into `scene`; sprites come from the interface system's atlas.
DemoHud BuildDemoHud(tw::Scene& scene);

}  // namespace tidewater::app::demo
