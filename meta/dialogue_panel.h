#pragma once
// The tutorial's dialogue panel: a dimmed screen with a speech box at the bottom; a tap anywhere
// goes on. Built hidden under the HUD canvas.

#include "platform/core/scene.h"

namespace tw {
class UiText;
}

namespace tidewater {

struct DialoguePanel {
  tw::GameObject* root = nullptr;
  tw::UiText* message = nullptr;
};

DialoguePanel BuildDialoguePanel(tw::Scene& scene, tw::GameObject* canvas);

}  // namespace tidewater
