#pragma once
// A heads-up display over the demo island, shown until the game's own exists: a gold counter,
// a filled bar, greetings in three scripts and a row of round buttons. It shows the interface,
// the sprites and the text stack working together in the window and in screenshots.

#include "platform/core/scene.h"

namespace tidewater::app::demo {

/// Where the demo HUD puts things, in pixels of the 1080x1920 reference screen (origin
/// bottom-left), so tests can look for them in a screenshot.
struct HudLayout {
  static constexpr float kBarX = 140, kBarY = 1660, kBarWidth = 800, kBarHeight = 44;
  static constexpr float kBarFill = 0.6f;
};

/// Builds the HUD canvas into `scene`; sprites come from the interface system's atlas.
void BuildDemoHud(tw::Scene& scene);

}  // namespace tidewater::app::demo
