#pragma once
// The settings dialog: music, sound and vibration toggles, the language arrows and the look
// quality's button, with its texts in the current language. Built hidden (closed) under the HUD canvas.

#include "platform/core/scene.h"

namespace tw {
class UiImage;
}

namespace tidewater {

struct SettingsPanel {
  tw::GameObject* root = nullptr;  // the dialog root: backdrop image and "Content"
  tw::UiImage* music = nullptr;    // the three toggle images
  tw::UiImage* sound = nullptr;
  tw::UiImage* vibration = nullptr;
  tw::GameObject* quality = nullptr;  // the look quality's label (a LocalizedText) on its button
};

/// Builds the dialog under `canvas` and wires its buttons to the settings and interface managers.
SettingsPanel BuildSettingsPanel(tw::Scene& scene, tw::GameObject* canvas);

}  // namespace tidewater
