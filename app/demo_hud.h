#pragma once
// A heads-up display over the demo island, shown until the game's own exists: a gold counter,
// a filled bar, greetings in three scripts and a row of round buttons, with the pond and
// mini-game buttons, the scene-event reminder, the video offer, the dialog frames and the black
// fade panel, all hidden until the interface manager shows them. It shows the interface, the
// sprites and the text stack working together in the window and in screenshots.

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
  /// Seconds the welcome sign stays up after the island appears.
  static constexpr float kWelcomeTime = 4;
};

/// What the interface manager looks after, as built.
struct DemoHud {
  tw::GameObject* ui = nullptr;         // "Canvas/Ui", holding "LeftContent/Gold/Num"
  tw::GameObject* plot = nullptr;       // the plot counter, with "Num" and "Icon"
  tw::UiImage* unlockFill = nullptr;    // the land bar's fill
  tw::UiText* unlockLabel = nullptr;    // its label
  tw::GameObject* uiContent = nullptr;  // full-screen layer of flying icons, with "Target"
  tw::GameObject* goldIcon = nullptr;   // where flying gold lands
  tw::GameObject* behaviorContent = nullptr;  // "Farming", "Feed", "Fishing" and the mini-game groups
  tw::GameObject* sceneEventRemind = nullptr;
  tw::GameObject* videoPanel = nullptr;
  tw::GameObject* mapPanel = nullptr;
  tw::UiImage* blackPanel = nullptr;
  // Frames of the dialogs whose contents come with their modules: a title and a close button.
  tw::GameObject* dailyTaskDialog = nullptr;
  tw::GameObject* signInDialog = nullptr;
  tw::GameObject* warehouseDialog = nullptr;
  tw::GameObject* factoryDialog = nullptr;
  tw::GameObject* furnitureDialog = nullptr;
  tw::GameObject* eventDialog = nullptr;
  tw::GameObject* sceneEventRemindDialog = nullptr;
  tw::GameObject* goldFishDialog = nullptr;
  tw::GameObject* furnitureUnlockDialog = nullptr;
  tw::GameObject* getLostPropertyDialog = nullptr;
};

/// Builds the HUD canvas into `scene`; sprites come from the interface system's atlas. Its
/// buttons call the live interface manager.
DemoHud BuildDemoHud(tw::Scene& scene);
/// Builds the dialog frames, panels and the black fade panel over the HUD of `hud`; call once
/// the island's other panels are in, so these lie above them.
void BuildDemoDialogs(tw::Scene& scene, DemoHud& hud);

}  // namespace tidewater::app::demo
